// The pictures of the chain steps on the merge board (a seed, a sapling, a
// bucket, a barrel ...), one per step, white on transparent so that an item's
// colour tints them; and the small marks around items (hollow pips, a glow).

#include <algorithm>
#include <cmath>

#include "game/content/sprite_art.h"
#include "game/content/sprite_shapes.h"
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
using raster::Union;

// Computes the chain-step pictures and item marks from geometry, so no image files are read here.
// A painter describes its picture as a function of a point in the unit square, with x to the right
// and y upwards, that gives a distance: negative inside the shape, positive outside. Plain turns
// that function into RGBA bytes at the requested size; Glow alone goes past it, since it needs a
// soft fade instead of an edge. StepTable ties the painters to their names and default sizes, and
// a painter is reached through its row there.
constexpr float kPi = 3.14159265358979f;
const vec2 kMid{0.5f, 0.5f};

// The shared last step of the hard-edged painters. The shape is white at full alpha, and the
// pixels outside it keep whatever a new Raster starts with. Shapes are composed in a fixed order:
// Union adds, Subtract cuts out of what has been built so far, and a part added after a cut is not
// touched by that cut. Many painters below depend on this order.
std::vector<uint8_t> Plain(int w, int h, const raster::Shape& shape) {
    Raster r(w, h);
    r.Paint(shape, glm::vec4(1.0f));
    return r.ToRgba8();
}

std::vector<uint8_t> Hollow(int w, int h) {
    return Plain(w, h, [](vec2 p) { return Ring(p, kMid, 0.34f, 0.11f); });
}

std::vector<uint8_t> Glow(int w, int h) {
    Raster r(w, h);
    // The callback returns coverage from 0 to 1 here, not a distance, so the shape helpers and
    // Plain do not fit.
    r.PaintCoverage(
        [](vec2 p) {
            const float d = glm::length(p - kMid);
            // Full white up to 0.28 from the middle, then a smoothstep down to nothing at 0.5,
            // which is where the circle meets the picture's edges. Halfway, at a distance of 0.39,
            // t is 0.5 and the coverage is 1 - 0.25 * 2 = 0.5. The clamp keeps the corners, about
            // 0.71 away, at zero instead of letting the curve run on.
            const float t = std::clamp((d - 0.28f) / 0.22f, 0.0f, 1.0f);
            return 1.0f - t * t * (3.0f - 2.0f * t);
        },
        glm::vec4(1.0f));
    return r.ToRgba8();
}

std::vector<uint8_t> Seed(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        const float seed = Ellipse(p, {0.5f, 0.45f}, {0.2f, 0.32f}, -0.45f);
        // The groove rises 0.36 while it moves 0.18 to the right, a lean of about 0.46 radians, so
        // it follows the seed's own tilt of 0.45. Change the two together.
        const float groove = Segment(p, {0.42f, 0.28f}, {0.6f, 0.64f}, 0.018f);
        return Subtract(seed, groove);
    });
}

std::vector<uint8_t> Sapling(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Segment(p, {0.5f, 0.14f}, {0.5f, 0.62f}, 0.035f);
        // The leaves use opposite angles to mirror each other, but sit at heights 0.58 and 0.7 so
        // that the plant looks grown, unlike the level pair in Sprout.
        d = Union(d, Ellipse(p, {0.34f, 0.58f}, {0.17f, 0.08f}, 0.5f));
        d = Union(d, Ellipse(p, {0.66f, 0.7f}, {0.17f, 0.08f}, -0.5f));
        d = Union(d, Ellipse(p, {0.5f, 0.8f}, {0.07f, 0.13f}));
        return Union(d, Ellipse(p, {0.5f, 0.12f}, {0.3f, 0.06f}));
    });
}

std::vector<uint8_t> Bucket(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Polygon(p, {{0.22f, 0.66f}, {0.78f, 0.66f}, {0.68f, 0.1f}, {0.32f, 0.1f}});
        d = Union(d, Box(p, {0.5f, 0.66f}, {0.3f, 0.04f}, 0.02f));
        // The handle is a full ring about the rim's middle; 0.68 - p.y is negative only above y =
        // 0.68, so the intersection keeps just the arc over the rim. Without it the lower half of
        // the ring would merge into the body.
        d = Union(d, Intersect(Ring(p, {0.5f, 0.66f}, 0.24f, 0.03f), 0.68f - p.y));
        // Box takes half sizes, so this band is 0.5 wide. The bucket is about 0.47 wide at y =
        // 0.42, so the cut passes through both sides.
        return Subtract(d, Box(p, {0.5f, 0.42f}, {0.25f, 0.02f}));
    });
}

std::vector<uint8_t> Pond(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Ellipse(p, {0.5f, 0.32f}, {0.42f, 0.2f});
        // Taking the absolute value of a distance and subtracting 0.018 turns a filled ellipse
        // into a thin line along its outline: the ripple. It is cut before the reeds are added, so
        // the reeds stay whole where they stand in the water.
        d = Subtract(d, std::abs(Ellipse(p, {0.5f, 0.32f}, {0.24f, 0.1f})) - 0.018f);
        d = Union(d, Segment(p, {0.2f, 0.4f}, {0.16f, 0.82f}, 0.022f));
        d = Union(d, Segment(p, {0.26f, 0.4f}, {0.3f, 0.74f}, 0.022f));
        d = Union(d, Ellipse(p, {0.16f, 0.78f}, {0.035f, 0.08f}));
        return Union(d, Segment(p, {0.8f, 0.4f}, {0.82f, 0.7f}, 0.022f));
    });
}

std::vector<uint8_t> PipeBend(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Box(p, {0.4f, 0.32f}, {0.3f, 0.09f});
        d = Union(d, Box(p, {0.66f, 0.56f}, {0.09f, 0.3f}));
        // The level arm ends at x = 0.7 and the upright one starts at y = 0.26, which leaves a
        // notch at the outer corner of the bend. This box reaches to 0.75 and 0.23 and fills it
        // with a rounded corner.
        d = Union(d, Box(p, {0.66f, 0.32f}, {0.09f, 0.09f}, 0.06f));
        // The flanges at the two open ends are wider than the pipe: 0.13 against 0.09 to each side
        // of its axis.
        d = Union(d, Box(p, {0.12f, 0.32f}, {0.04f, 0.13f}, 0.01f));
        return Union(d, Box(p, {0.66f, 0.86f}, {0.13f, 0.04f}, 0.01f));
    });
}

std::vector<uint8_t> Barrel(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Ellipse(p, kMid, {0.3f, 0.4f});
        // Cuts the ellipse, which spans 0.1 to 0.9 in height, flat at 0.14 and 0.86 for the lid
        // and the bottom.
        d = Intersect(d, Box(p, kMid, {0.4f, 0.36f}));
        // The gaps beside the hoops are 0.8 wide, more than the barrel's 0.6, so they run through
        // to its outline.
        for (float y : {0.3f, 0.7f}) d = Subtract(d, Box(p, {0.5f, y}, {0.4f, 0.022f}));
        return d;
    });
}

std::vector<uint8_t> Tank(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        // A box from y = 0.3 to 0.7 with an ellipse of the same half width on each end reads as an
        // upright cylinder.
        float tank = Union(Box(p, {0.5f, 0.5f}, {0.36f, 0.2f}),
                           Union(Ellipse(p, {0.5f, 0.7f}, {0.36f, 0.09f}),
                                 Ellipse(p, {0.5f, 0.3f}, {0.36f, 0.09f})));
        // Only the lower half of the lid's outline is cut: p.y - 0.7 is negative below the lid's
        // middle. The upper half already is the silhouette of the tank, and cutting there would
        // just thin it.
        tank = Subtract(tank, Intersect(std::abs(Ellipse(p, {0.5f, 0.7f}, {0.36f, 0.09f})) - 0.014f,
                                        p.y - 0.7f));
        tank = Subtract(tank, Box(p, {0.5f, 0.48f}, {0.36f, 0.018f}));
        // The legs come last so that the cuts above cannot reach them.
        return Union(tank, Union(Box(p, {0.26f, 0.14f}, {0.04f, 0.1f}),
                                 Box(p, {0.74f, 0.14f}, {0.04f, 0.1f})));
    });
}

std::vector<uint8_t> SeedBag(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Ellipse(p, {0.5f, 0.36f}, {0.32f, 0.28f});
        d = Union(d, Polygon(p, {{0.38f, 0.58f}, {0.62f, 0.58f}, {0.7f, 0.84f}, {0.3f, 0.84f}}));
        // The tie of the sack. The neck is about 0.28 wide at this height and the cut 0.32, so the
        // flared top is parted from the sack below.
        d = Subtract(d, Box(p, {0.5f, 0.64f}, {0.16f, 0.022f}));
        // A seed painted on the sack.
        return Subtract(d, Ellipse(p, {0.5f, 0.34f}, {0.07f, 0.12f}, -0.4f));
    });
}

std::vector<uint8_t> Sprout(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Segment(p, {0.5f, 0.16f}, {0.5f, 0.5f}, 0.03f);
        d = Union(d, Ellipse(p, {0.33f, 0.54f}, {0.19f, 0.1f}, 0.55f));
        d = Union(d, Ellipse(p, {0.67f, 0.54f}, {0.19f, 0.1f}, -0.55f));
        return Union(d, Ellipse(p, {0.5f, 0.13f}, {0.34f, 0.07f}));
    });
}

std::vector<uint8_t> FieldRows(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Polygon(p, {{0.06f, 0.14f}, {0.94f, 0.14f}, {0.76f, 0.78f}, {0.24f, 0.78f}});
        for (int i = 1; i < 4; ++i) {
            // Three furrows split the field into four strips. Their ends take the same share t
            // along the near edge and the shorter far edge, so they converge with the sides: for i
            // = 1 the line runs from x = 0.28 at the bottom to 0.37 at the top.
            const float t = static_cast<float>(i) / 4.0f;
            d = Subtract(
                d, Segment(p, {0.06f + 0.88f * t, 0.14f}, {0.24f + 0.52f * t, 0.78f}, 0.025f));
        }
        return d;
    });
}

std::vector<uint8_t> Brick(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Polygon(p, {{0.1f, 0.3f},
                              {0.72f, 0.3f},
                              {0.9f, 0.46f},
                              {0.9f, 0.7f},
                              {0.28f, 0.7f},
                              {0.1f, 0.54f}});
        // The outline alone is a flat hexagon; these two lines along the front and the right edge
        // of the top face make it read as a solid block.
        d = Subtract(d, Segment(p, {0.1f, 0.54f}, {0.72f, 0.54f}, 0.02f));
        return Subtract(d, Segment(p, {0.72f, 0.54f}, {0.9f, 0.7f}, 0.02f));
    });
}

std::vector<uint8_t> Wall(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        // Starts as a positive distance, which means nothing is drawn yet, so the first Union
        // simply takes the first brick.
        float d = 1.0f;
        for (int row = 0; row < 4; ++row) {
            const float y = 0.2f + 0.17f * static_cast<float>(row);
            // Odd rows move by half of the 0.24 column step, which gives the brick bond. Bricks
            // are 0.21 by 0.14 on steps of 0.24 and 0.17, so the joints are 0.03 both ways.
            const float shift = row % 2 == 0 ? 0.0f : 0.12f;
            // Starting at -1 supplies the cut brick at the left end of the shifted rows: its
            // centre is at 0.08 and it reaches to 0.185. In the other rows this brick ends at
            // 0.065 and the clip below removes it.
            for (int col = -1; col < 4; ++col) {
                const float x = 0.2f + shift + 0.24f * static_cast<float>(col);
                d = Union(d, Box(p, {x, y}, {0.105f, 0.07f}, 0.015f));
            }
        }
        // Trims the overhanging bricks to straight sides at x = 0.1 and 0.9.
        return Intersect(d, Box(p, {0.5f, 0.455f}, {0.4f, 0.34f}));
    });
}

std::vector<uint8_t> Hut(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Polygon(p, {{0.12f, 0.12f}, {0.88f, 0.12f}, {0.5f, 0.86f}});
        d = Union(d, Segment(p, {0.4f, 0.8f}, {0.32f, 0.94f}, 0.025f));
        d = Union(d, Segment(p, {0.6f, 0.8f}, {0.68f, 0.94f}, 0.025f));
        // The door is a box with a circle of the same half width centred on its top edge, which
        // makes a round arch. The box reaches down to 0.11, just below the hut's base at 0.12, so
        // that no sliver remains under the door.
        return Subtract(
            d, Union(Box(p, {0.5f, 0.2f}, {0.09f, 0.09f}), Circle(p, {0.5f, 0.29f}, 0.09f)));
    });
}

std::vector<uint8_t> Engine(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Box(p, {0.52f, 0.4f}, {0.3f, 0.2f}, 0.03f);
        for (int i = 0; i < 3; ++i) {
            // The cylinders start at 0.58, a little below the block's top at 0.6, so that no seam
            // shows between them.
            d = Union(
                d, Box(p, {0.36f + 0.16f * static_cast<float>(i), 0.66f}, {0.055f, 0.08f}, 0.02f));
        }
        d = Union(d, Circle(p, {0.16f, 0.4f}, 0.1f));
        d = Subtract(d, Circle(p, {0.16f, 0.4f}, 0.04f));
        d = Union(d, Box(p, {0.52f, 0.16f}, {0.22f, 0.05f}));
        return Subtract(d, Box(p, {0.56f, 0.42f}, {0.18f, 0.025f}));
    });
}

std::vector<uint8_t> TractorSide(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Box(p, {0.6f, 0.4f}, {0.26f, 0.1f}, 0.02f);
        d = Union(d, Box(p, {0.36f, 0.6f}, {0.13f, 0.17f}, 0.02f));
        d = Subtract(d, Box(p, {0.38f, 0.63f}, {0.08f, 0.1f}));
        d = Union(d, Segment(p, {0.72f, 0.5f}, {0.72f, 0.66f}, 0.025f));
        // Clears round wells 0.04 larger than the wheels added next. In one flat colour this gap
        // is what separates wheel from body, and it also keeps the body from filling the hub
        // holes. The wheels must therefore come after it.
        d = Subtract(d, Union(Circle(p, {0.3f, 0.3f}, 0.24f), Circle(p, {0.76f, 0.22f}, 0.15f)));
        d = Union(d, Subtract(Circle(p, {0.3f, 0.3f}, 0.2f), Circle(p, {0.3f, 0.3f}, 0.07f)));
        return Union(d,
                     Subtract(Circle(p, {0.76f, 0.22f}, 0.11f), Circle(p, {0.76f, 0.22f}, 0.04f)));
    });
}

std::vector<uint8_t> Spark(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        // The points alternate between a tip and a notch near the centre, which makes a
        // four-pointed star; keep that order when moving points.
        const float big = Polygon(p, {{0.44f, 0.94f},
                                      {0.52f, 0.58f},
                                      {0.86f, 0.5f},
                                      {0.52f, 0.42f},
                                      {0.44f, 0.06f},
                                      {0.36f, 0.42f},
                                      {0.04f, 0.5f},
                                      {0.36f, 0.58f}});
        const float small = Polygon(p, {{0.78f, 0.92f},
                                        {0.8f, 0.82f},
                                        {0.9f, 0.8f},
                                        {0.8f, 0.78f},
                                        {0.78f, 0.68f},
                                        {0.76f, 0.78f},
                                        {0.66f, 0.8f},
                                        {0.76f, 0.82f}});
        return Union(big, small);
    });
}

std::vector<uint8_t> Battery(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Box(p, {0.5f, 0.44f}, {0.22f, 0.34f}, 0.05f);
        d = Union(d, Box(p, {0.5f, 0.82f}, {0.08f, 0.05f}, 0.01f));
        // This bar and the next cross at the same centre and cut a plus sign; the single bar at y
        // = 0.26 is the minus.
        d = Subtract(d, Box(p, {0.5f, 0.58f}, {0.1f, 0.025f}));
        d = Subtract(d, Box(p, {0.5f, 0.58f}, {0.025f, 0.1f}));
        return Subtract(d, Box(p, {0.5f, 0.26f}, {0.1f, 0.025f}));
    });
}

std::vector<uint8_t> Pole(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Segment(p, {0.5f, 0.05f}, {0.5f, 0.9f}, 0.04f);
        d = Union(d, Segment(p, {0.18f, 0.78f}, {0.82f, 0.78f}, 0.03f));
        d = Union(d, Segment(p, {0.28f, 0.62f}, {0.72f, 0.62f}, 0.025f));
        d = Union(d, Segment(p, {0.5f, 0.5f}, {0.3f, 0.62f}, 0.02f));
        d = Union(d, Segment(p, {0.5f, 0.5f}, {0.7f, 0.62f}, 0.02f));
        for (float x : {0.2f, 0.8f}) d = Union(d, Box(p, {x, 0.84f}, {0.03f, 0.05f}, 0.01f));
        return d;
    });
}

std::vector<uint8_t> Turbine(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        const vec2 hub{0.5f, 0.62f};
        float d = Polygon(p, {{0.45f, 0.04f}, {0.55f, 0.04f}, {0.52f, 0.62f}, {0.48f, 0.62f}});
        d = Union(d, Circle(p, hub, 0.055f));
        for (int k = 0; k < 3; ++k) {
            // The blades point at 90, 210 and 330 degrees, so one stands straight up.
            const float a = 0.5f * kPi + static_cast<float>(k) * 2.0f * kPi / 3.0f;
            const vec2 dir(std::cos(a), std::sin(a));
            // The centre lies 0.2 out and the half length is 0.2 too, so a blade starts at the
            // hub's middle. The same angle a turns the ellipse along its direction.
            d = Union(d, Ellipse(p, hub + dir * 0.2f, {0.2f, 0.045f}, a));
        }
        return d;
    });
}

std::vector<uint8_t> Machine(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Box(p, {0.5f, 0.4f}, {0.36f, 0.26f}, 0.04f);
        d = Subtract(d, Circle(p, {0.34f, 0.44f}, 0.12f));
        // The needle is drawn back into the dial after the dial has been cut out; the other way
        // round it would vanish.
        d = Union(d, Segment(p, {0.34f, 0.44f}, {0.4f, 0.52f}, 0.02f));
        d = Subtract(d, Box(p, {0.68f, 0.5f}, {0.08f, 0.025f}));
        d = Subtract(d, Box(p, {0.68f, 0.36f}, {0.08f, 0.025f}));
        d = Union(d, Segment(p, {0.66f, 0.66f}, {0.76f, 0.86f}, 0.025f));
        d = Union(d, Circle(p, {0.77f, 0.88f}, 0.05f));
        return Union(d, Box(p, {0.5f, 0.1f}, {0.3f, 0.04f}));
    });
}

std::vector<uint8_t> Workshop(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Box(p, {0.5f, 0.32f}, {0.38f, 0.22f});
        d = Union(d, Polygon(p, {{0.12f, 0.54f}, {0.5f, 0.54f}, {0.12f, 0.76f}}));
        d = Union(d, Polygon(p, {{0.5f, 0.54f}, {0.88f, 0.54f}, {0.5f, 0.76f}}));
        // The door's lower edge is at 0.1, the same as the building's, so it opens to the ground.
        return Subtract(d, Box(p, {0.5f, 0.22f}, {0.1f, 0.12f}));
    });
}

std::vector<uint8_t> FactoryHall(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Box(p, {0.44f, 0.28f}, {0.38f, 0.2f});
        for (int i = 0; i < 3; ++i) {
            // Three roof teeth of 0.254 cover 0.762, the width of the hall from 0.06 to 0.82.
            const float x = 0.06f + 0.254f * static_cast<float>(i);
            d = Union(d, Polygon(p, {{x, 0.48f}, {x + 0.254f, 0.48f}, {x, 0.66f}}));
        }
        d = Union(d, Box(p, {0.86f, 0.5f}, {0.06f, 0.36f}));
        d = Union(d, Circle(p, {0.8f, 0.93f}, 0.05f));
        d = Union(d, Circle(p, {0.7f, 0.9f}, 0.035f));
        for (int i = 0; i < 3; ++i) {
            d = Subtract(d, Box(p, {0.2f + 0.22f * static_cast<float>(i), 0.3f}, {0.06f, 0.06f}));
        }
        return d;
    });
}

std::vector<uint8_t> Bike(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        const vec2 back{0.24f, 0.3f}, front{0.76f, 0.3f};
        // The frame below starts at these two hub points, so moving a wheel moves the tubes that
        // end there.
        float d = Union(Ring(p, back, 0.16f, 0.035f), Ring(p, front, 0.16f, 0.035f));
        d = Union(d, Segment(p, back, {0.46f, 0.3f}, 0.025f));
        d = Union(d, Segment(p, {0.46f, 0.3f}, {0.64f, 0.55f}, 0.025f));
        d = Union(d, Segment(p, {0.64f, 0.55f}, {0.36f, 0.55f}, 0.025f));
        d = Union(d, Segment(p, {0.36f, 0.55f}, back, 0.025f));
        d = Union(d, Segment(p, {0.36f, 0.55f}, {0.46f, 0.3f}, 0.025f));
        d = Union(d, Segment(p, front, {0.62f, 0.66f}, 0.025f));
        d = Union(d, Segment(p, {0.56f, 0.68f}, {0.7f, 0.68f}, 0.03f));
        return Union(d, Segment(p, {0.3f, 0.62f}, {0.42f, 0.62f}, 0.035f));
    });
}

std::vector<uint8_t> Tyre(int w, int h) {
    return Plain(w, h, [](vec2 p) {
        float d = Ring(p, kMid, 0.33f, 0.11f);
        // Chunky treads around the rim, a hub with bolts inside.
        for (int k = 0; k < 12; ++k) {
            const float a = static_cast<float>(k) * kPi / 6.0f;
            // Turns the point instead of the box: the one tread drawn at the top is tested in
            // twelve positions, 30 degrees apart.
            const vec2 q = raster::Turn(p, kMid, a);
            d = Union(d, Box(q, {0.5f, 0.9f}, {0.06f, 0.05f}, 0.015f));
        }
        d = Union(d, Circle(p, kMid, 0.13f));
        return Subtract(d, Circle(p, kMid, 0.045f));
    });
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to it stay
// valid. Row fields follow the order in Picture: name, aspect, height, border, painter. The
// painters must be plain functions, since the field is a function pointer and cannot hold captured
// state. The aspect of 1 keeps circles round, because the painters work in a unit square. A new
// picture needs a painter and a row here.
const std::vector<Picture>& StepTable() {
    namespace n = sprite_names;
    static const std::vector<Picture> table = {
        {n::kHollow, 1.0f, 64, 0.0f, Hollow},
        {n::kGlow, 1.0f, 128, 0.0f, Glow},
        {n::kSeed, 1.0f, 128, 0.0f, Seed},
        {n::kSapling, 1.0f, 128, 0.0f, Sapling},
        {n::kBucket, 1.0f, 128, 0.0f, Bucket},
        {n::kPond, 1.0f, 128, 0.0f, Pond},
        {n::kPipe, 1.0f, 128, 0.0f, PipeBend},
        {n::kBarrel, 1.0f, 128, 0.0f, Barrel},
        {n::kTank, 1.0f, 128, 0.0f, Tank},
        {n::kSeedBag, 1.0f, 128, 0.0f, SeedBag},
        {n::kSprout, 1.0f, 128, 0.0f, Sprout},
        {n::kField, 1.0f, 128, 0.0f, FieldRows},
        {n::kBrick, 1.0f, 128, 0.0f, Brick},
        {n::kWall, 1.0f, 128, 0.0f, Wall},
        {n::kHut, 1.0f, 128, 0.0f, Hut},
        {n::kEngine, 1.0f, 128, 0.0f, Engine},
        {n::kTractor, 1.0f, 128, 0.0f, TractorSide},
        {n::kSpark, 1.0f, 128, 0.0f, Spark},
        {n::kBattery, 1.0f, 128, 0.0f, Battery},
        {n::kPole, 1.0f, 128, 0.0f, Pole},
        {n::kTurbine, 1.0f, 128, 0.0f, Turbine},
        {n::kMachine, 1.0f, 128, 0.0f, Machine},
        {n::kWorkshop, 1.0f, 128, 0.0f, Workshop},
        {n::kFactory, 1.0f, 128, 0.0f, FactoryHall},
        {n::kBike, 1.0f, 128, 0.0f, Bike},
        {n::kTyre, 1.0f, 128, 0.0f, Tyre},
    };
    return table;
}

}  // namespace hex::sprite_shapes
