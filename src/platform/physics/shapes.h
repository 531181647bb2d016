#pragma once
// World-space collision shapes and the exact tests between them: overlap of two
// shapes (sphere, oriented box, hexagonal prism) and the entry of a ray.
//
// Boxes and hexagonal prisms are both intersections of slabs (pairs of parallel
// planes): a box of three, a prism of four (its caps and its three pairs of
// opposite sides). That one fact gives the exact ray test and, with the edge
// directions, the separating-axis test of any two of them.

#include <bit>
#include <cstdint>
#include <glm/glm.hpp>

namespace hex {

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    // True when the boxes overlap or touch (a flat box still meets what crosses it).
    bool Intersects(const Bounds& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y &&
               other.min.y <= max.y && min.z <= other.max.z && other.min.z <= max.z;
    }
    bool Contains(const glm::vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
};

// The kinds of 3D shape a collider can have.
enum class ShapeKind : unsigned char { Sphere, Box, HexPrism };

// A shape placed in the world.
struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    // Hexagonal prisms only: a corner points along the local z axis (else along x).
    bool pointyTop = true;
    glm::vec3 center{0.0f};
    // Unit axes of the shape's local frame, as columns.
    glm::mat3 axes{1.0f};
    // Sphere: radius in x. Box: half extents. Prism: circumradius along local x and
    // along local z (they differ under a non-uniform scale) and half the height in y.
    glm::vec3 half{0.5f};
};

// Overlaps shallower than this along any axis are contact, not overlap: hexagons
// laid edge to edge on a map touch without reporting each other.
inline constexpr float kContactTolerance = 1e-3f;

// cos(30 degrees): a hexagon's inradius over its circumradius.
inline constexpr float kHexCos30 = 0.866025403784f;

// The world box of a box or a prism whose axes lie along the world's (each of
// them a world axis, of either sign), written when its half sizes are finite
// and of plus sign: the value ShapeBounds gives such a shape, to the bit, with
// its zero terms left out. False, with nothing written, otherwise.
inline bool AlignedShapeBounds(ShapeKind kind, bool pointyTop, const glm::vec3& center,
                               const glm::vec3& half, Bounds* out) {
    auto plain = [](float size) { return std::bit_cast<uint32_t>(size) < 0x7f800000u; };
    if (kind == ShapeKind::Sphere || !plain(half.x) || !plain(half.y) || !plain(half.z))
        return false;
    glm::vec3 extent = half;
    if (kind == ShapeKind::HexPrism) {
        if (pointyTop) {
            extent.x = kHexCos30 * half.x;
        } else {
            extent.z = kHexCos30 * half.z;
        }
    }
    out->min = center - extent;
    out->max = center + extent;
    return true;
}

// The world box around a shape.
Bounds ShapeBounds(const WorldShape& shape);
// The same, written into a box kept elsewhere.
void ShapeBounds(const WorldShape& shape, Bounds* out);

// True when the shapes overlap by more than `tolerance` along every axis.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b, float tolerance = kContactTolerance);

// The nearest entry of a ray into a shape within [0, maxDistance]. `direction` is a
// unit vector. A ray that starts inside the shape does not hit it.
bool RayShape(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction,
              float maxDistance, float* distance, glm::vec3* normal);

// A 2D collider placed in the plane of its canvas: four corners in order around it.
struct PlaneQuad {
    glm::vec2 corners[4];

    glm::vec2 center() const { return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f; }
};

// The box around a quad, in the plane's x and y (z is 0).
Bounds QuadBounds(const PlaneQuad& quad);

// True when two convex quads overlap by more than `tolerance` across every edge.
bool QuadsOverlap(const PlaneQuad& a, const PlaneQuad& b, float tolerance = kContactTolerance);

// One of the three slabs that bound a prism's sides, in the prism's local x-z
// plane: points p inside satisfy |dot(normal, p)| <= halfWidth.
struct HexSideSlab {
    glm::vec2 normal;  // unit, (x, z)
    float halfWidth;
};
// The side slabs of a prism shape.
void HexSideSlabs(const WorldShape& prism, HexSideSlab out[3]);
// The six corners of a prism's hexagon in its local x-z plane, in order around it.
void HexCorners(const WorldShape& prism, glm::vec2 out[6]);

}  // namespace hex
