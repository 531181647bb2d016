/*
 * Paints pictures from signed distances, negative inside a shape, and lists them in one table with
 * their proportions. A painter builds its shape from unions, cuts and intersections, then a Raster
 * samples it and returns RGBA bytes. Coordinates are in picture heights: y runs upwards from 0 to
 * 1 and x from 0 to the aspect, so the same numbers serve any pixel size. Table joins the pictures
 * here with those of StepTable, and sprite_art reads the result.
 */
#include "game/content/sprite_shapes.h"

#include <cmath>

#include "game/content/sprite_art.h"
#include "platform/ui/sprite_raster.h"

namespace hex::sprite_shapes {
namespace {

using glm::vec2;
using raster::Box;
using raster::Circle;
using raster::Ellipse;
using raster::Intersect;
using raster::Polygon;
using raster::Raster;
using raster::Ring;
using raster::Segment;
using raster::Subtract;
using raster::Turn;
using raster::Union;

constexpr float kPi = 3.14159265358979f;
const glm::vec4 kWhite{1.0f};
const vec2 kMid{0.5f, 0.5f};

// Takes 0xRRGGBB and returns opaque channels from 0 to 1: 0xFFA000 gives 1, 160/255 (about 0.63)
// and 0.
glm::vec4 Srgb(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xffu) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xffu) / 255.0f,
            static_cast<float>(rgb & 0xffu) / 255.0f, 1.0f};
}

// A white picture of one shape.
std::vector<uint8_t> Plain(int w, int h, const raster::Shape& shape) {
    Raster r(w, h);
    r.Paint(shape, kWhite);
    return r.ToRgba8();
}

// Ten corners 36 degrees apart, starting straight up and going anticlockwise. Even ones lie on the
// outer radius and odd ones on the inner, which gives five points in outline order, as Polygon
// needs.
std::vector<vec2> StarCorners(vec2 centre, float outer, float inner) {
    std::vector<vec2> corners;
    for (int i = 0; i < 10; ++i) {
        const float angle = 0.5f * kPi + static_cast<float>(i) * kPi / 5.0f;
        const float radius = i % 2 == 0 ? outer : inner;
        corners.push_back(centre + radius * vec2(std::cos(angle), std::sin(angle)));
    }
    return corners;
}

// Turns the sample point instead of the tooth, so one box on the right serves for eight teeth 45
// degrees apart. The box starts at x = 0.78, inside the disc's edge at 0.83, so no gap shows at
// the root.
float GearShape(vec2 p) {
    float d = Circle(p, kMid, 0.33f);
    for (int k = 0; k < 8; ++k) {
        const vec2 q = Turn(p, kMid, static_cast<float>(k) * kPi / 4.0f);
        d = Union(d, Box(q, {0.86f, 0.5f}, {0.08f, 0.065f}, 0.02f));
    }
    return Subtract(d, Circle(p, kMid, 0.12f));
}

// The finger ends at 0.85 + 0.075 = 0.925, the fingertip position the header gives; moving it
// means changing that note. The cuff stops at 0.17 and the palm starts at 0.19, a gap that Hand's
// outline fills with a dark line.
float HandShape(vec2 p) {
    float d = Segment(p, {0.42f, 0.52f}, {0.42f, 0.85f}, 0.075f);  // the pointing finger
    d = Union(d, Box(p, {0.53f, 0.36f}, {0.2f, 0.17f}, 0.09f));    // palm
    d = Union(d, Segment(p, {0.57f, 0.5f}, {0.57f, 0.56f}, 0.065f));
    d = Union(d, Segment(p, {0.69f, 0.47f}, {0.69f, 0.52f}, 0.06f));
    d = Union(d, Segment(p, {0.34f, 0.36f}, {0.24f, 0.5f}, 0.06f));  // thumb
    return Union(d, Box(p, {0.53f, 0.11f}, {0.17f, 0.06f}, 0.02f));  // cuff
}

// The corner radius of 0.32 must stay below the border fraction of 0.34 in the table, or
// nine-slice stretching would distort the curve.
std::vector<uint8_t> RoundedRect(int w, int h) {
    return Plain(w, h, [](vec2 p) { return Box(p, kMid, {0.5f, 0.5f}, 0.32f); });
}

// Keeps the edge one pixel inside the picture, leaving room for its smoothing: at 128 high the
// radius is about 0.492.
std::vector<uint8_t> Disc(int w, int h) {
    const float r = 0.5f - 1.0f / static_cast<float>(h);
    return Plain(w, h, [r](vec2 p) { return Circle(p, kMid, r); });
}

std::vector<uint8_t> RingPicture(int w, int h) {
    return Plain(w, h, [](vec2 p) { return Ring(p, kMid, 0.4f, 0.08f); });
}

// The box reaches 0.3 from the middle and the blur another 0.2, so the shadow fades to nothing
// exactly at the picture's edge. Its straight sides begin 0.2 + 0.15 = 0.35 in, within the table's
// 0.36 border.
std::vector<uint8_t> Shadow(int w, int h) {
    constexpr float kBlur = 0.2f;
    Raster r(w, h);
    r.PaintCoverage(
        [](vec2 p) {
            const float d = Box(p, kMid, vec2(0.5f - kBlur), 0.15f);
            const float t = std::clamp(d / kBlur, 0.0f, 1.0f);
            // Smoothstep from 0.55 under the box down to 0; halfway through the blur, t = 0.5
            // gives 0.275. This is a coverage, not a distance, hence PaintCoverage.
            return 0.55f * (1.0f - t * t * (3.0f - 2.0f * t));
        },
        {0.0f, 0.0f, 0.0f, 1.0f});
    return r.ToRgba8();
}

std::vector<uint8_t> Star(int w, int h) {
    // Worked out once, outside the lambda that runs per sample. Capturing it by reference is fine
    // because Plain finishes painting before it returns.
    const std::vector<vec2> corners = StarCorners({0.5f, 0.48f}, 0.48f, 0.2f);
    return Plain(w, h, [&corners](vec2 p) { return Polygon(p, corners); });
}

// Painted from back to front: the dark disc stays visible only as a rim 0.09 wide, and the star
// goes on last.
std::vector<uint8_t> Coin(int w, int h) {
    Raster r(w, h);
    r.Paint([](vec2 p) { return Circle(p, kMid, 0.47f); }, Srgb(0xFFA000));
    r.Paint([](vec2 p) { return Circle(p, kMid, 0.38f); }, Srgb(0xFFC107));
    const std::vector<vec2> corners = StarCorners({0.5f, 0.49f}, 0.22f, 0.09f);
    r.Paint([&corners](vec2 p) { return Polygon(p, corners); }, Srgb(0xFFE082));
    return r.ToRgba8();
}

std::vector<uint8_t> Check(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        return Union(Segment(p, {0.2f, 0.52f}, {0.42f, 0.3f}, 0.075f),
                     Segment(p, {0.42f, 0.3f}, {0.8f, 0.72f}, 0.075f));
    });
}

std::vector<uint8_t> Cross(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        return Union(Segment(p, {0.26f, 0.26f}, {0.74f, 0.74f}, 0.075f),
                     Segment(p, {0.26f, 0.74f}, {0.74f, 0.26f}, 0.075f));
    });
}

std::vector<uint8_t> Hand(int w, int h) {
    Raster r(w, h);
    // Subtracting 0.035 from the distance grows the hand by that much all round. Painted first, it
    // remains as an outline once the white hand covers its middle.
    r.Paint([](vec2 p) { return HandShape(p) - 0.035f; }, Srgb(0x37474F));
    r.Paint(HandShape, kWhite);
    return r.ToRgba8();
}

std::vector<uint8_t> Arrow(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        return Union(Box(p, {0.5f, 0.32f}, {0.1f, 0.24f}, 0.03f),
                     Polygon(p, {{0.18f, 0.52f}, {0.82f, 0.52f}, {0.5f, 0.92f}}));
    });
}

std::vector<uint8_t> Padlock(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        const float body = Box(p, {0.5f, 0.33f}, {0.3f, 0.24f}, 0.06f);
        // 0.6 - p.y is negative above y = 0.6, so only the upper half of the ring is kept. The
        // legs carry on from its ends at x = 0.5 ± 0.18 with the same 0.055 and run down into the
        // body, whose top is at 0.57.
        const float arc = Intersect(Ring(p, {0.5f, 0.6f}, 0.18f, 0.055f), 0.6f - p.y);
        const float legs = Union(Segment(p, {0.32f, 0.6f}, {0.32f, 0.5f}, 0.055f),
                                 Segment(p, {0.68f, 0.6f}, {0.68f, 0.5f}, 0.055f));
        const float keyhole =
            Union(Circle(p, {0.5f, 0.37f}, 0.06f), Box(p, {0.5f, 0.28f}, {0.025f, 0.07f}));
        return Subtract(Union(body, Union(arc, legs)), keyhole);
    });
}

std::vector<uint8_t> Gear(int w, int h) {
    return Plain(w, h, GearShape);
}

std::vector<uint8_t> Tree(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        // The tiers overlap between 0.56 and 0.7, and the trunk's top at 0.35 reaches just into
        // the lower one, so the parts read as one silhouette.
        const float low = Polygon(p, {{0.18f, 0.34f}, {0.82f, 0.34f}, {0.5f, 0.7f}});
        const float high = Polygon(p, {{0.26f, 0.56f}, {0.74f, 0.56f}, {0.5f, 0.93f}});
        return Union(Union(low, high), Box(p, {0.5f, 0.2f}, {0.07f, 0.15f}, 0.02f));
    });
}

std::vector<uint8_t> Drop(int w, int h) {
    // The point's sides touch the round bottom at 30 degrees above its centre.
    return Plain(w, h, [](vec2 p) {
        // From the circle's radius: 0.28 * cos 30 = 0.2425 to either side and 0.28 * sin 30 = 0.14
        // above 0.36, giving y = 0.5. The tip is two radii above the centre, at 0.92. Change the
        // radius or centre and these corners must be worked out again.
        return Union(Circle(p, {0.5f, 0.36f}, 0.28f),
                     Polygon(p, {{0.2575f, 0.5f}, {0.7425f, 0.5f}, {0.5f, 0.92f}}));
    });
}

std::vector<uint8_t> Tower(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float tank = Union(Box(p, {0.5f, 0.62f}, {0.24f, 0.16f}),
                           Union(Ellipse(p, {0.5f, 0.78f}, {0.24f, 0.07f}),
                                 Ellipse(p, {0.5f, 0.46f}, {0.24f, 0.07f})));
        // The near edge of the lid, so the tank reads as a cylinder.
        const float lid =
            Intersect(std::abs(Ellipse(p, {0.5f, 0.78f}, {0.24f, 0.07f})) - 0.012f, p.y - 0.78f);
        // Cut before the legs are joined, so the line marks the tank alone.
        tank = Subtract(tank, lid);
        float legs = Union(Segment(p, {0.33f, 0.42f}, {0.25f, 0.05f}, 0.035f),
                           Segment(p, {0.67f, 0.42f}, {0.75f, 0.05f}, 0.035f));
        legs = Union(legs, Segment(p, {0.29f, 0.22f}, {0.71f, 0.22f}, 0.025f));
        return Union(tank, legs);
    });
}

std::vector<uint8_t> Wheat(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Segment(p, {0.5f, 0.05f}, {0.5f, 0.72f}, 0.025f);
        for (int i = 0; i < 4; ++i) {
            const float y = 0.34f + 0.12f * static_cast<float>(i);
            // Opposite signs in the last argument mirror the two grains about the stem. The pairs
            // sit at y = 0.34, 0.46, 0.58 and 0.70, below the single grain at the top.
            d = Union(d, Ellipse(p, {0.42f, y}, {0.045f, 0.1f}, 0.6f));
            d = Union(d, Ellipse(p, {0.58f, y}, {0.045f, 0.1f}, -0.6f));
        }
        return Union(d, Ellipse(p, {0.5f, 0.84f}, {0.045f, 0.1f}));
    });
}

std::vector<uint8_t> House(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Box(p, {0.5f, 0.32f}, {0.28f, 0.22f}, 0.02f);
        d = Union(d, Polygon(p, {{0.1f, 0.52f}, {0.9f, 0.52f}, {0.5f, 0.9f}}));
        // The chimney's foot at 0.66 lies just under the roof line, which is at about 0.66 by its
        // outer side and higher by its inner one.
        d = Union(d, Box(p, {0.7f, 0.76f}, {0.05f, 0.1f}));
        // Openings are cut after the solid parts are joined, since a later union could fill them
        // again. The door reaches down to 0.09, past the wall's foot at 0.10, so it is open at the
        // bottom.
        d = Subtract(d, Box(p, {0.5f, 0.2f}, {0.075f, 0.11f}, 0.02f));
        d = Subtract(d, Box(p, {0.33f, 0.36f}, {0.06f, 0.06f}, 0.01f));
        return Subtract(d, Box(p, {0.67f, 0.36f}, {0.06f, 0.06f}, 0.01f));
    });
}

std::vector<uint8_t> Wheel(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Union(Ring(p, kMid, 0.38f, 0.09f), Circle(p, kMid, 0.1f));
        for (int k = 0; k < 6; ++k) {
            const float a = static_cast<float>(k) * kPi / 3.0f;
            d = Union(d, Segment(p, kMid, kMid + 0.32f * vec2(std::cos(a), std::sin(a)), 0.03f));
        }
        return d;
    });
}

std::vector<uint8_t> Bolt(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        // Corners go round the outline in order; swapping two would make the edges cross.
        return Polygon(p, {{0.58f, 0.95f},
                           {0.22f, 0.45f},
                           {0.47f, 0.45f},
                           {0.38f, 0.05f},
                           {0.78f, 0.58f},
                           {0.52f, 0.58f}});
    });
}

std::vector<uint8_t> Car(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        const vec2 back{0.27f, 0.26f};
        const vec2 front{0.73f, 0.26f};
        float d =
            Union(Box(p, {0.5f, 0.38f}, {0.42f, 0.11f}, 0.06f),
                  Polygon(p, {{0.24f, 0.48f}, {0.76f, 0.48f}, {0.64f, 0.72f}, {0.36f, 0.72f}}));
        d = Subtract(d,
                     Polygon(p, {{0.31f, 0.52f}, {0.48f, 0.52f}, {0.48f, 0.67f}, {0.38f, 0.67f}}));
        d = Subtract(d,
                     Polygon(p, {{0.52f, 0.52f}, {0.69f, 0.52f}, {0.62f, 0.67f}, {0.52f, 0.67f}}));
        // A gap around each wheel keeps the wheels apart from the body.
        d = Subtract(d, Union(Circle(p, back, 0.14f), Circle(p, front, 0.14f)));
        // Wheels of 0.11 in holes of 0.14 leave a clear ring 0.03 wide. They are added after the
        // cut, which would otherwise remove them.
        return Union(d, Union(Circle(p, back, 0.11f), Circle(p, front, 0.11f)));
    });
}

// The count is a template argument, so each version is a plain function that fits the table's
// paint entry.
template <int N>
std::vector<uint8_t> Dots(int w, int h) {
    Raster r(w, h);
    const float middle = r.aspect() * 0.5f;
    r.Paint(
        [middle](vec2 p) {
            float d = 1.0f;
            for (int i = 0; i < N; ++i) {
                // Centres are one picture height apart and balanced about the middle. With an
                // aspect of 4, four dots fall at 0.5, 1.5, 2.5 and 3.5, and a single one at 2. Dot
                // size stays the same for any count.
                const float x = middle + (static_cast<float>(i) - 0.5f * static_cast<float>(N - 1));
                d = Union(d, Circle(p, {x, 0.5f}, 0.34f));
            }
            return d;
        },
        kWhite);
    return r.ToRgba8();
}

}  // namespace

const std::vector<Picture>& Table() {
    namespace n = sprite_names;
    static const std::vector<Picture> table = {
        {n::kRoundedRect, 1.0f, 96, 0.34f, RoundedRect},
        {n::kCircle, 1.0f, 128, 0.0f, Disc},
        {n::kRing, 1.0f, 128, 0.0f, RingPicture},
        {n::kShadow, 1.0f, 128, 0.36f, Shadow},
        {n::kStar, 1.0f, 128, 0.0f, Star},
        {n::kCoin, 1.0f, 128, 0.0f, Coin},
        {n::kCheck, 1.0f, 128, 0.0f, Check},
        {n::kCross, 1.0f, 128, 0.0f, Cross},
        {n::kHand, 1.0f, 128, 0.0f, Hand},
        {n::kArrow, 1.0f, 128, 0.0f, Arrow},
        {n::kPadlock, 1.0f, 128, 0.0f, Padlock},
        {n::kGear, 1.0f, 128, 0.0f, Gear},
        {n::kTree, 1.0f, 128, 0.0f, Tree},
        {n::kDrop, 1.0f, 128, 0.0f, Drop},
        {n::kTower, 1.0f, 128, 0.0f, Tower},
        {n::kWheat, 1.0f, 128, 0.0f, Wheat},
        {n::kHouse, 1.0f, 128, 0.0f, House},
        {n::kWheel, 1.0f, 128, 0.0f, Wheel},
        {n::kBolt, 1.0f, 128, 0.0f, Bolt},
        {n::kCar, 1.0f, 128, 0.0f, Car},
        {n::kDots1, 4.0f, 32, 0.0f, Dots<1>},
        {n::kDots2, 4.0f, 32, 0.0f, Dots<2>},
        {n::kDots3, 4.0f, 32, 0.0f, Dots<3>},
        {n::kDots4, 4.0f, 32, 0.0f, Dots<4>},
    };
    // Built on the first call and kept, so callers may hold the reference. Names and AddTo follow
    // this order. The begin and end iterators come from separate StepTable calls, so it must
    // return the same lasting container both times.
    static const std::vector<Picture> all = [] {
        std::vector<Picture> out = table;
        out.insert(out.end(), StepTable().begin(), StepTable().end());
        return out;
    }();
    return all;
}

}  // namespace hex::sprite_shapes
