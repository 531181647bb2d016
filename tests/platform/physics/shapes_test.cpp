/*
 * Checks the overlap and ray tests for spheres, boxes and hexagonal prisms, the overlap of flat
 * quadrilaterals, and the placement of colliders in the world. The geometric checks are tables of
 * cases, built with small shape makers and run through parameterised tests against distances
 * worked out by hand. The collider checks build a parent and a child in an Engine, attach
 * colliders and read their bounds and world shapes back. The placement test computes the same
 * results a second time, through GeneralPlacement and then GeneralBounds, and compares bits, so
 * the order of the arithmetic in those two helpers is part of the expected result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/shapes.h"

namespace hex {
namespace {

// The distance from the centre of a hexagon of circumradius 1 to its sides, the cosine of 30
// degrees. Sides of a pointy prism face along x at this distance, while its corners lie along z at
// distance 1.
constexpr float kApothem = 0.8660254f;

// Turns about y, the axis the prisms stand on, so a hexagon stays in its horizontal plane and only
// its corners move round.
glm::mat3 Yaw(float degrees) {
    return glm::mat3_cast(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
}

// The radius goes into all three components of half, and axes keeps whatever WorldShape starts
// with, since a sphere has no direction to test.
WorldShape Sphere(glm::vec3 c, float r) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = c;
    s.half = glm::vec3(r);
    return s;
}

// half holds half the box's size along its own axes, and yaw turns those axes in degrees.
WorldShape Box(glm::vec3 c, glm::vec3 half, float yaw = 0.0f) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = c;
    s.half = half;
    s.axes = Yaw(yaw);
    return s;
}

// A prism of circumradius 1 and height 1 unless told otherwise.
WorldShape Hex(glm::vec3 c, bool pointy = true, float yaw = 0.0f, glm::vec3 half = {1, 0.5f, 1}) {
    // half.x and half.z stretch the unit hexagon's corners separately, and half.y is half the
    // height. With half = {2, 0.5, 1} the side facing x moves out to 2 * 0.866 = 1.732 while the
    // corner on z stays at 1.
    WorldShape s;
    s.kind = ShapeKind::HexPrism;
    s.pointyTop = pointy;
    s.center = c;
    s.half = half;
    s.axes = Yaw(yaw);
    return s;
}

// One pair of shapes and whether they overlap. Shapes that merely touch are listed as not
// overlapping.
struct OverlapCase {
    // Becomes part of the test's name, so it has to be unique within the suite and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    WorldShape a, b;
    bool overlap;
};

class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapTest, MatchesTheExactGeometry) {
    const OverlapCase& c = GetParam();
    // Both orders are checked because the two shapes may be of different kinds, and the answer
    // must not depend on which one is passed first.
    EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap);
    EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap) << "the test is not symmetric";
}

const glm::vec3 kO(0.0f);

// Many cases come in pairs just either side of contact: a sphere of radius 0.3 meets the side of a
// hexagon at 0.866 + 0.29 and misses it at 0.866 + 0.31. The box corner (1, 1, 1) is 0.2 * 1.732 =
// 0.346 from (1.2, 1.2, 1.2), between the radii 0.34 and 0.36. A unit box turned by 45 degrees
// reaches 1.414, so two boxes part at 2.414. HexNeighboursMapSpacing presses neighbours together
// by about 0.00005 (1.732 against 1.7320508) and still expects no overlap, so the test needs a
// small tolerance.
INSTANTIATE_TEST_SUITE_P(
    Shapes, OverlapTest,
    ::testing::Values(
        OverlapCase{"SphereIntoHexSide", Hex(kO), Sphere({kApothem + 0.29f, 0, 0}, 0.3f), true},
        OverlapCase{"SphereOffHexSide", Hex(kO), Sphere({kApothem + 0.31f, 0, 0}, 0.3f), false},
        OverlapCase{"SphereIntoHexCorner", Hex(kO), Sphere({0, 0, 1.29f}, 0.3f), true},
        OverlapCase{"SphereOffHexCorner", Hex(kO), Sphere({0, 0, 1.31f}, 0.3f), false},
        // Inside the circumscribed circle but outside the hexagon, beyond a side.
        OverlapCase{"SphereNearCornerOutside", Hex(kO), Sphere({0.78f, 0.0f, 0.58f}, 0.02f), false},
        OverlapCase{"SphereOnCap", Hex(kO), Sphere({0.3f, 0.79f, 0.2f}, 0.3f), true},
        OverlapCase{"SphereAboveCap", Hex(kO), Sphere({0.3f, 0.81f, 0.2f}, 0.3f), false},
        OverlapCase{"SphereInsideHex", Hex(kO), Sphere({0.1f, 0, 0.1f}, 0.01f), true},
        OverlapCase{"SphereStretchedHexSide", Hex(kO, true, 0, {2, 0.5f, 1}),
                    Sphere({2 * kApothem + 0.29f, 0, 0}, 0.3f), true},
        OverlapCase{"SphereOffStretchedHexSide", Hex(kO, true, 0, {2, 0.5f, 1}),
                    Sphere({2 * kApothem + 0.31f, 0, 0}, 0.3f), false},
        OverlapCase{"SphereOffBoxCorner", Box(kO, glm::vec3(1)), Sphere(glm::vec3(1.2f), 0.34f),
                    false},
        OverlapCase{"SphereIntoBoxCorner", Box(kO, glm::vec3(1)), Sphere(glm::vec3(1.2f), 0.36f),
                    true},
        OverlapCase{"SpheresApart", Sphere(kO, 1), Sphere({2.01f, 0, 0}, 1), false},
        OverlapCase{"SpheresOverlap", Sphere(kO, 1), Sphere({1.99f, 0, 0}, 1), true},
        OverlapCase{"HexNeighboursExact", Hex(kO), Hex({2 * kApothem, 0, 0}), false},
        OverlapCase{"HexNeighboursMapSpacing", Hex(kO), Hex({1.732f, 0, 0}), false},
        OverlapCase{"HexNeighboursPressed", Hex(kO), Hex({1.70f, 0, 0}), true},
        OverlapCase{"HexCornersMeet", Hex(kO), Hex({0, 0, 1.99f}), true},
        OverlapCase{"HexCornersApart", Hex(kO), Hex({0, 0, 2.01f}), false},
        OverlapCase{"HexStackedTouching", Hex(kO), Hex({0, 1.0f, 0}), false},
        OverlapCase{"HexStackedOverlap", Hex(kO), Hex({0, 0.98f, 0}), true},
        OverlapCase{"FlatHexNeighboursExact", Hex(kO, false), Hex({0, 0, 2 * kApothem}, false),
                    false},
        OverlapCase{"FlatHexNeighboursPressed", Hex(kO, false), Hex({0, 0, 1.7f}, false), true},
        // A pointy hexagon turned by 30 degrees is a flat one.
        OverlapCase{"TurnedHexMeetsFlatCornerToCorner", Hex(kO, true, 30),
                    Hex({1.85f, 0, 0}, false), true},
        OverlapCase{"TurnedHexCornerApart", Hex(kO, true, 30), Hex({2.01f, 0, 0}, false), false},
        OverlapCase{"TurnedBoxIntoHexSide", Hex(kO),
                    Box({kApothem + 0.697f, 0, 0}, glm::vec3(0.5f), 45), true},
        OverlapCase{"TurnedBoxOffHexSide", Hex(kO),
                    Box({kApothem + 0.717f, 0, 0}, glm::vec3(0.5f), 45), false},
        OverlapCase{"TurnedBoxes", Box(kO, glm::vec3(1)), Box({2.404f, 0, 0}, glm::vec3(1), 45),
                    true},
        OverlapCase{"TurnedBoxesApart", Box(kO, glm::vec3(1)),
                    Box({2.424f, 0, 0}, glm::vec3(1), 45), false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// One ray against one shape. The direction may have any length but zero, since the test normalises
// it before the call.
struct RayCase {
    const char* name;
    WorldShape shape;
    glm::vec3 origin, direction;
    // The surface has to be met within this distance. HexOutOfReach sets 4 where the side is 5 -
    // 0.866 = 4.134 away, so it expects a miss.
    float maxDistance;
    float distance;    // negative: no hit
    glm::vec3 normal;  // zero: not checked (the ray meets an edge)
};

class RayTest : public ::testing::TestWithParam<RayCase> {};

// Passing a unit direction makes t a distance in world units that can be compared with the table.
// The hit flag is asserted first, because t and n are checked only for a hit.
TEST_P(RayTest, EntersWhereTheSurfaceIs) {
    const RayCase& c = GetParam();
    float t = -1.0f;
    glm::vec3 n(0.0f);
    const bool hit =
        RayShape(c.shape, c.origin, glm::normalize(c.direction), c.maxDistance, &t, &n);
    ASSERT_EQ(hit, c.distance >= 0.0f) << "distance " << t;
    if (!hit) return;
    EXPECT_NEAR(t, c.distance, 1e-4f);
    // A ray that meets an edge could fairly report the normal of either side, so such cases give a
    // zero normal and check the distance alone.
    if (c.normal != glm::vec3(0.0f)) {
        EXPECT_NEAR(n.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(n.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(n.z, c.normal.z, 1e-4f);
    }
}

const glm::vec3 kX(1, 0, 0), kZ(0, 0, 1), kDown(0, -1, 0), kNone(0.0f);

// Distances follow from where the surface lies on the ray. For HexSlantedSide the side satisfies
// 0.5 * x + 0.866 * z = 0.866 in size, so at x = 0.5 it is at z = 0.711 and the ray from z = -5
// travels 5 - 0.711. A ray that starts inside a shape expects no hit, as does one that points away
// from it. HexCapNearCorner goes down at z = 0.99, just within the corner at 1, and so still lands
// on the cap.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RayTest,
    ::testing::Values(
        RayCase{"HexSide", Hex(kO), {-5, 0, 0}, kX, INFINITY, 5 - kApothem, {-1, 0, 0}},
        RayCase{"HexCorner", Hex(kO), {0, 0, -5}, kZ, INFINITY, 4.0f, kNone},
        RayCase{"HexSlantedSide",
                Hex(kO),
                {0.5f, 0, -5},
                kZ,
                INFINITY,
                5 - 0.71132f,
                {0.5f, 0, -kApothem}},
        RayCase{"HexCap", Hex(kO), {0.3f, 5, 0.2f}, kDown, INFINITY, 4.5f, {0, 1, 0}},
        RayCase{"HexCapNearCorner", Hex(kO), {0, 5, 0.99f}, kDown, INFINITY, 4.5f, {0, 1, 0}},
        // Inside the circumscribed circle and the box around it, but not the hexagon.
        RayCase{"HexMissBesideCorner", Hex(kO), {0.78f, 5, 0.58f}, kDown, INFINITY, -1, kNone},
        RayCase{"HexAboveCap", Hex(kO), {-5, 0.6f, 0}, kX, INFINITY, -1, kNone},
        RayCase{"HexFromInside", Hex(kO), {0, 0, 0}, kX, INFINITY, -1, kNone},
        RayCase{"HexBehind", Hex(kO), {-5, 0, 0}, -kX, INFINITY, -1, kNone},
        RayCase{"HexOutOfReach", Hex(kO), {-5, 0, 0}, kX, 4.0f, -1, kNone},
        RayCase{"FlatHexCorner", Hex(kO, false), {-5, 0, 0}, kX, INFINITY, 4.0f, kNone},
        RayCase{"FlatHexSide", Hex(kO, false), {0, 0, -5}, kZ, INFINITY, 5 - kApothem, {0, 0, -1}},
        RayCase{"TurnedHexCorner", Hex(kO, true, 30), {-5, 0, 0}, kX, INFINITY, 4.0f, kNone},
        RayCase{"StretchedHexSide",
                Hex(kO, true, 0, {2, 0.5f, 1}),
                {-5, 0, 0},
                kX,
                INFINITY,
                5 - 2 * kApothem,
                {-1, 0, 0}},
        RayCase{"Sphere", Sphere(kO, 1), {-5, 0, 0}, kX, INFINITY, 4.0f, {-1, 0, 0}},
        RayCase{"SphereFromInside", Sphere(kO, 1), {0.5f, 0, 0}, kX, INFINITY, -1, kNone},
        RayCase{"SphereGrazedBeside", Sphere(kO, 1), {-5, 1.01f, 0}, kX, INFINITY, -1, kNone},
        RayCase{"TurnedBoxCorner",
                Box(kO, glm::vec3(0.5f), 45),
                {-5, 0, 0},
                kX,
                INFINITY,
                5 - 0.70711f,
                kNone},
        RayCase{"BoxFace", Box(kO, glm::vec3(0.5f)), {0, 0, 5}, -kZ, INFINITY, 4.5f, {0, 0, 1}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Two quadrilaterals in a plane and whether they overlap. As with the solid shapes, a shared edge
// does not count.
struct QuadCase {
    const char* name;
    PlaneQuad a, b;
    bool overlap;
};

// Lists the corners in order round the rectangle, counter-clockwise with y up, starting at the
// lowest x and y. half is half the size along each axis.
PlaneQuad Rect(glm::vec2 c, glm::vec2 half) {
    return PlaneQuad{
        {c - half, {c.x + half.x, c.y - half.y}, c + half, {c.x - half.x, c.y + half.y}}};
}

// A square standing on its corner, with r the distance from centre to corner. Its corners run the
// same way round as those of Rect, but its edges are diagonal, which gives the overlap test
// directions that no rectangle here has.
PlaneQuad Diamond(glm::vec2 c, float r) {
    return PlaneQuad{{{c.x, c.y - r}, {c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}}};
}

class QuadTest : public ::testing::TestWithParam<QuadCase> {};

// The order of the arguments is swapped too, since a gap may show only along the edges of one of
// the two, whichever position it is passed in.
TEST_P(QuadTest, OverlapAcrossEveryEdge) {
    EXPECT_EQ(QuadsOverlap(GetParam().a, GetParam().b), GetParam().overlap);
    EXPECT_EQ(QuadsOverlap(GetParam().b, GetParam().a), GetParam().overlap);
}

INSTANTIATE_TEST_SUITE_P(
    Quads, QuadTest,
    ::testing::Values(
        QuadCase{"Overlap", Rect({0, 0}, {1, 1}), Rect({1.5f, 0.5f}, {1, 1}), true},
        QuadCase{"SharedEdge", Rect({0, 0}, {1, 1}), Rect({2, 0}, {1, 1}), false},
        QuadCase{"Apart", Rect({0, 0}, {1, 1}), Rect({0, 3}, {1, 1}), false},
        QuadCase{"Inside", Rect({0, 0}, {5, 5}), Rect({1, 1}, {1, 1}), true},
        // The diamond's box overlaps the square's corner; the diamond does not.
        QuadCase{"DiamondBesideCorner", Rect({0, 0}, {1, 1}), Diamond({2.4f, 2.4f}, 1.5f), false},
        QuadCase{"DiamondIntoSide", Rect({0, 0}, {1, 1}), Diamond({2.4f, 0}, 1.5f), true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A collider with its default size, and the world bounds expected for it under the scales that the
// test sets.
struct ScaledCase {
    const char* name;
    // Adds the collider to the given object and returns it as its base class, so one test body
    // serves the three collider types.
    std::function<Collider&(GameObject&)> add;
    Bounds expected;
};

class ScaledColliderTest : public ::testing::TestWithParam<ScaledCase> {};

// The parent's scale of 2 and the child's of (1, 3, 1) multiply to (2, 6, 2), and the child has no
// offset of its own, so it sits at x = 10. The expected bounds in the table are built on these
// numbers and must change along with them.
TEST_P(ScaledColliderTest, ObjectScaleScalesTheShape) {
    Engine engine;
    GameObject& parent = engine.scene().CreateObject("parent");
    parent.transform().SetLocalScale(glm::vec3(2.0f));
    parent.transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    GameObject& child = engine.scene().CreateObject("child", &parent.transform());
    child.transform().SetLocalScale({1.0f, 3.0f, 1.0f});
    const Bounds b = GetParam().add(child).bounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.min[i], GetParam().expected.min[i], 1e-4f) << "axis " << i;
        EXPECT_NEAR(b.max[i], GetParam().expected.max[i], 1e-4f) << "axis " << i;
    }
}

// A default box has size 1, so it reaches 0.5 * 2 = 1 along x and z and 0.5 * 6 = 3 along y,
// around (10, 0, 0).
INSTANTIATE_TEST_SUITE_P(
    Colliders, ScaledColliderTest,
    ::testing::Values(
        // The largest axis scales a sphere's radius: 0.5 * 6.
        ScaledCase{"Sphere",
                   [](GameObject& o) -> Collider& { return o.AddComponent<SphereCollider>(); },
                   Bounds{{7, -3, -3}, {13, 3, 3}}},
        ScaledCase{"Box", [](GameObject& o) -> Collider& { return o.AddComponent<BoxCollider>(); },
                   Bounds{{9, -3, -1}, {11, 3, 1}}},
        // Base at y = 0, height 1 * 6, circumradius 0.5 * 2 (a corner along z).
        ScaledCase{"HexPrism",
                   [](GameObject& o) -> Collider& { return o.AddComponent<HexPrismCollider>(); },
                   Bounds{{10 - kApothem, 0, -1}, {10 + kApothem, 6, 1}}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The placement of a collider, worked out the general way: each axis's length by
// its root and each unit axis by division.
WorldShape GeneralPlacement(const Collider& collider, WorldShape local) {
    const glm::mat4& m = collider.gameObject().transform().localToWorld();
    // The columns of the matrix are the object's axes as seen in the world, so their lengths are
    // the scales along those axes. A length has no sign: a mirrored axis shows in the direction of
    // x or y below, not in scale.
    const glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    const glm::vec3 scale(glm::length(c0), glm::length(c1), glm::length(c2));
    const glm::vec3 x = scale.x > 0.0f ? c0 / scale.x : glm::vec3(1, 0, 0);
    // Takes out the part of the second column that runs along x. Under a skewed frame, such as a
    // turned child of an unevenly scaled parent, the columns are not perpendicular, but the axes
    // of a shape have to be.
    glm::vec3 y = c1 - glm::dot(c1, x) * x;
    const float ly = glm::length(y);
    // When y is flattened or extremely small, what remains has no usable direction, so one
    // perpendicular to x is made up. This covers the flat case, and the tiny one as well, whose
    // length of 1e-20 is below the limit.
    if (ly > 1e-12f) {
        y /= ly;
    } else {
        y = std::abs(x.y) < 0.9f ? glm::normalize(glm::cross(glm::vec3(0, 0, 1), x))
                                 : glm::normalize(glm::cross(x, glm::vec3(1, 0, 0)));
    }
    WorldShape shape = local;
    // The third axis comes from the first two, so the frame is right-handed even when the object
    // is mirrored. With x = (-1, 0, 0) and y = (0, 1, 0) it gives (0, 0, -1). The shapes are
    // symmetric about their centres, so the flipped axis describes the same solid.
    shape.axes = glm::mat3(x, y, glm::cross(x, y));
    const glm::vec3 c = local.center;
    // The grouping of these additions matters: float addition is not associative, and the result
    // is compared bit for bit.
    shape.center =
        (glm::vec3(m[0]) * c.x + glm::vec3(m[1]) * c.y) + (glm::vec3(m[2]) * c.z + glm::vec3(m[3]));
    if (shape.kind == ShapeKind::Sphere) {
        // A sphere stays a sphere under uneven scale, so it takes the largest of the three. The
        // local shape carries the radius in half.x.
        shape.half = glm::vec3(shape.half.x * std::max({scale.x, scale.y, scale.z}));
    } else {
        shape.half *= scale;
    }
    return shape;
}

// The box around a shape, worked out the general way: each axis's reach summed
// over the shape's own axes.
Bounds GeneralBounds(const WorldShape& shape) {
    const glm::mat3& a = shape.axes;
    glm::vec3 extent(0.0f);
    if (shape.kind == ShapeKind::Sphere) {
        extent = glm::vec3(shape.half.x);
    } else if (shape.kind == ShapeKind::Box) {
        for (int j = 0; j < 3; ++j) {
            // a[i][j] is the world component j of the shape's own axis i, and absolute values pick
            // the farthest corner in each direction. A box of half size 0.5 turned by 45 degrees
            // reaches 0.5 * 0.707 + 0.5 * 0.707 = 0.707 along x.
            extent[j] = std::abs(a[0][j]) * shape.half.x + std::abs(a[1][j]) * shape.half.y +
                        std::abs(a[2][j]) * shape.half.z;
        }
    } else {
        const float cos30 = 0.866025403784f;
        // Three of the six corners are enough, because the other three are their opposites and the
        // absolute value below covers both.
        const glm::vec2 pointy[3] = {{0.0f, 1.0f}, {-cos30, 0.5f}, {-cos30, -0.5f}};
        const glm::vec2 flat[3] = {{1.0f, 0.0f}, {0.5f, cos30}, {-0.5f, cos30}};
        const glm::vec2* unit = shape.pointyTop ? pointy : flat;
        for (int j = 0; j < 3; ++j) {
            float ring = 0.0f;
            for (int i = 0; i < 3; ++i) {
                // Finds the corner that reaches farthest along world axis j. For an unturned
                // pointy prism of circumradius 1 this is 0.866 along x and 1 along z. std::max
                // returns its first argument when the second is NaN, so swapping the two could
                // change the resulting bits.
                ring = std::max(ring, std::abs(a[0][j] * (unit[i].x * shape.half.x) +
                                               a[2][j] * (unit[i].y * shape.half.z)));
            }
            // Any point of a prism is a point of its hexagon moved along its axis, so the reaches
            // of the two simply add up.
            extent[j] = std::abs(a[1][j]) * shape.half.y + ring;
        }
    }
    return Bounds{shape.center - extent, shape.center + extent};
}

// The bits of a float, every NaN as one (which NaN an operation gives depends
// on the order the compiler picked for its operands).
uint32_t BitsOf(float f) {
    // Comparing bits is stricter than == for zeros, where 0 and -0 differ, and looser for NaN,
    // which equals itself here. The infinite and not-a-number cases need the latter.
    return std::isnan(f) ? 0x7fc00000u : std::bit_cast<uint32_t>(f);
}

// The bits of every float of a box.
std::vector<uint32_t> Bits(const Bounds& b) {
    std::vector<uint32_t> out;
    for (int i = 0; i < 3; ++i) out.push_back(BitsOf(b.min[i]));
    for (int i = 0; i < 3; ++i) out.push_back(BitsOf(b.max[i]));
    return out;
}

// The bits of every float of a shape, so that a zero's sign counts too.
std::vector<uint32_t> Bits(const WorldShape& s) {
    // The vector holds the centre, then half, then axes column by column, 15 values in all. Two
    // shapes can be compared only because both are written in this same order.
    std::vector<uint32_t> out;
    auto add = [&out](float f) { out.push_back(BitsOf(f)); };
    for (int i = 0; i < 3; ++i) add(s.center[i]);
    for (int i = 0; i < 3; ++i) add(s.half[i]);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) add(s.axes[c][r]);
    }
    return out;
}

// The local scale and turn, in degrees, of a parent and of its child. Positions are the same for
// all cases and are set in the test.
struct PlacementCase {
    // Used only in failure messages, so unlike the names of the parameterised cases it may hold
    // spaces and punctuation.
    const char* name;
    glm::vec3 parentScale;
    glm::vec3 parentEuler;
    glm::vec3 scale;
    glm::vec3 euler;
};

// Parents that only move and scale are placed without roots or divisions; the
// result must be the general one to the bit (a zero's sign included), and any
// other frame must still take the general way.
TEST(ColliderPlacement, AxisAlignedFramesArePlacedAsTheGeneralWayToTheBit) {
    // The edges of the quick way are 2^-63, about 1.08e-19, and 2^63, about 9.22e18. So 1e-18 and
    // 9e18 lie within them and 1e-20 outside. The hexadecimal literals name the edges exactly, and
    // the row after them uses the next float beyond each, which decimal literals would make hard
    // to see.
    const PlacementCase cases[] = {
        {"unit", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"uniform", {1.3f, 1.3f, 1.3f}, {0, 0, 0}, {2, 2, 2}, {0, 0, 0}},
        {"non-uniform", {0.7f, 3.1f, 1.9f}, {0, 0, 0}, {2, 0.4f, 2}, {0, 0, 0}},
        {"mirrored (signed zeros)", {-1.5f, 2, 1}, {0, 0, 0}, {1, -0.25f, -3}, {0, 0, 0}},
        {"tiny (the general way)", {1e-20f, 1e-20f, 1e-20f}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"small", {1e-18f, 2e-18f, 1e-18f}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"huge", {4e18f, 1, 9e18f}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"at the quick way's edges", {0x1p-63f, 0x1p63f, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"just past them", {0x1.fffffep-64f, 0x1.000002p63f, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"infinite", {INFINITY, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"not a number", {1, NAN, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"flat", {1, 0, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {"a quarter turn", {1, 1, 1}, {0, 90, 0}, {2, 1, 0.5f}, {0, 0, 0}},
        {"a half turn", {1.5f, 1.5f, 1.5f}, {0, 180, 0}, {1, 1, 1}, {0, 0, 0}},
        {"turned", {1, 1, 1}, {0, 30, 0}, {1.2f, 1, 1.2f}, {0, 0, 0}},
        {"skewed", {1, 3, 1}, {40, 0, 0}, {1, 1, 1}, {0, 0, 25}},
    };
    // A new engine for each case keeps the objects and colliders of one case out of the next.
    for (const PlacementCase& c : cases) {
        Engine engine;
        GameObject& parent = engine.scene().CreateObject("parent");
        parent.transform().SetLocalPosition({-10.5f, -2.0f, -3.25f});
        parent.transform().SetLocalScale(c.parentScale);
        parent.transform().SetLocalEulerAngles(c.parentEuler);
        GameObject& child = engine.scene().CreateObject("child", &parent.transform());
        child.transform().SetLocalPosition({0.5f, 0.0f, -1.0f});
        child.transform().SetLocalScale(c.scale);
        child.transform().SetLocalEulerAngles(c.euler);
        // On a root (whose matrix keeps the zeros of a mirrored scale) and on its child.
        for (GameObject* object : {&parent, &child}) {
            auto& sphere = object->AddComponent<SphereCollider>();
            sphere.center = {0.1f, 0.2f, 0.3f};
            auto& box = object->AddComponent<BoxCollider>();
            box.size = {1.0f, 2.0f, 3.0f};
            auto& prism = object->AddComponent<HexPrismCollider>();
            prism.circumradius = 1.0f;
            auto& flat = object->AddComponent<HexPrismCollider>();
            flat.pointyTop = false;
            flat.height = 0.3f;
            // Each collider with its shape in its own frame.
            const std::pair<const Collider*, WorldShape> colliders[] = {
                {&sphere, Sphere(sphere.center, sphere.radius)},
                {&box, Box(box.center, box.size * 0.5f)},
                {&prism, Hex(prism.center, prism.pointyTop, 0.0f,
                             {prism.circumradius, prism.height * 0.5f, prism.circumradius})},
                {&flat, Hex(flat.center, false, 0.0f,
                            {flat.circumradius, flat.height * 0.5f, flat.circumradius})}};
            for (const auto& [collider, local] : colliders) {
                // Only the collider's own arithmetic is under test: both ways start from the same
                // localToWorld() matrix, so a wrong matrix would not show up here.
                const WorldShape placed = collider->worldShape();
                const WorldShape general = GeneralPlacement(*collider, local);
                // EXPECT rather than ASSERT lets the remaining colliders and cases run, so one
                // failure shows which kinds of frame are affected.
                EXPECT_EQ(Bits(placed), Bits(general)) << c.name << " on " << object->name;
                EXPECT_EQ(Bits(collider->bounds()), Bits(GeneralBounds(general)))
                    << c.name << " on " << object->name;
            }
        }
    }
    // Scales of either sign from 1e-25 to 1e25 (across the edges of the quick
    // way's range), on a root and under a scaled parent.
    std::mt19937 random(7);
    // Drawing the exponent rather than the scale spreads the values evenly over the powers of ten.
    // Drawn directly from 0 to 1e25, nearly all of them would be huge. The fixed seed above lets a
    // failure be repeated.
    std::uniform_real_distribution<float> exponent(-25.0f, 25.0f);
    std::bernoulli_distribution negative(0.3);
    auto scaleOf = [&] {
        glm::vec3 s;
        for (int i = 0; i < 3; ++i)
            s[i] = std::pow(10.0f, exponent(random)) * (negative(random) ? -1.0f : 1.0f);
        return s;
    };
    Engine engine;
    GameObject& root = engine.scene().CreateObject("root");
    GameObject& child = engine.scene().CreateObject("child", &root.transform());
    child.transform().SetLocalPosition({-0.5f, 2.0f, 1.0f});
    auto& onRoot = root.AddComponent<HexPrismCollider>();
    auto& onChild = child.AddComponent<BoxCollider>();
    // The same two objects are rescaled in each round with no frame run in between, so bounds()
    // and worldShape() have to follow the scales just set.
    for (int i = 0; i < 2000; ++i) {
        root.transform().SetLocalScale(scaleOf());
        // Under the root the two scales multiply, up to about 1e50 or down to 1e-50. Both are
        // beyond what a float can hold, so the child also meets infinite and zero scales.
        child.transform().SetLocalScale(scaleOf());
        // The halves of the prism are written out, so they hold only while a new HexPrismCollider
        // has circumradius 0.5 and height 1. The centres and the box's size are read from the
        // colliders.
        const WorldShape local[2] = {Hex(onRoot.center, true, 0.0f, {0.5f, 0.5f, 0.5f}),
                                     Box(onChild.center, onChild.size * 0.5f)};
        const Collider* colliders[2] = {&onRoot, &onChild};
        for (int k = 0; k < 2; ++k) {
            const WorldShape general = GeneralPlacement(*colliders[k], local[k]);
            // ASSERT stops at the first mismatch, which keeps one fault from being reported in
            // thousands of rounds.
            ASSERT_EQ(Bits(colliders[k]->bounds()), Bits(GeneralBounds(general)));
            ASSERT_EQ(Bits(colliders[k]->worldShape()), Bits(general))
                << "scales " << root.transform().localScale().x << " "
                << child.transform().localScale().x;
        }
    }
}

}  // namespace
}  // namespace hex
