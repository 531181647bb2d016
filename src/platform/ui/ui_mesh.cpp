/*
 * Builds an image's triangles in three steps: make quads, cut them to the filled part, and split
 * the pieces into triangles. BuildImageMesh chooses the area, takes one quad or the nine-slice
 * set, and clips each quad against limits measured on the whole area, so a fill runs across the
 * slices as one. Sprite coordinates travel with the vertices, so a partial fill uncovers the
 * picture instead of squeezing it. Clipping keeps polygons convex and in order, which the fan step
 * relies on.
 */
#include "platform/ui/ui_mesh.h"

#include <cmath>

#include "platform/ui/sprites.h"

namespace hex {
namespace {

constexpr float kPi = 3.14159265358979f;

// A convex polygon, corners counter-clockwise.
using Polygon = std::vector<UiVertex>;

struct Quad {
    Rect position;
    Rect uv;
};

Polygon ToPolygon(const Quad& q) {
    return {{q.position.min, q.uv.min},
            {{q.position.max.x, q.position.min.y}, {q.uv.max.x, q.uv.min.y}},
            {q.position.max, q.uv.max},
            {{q.position.min.x, q.position.max.y}, {q.uv.min.x, q.uv.max.y}}};
}

// Keeps the part where dot(normal, p) >= offset. The sprite coordinates are
// interpolated along cut edges (they are affine within a quad).
Polygon Clip(const Polygon& in, glm::vec2 normal, float offset) {
    Polygon out;
    const size_t n = in.size();
    // Visits each edge from a to b, closing the loop with the modulo. A corner on the line counts
    // as inside. A polygon wholly outside comes back empty, and an empty one stays empty.
    for (size_t i = 0; i < n; ++i) {
        const UiVertex& a = in[i];
        const UiVertex& b = in[(i + 1) % n];
        const float da = glm::dot(normal, a.position) - offset;
        const float db = glm::dot(normal, b.position) - offset;
        if (da >= 0.0f) out.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) {
            // The signs differ here, so da - db is not zero. With da = 3 and db = -1, t is 0.75:
            // the cut lies three quarters of the way to b.
            const float t = da / (da - db);
            out.push_back({a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t});
        }
    }
    return out;
}

void AppendFan(const Polygon& poly, std::vector<UiVertex>& out) {
    // Every triangle shares the first corner, which fills the outline correctly only for a convex
    // polygon. Five corners give three triangles; fewer than three give none.
    for (size_t i = 2; i < poly.size(); ++i) {
        out.push_back(poly[0]);
        out.push_back(poly[i - 1]);
        out.push_back(poly[i]);
    }
}

// Nine quads (fewer where a border is zero): the corners keep their size.
std::vector<Quad> SlicedQuads(const Rect& rect, const Sprite& sprite, float scale) {
    const glm::vec2 px(static_cast<float>(sprite.width()), static_cast<float>(sprite.height()));
    const glm::vec4 border = sprite.border();  // left, bottom, right, top in pixels
    // lo and hi stay in sprite pixels for the uv cuts, while low and high are scaled and shrunk
    // for the positions. A shrunk border therefore still shows its full strip of the sprite.
    glm::vec2 lo(border.x, border.y);
    glm::vec2 hi(border.z, border.w);
    glm::vec2 low = lo * scale;
    glm::vec2 high = hi * scale;
    const glm::vec2 size = rect.size();
    for (int axis = 0; axis < 2; ++axis) {
        const float total = low[axis] + high[axis];
        if (total > size[axis] && total > 0.0f) {
            // Both borders of an axis shrink by the same factor, and each axis on its own. Borders
            // of 30 and 30 on a width of 40 are scaled by 40/60 to 20 each, which leaves no
            // middle.
            const float shrink = size[axis] / total;
            low[axis] *= shrink;
            high[axis] *= shrink;
        }
    }
    const float xs[4] = {rect.min.x, rect.min.x + low.x, rect.max.x - high.x, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + low.y, rect.max.y - high.y, rect.max.y};
    const float us[4] = {0.0f, lo.x / px.x, 1.0f - hi.x / px.x, 1.0f};
    const float vs[4] = {0.0f, lo.y / px.y, 1.0f - hi.y / px.y, 1.0f};
    std::vector<Quad> quads;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Skips strips without extent, which come from a zero border or from a middle that the
            // borders have used up.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            quads.push_back({{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}},
                             {{us[i], vs[j]}, {us[i + 1], vs[j + 1]}}});
        }
    }
    return quads;
}

// Angles run counter-clockwise from the positive x axis. Bottom leaves the switch and takes the
// final return.
float StartAngle(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Right:
            return 0.0f;
        case FillOrigin::Top:
            return 0.5f * kPi;
        case FillOrigin::Left:
            return kPi;
        case FillOrigin::Bottom:
            break;
    }
    return -0.5f * kPi;
}

// The part of a polygon inside the counter-clockwise sweep from angle a to b
// about c, cut into pieces of at most a quarter turn so that each is convex.
void AppendRadial(const Polygon& poly, glm::vec2 c, float a, float b, std::vector<UiVertex>& out) {
    const float step = 0.5f * kPi;
    // Two half-plane cuts describe a wedge only up to half a turn, so wide sweeps go in steps: 216
    // degrees becomes 90, 90 and 36. The small tolerance stops rounding from adding a sliver at
    // the end.
    for (float from = a; from < b - 1e-6f; from += step) {
        const float to = std::min(from + step, b);
        // Turning a ray's direction a quarter left gives the normal of its counter-clockwise side;
        // the second ray uses the opposite normal. The offset dot(normal, c) makes each cut pass
        // through c.
        const glm::vec2 d0(std::cos(from), std::sin(from));
        const glm::vec2 d1(std::cos(to), std::sin(to));
        // Left of the first ray and right of the second.
        Polygon piece = Clip(poly, {-d0.y, d0.x}, glm::dot(glm::vec2(-d0.y, d0.x), c));
        piece = Clip(piece, {d1.y, -d1.x}, glm::dot(glm::vec2(d1.y, -d1.x), c));
        AppendFan(piece, out);
    }
}

}  // namespace

Rect FitAspect(const Rect& rect, glm::vec2 spriteSize) {
    const glm::vec2 size = rect.size();
    // An empty sprite or rectangle has no usable ratio, so the rectangle is returned unchanged and
    // nothing is divided by zero.
    if (spriteSize.x <= 0.0f || spriteSize.y <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) {
        return rect;
    }
    // The smaller ratio fits both axes: a 100 x 50 sprite in a 200 x 200 rectangle has ratios 2
    // and 4, and fills 200 x 100.
    const float scale = std::min(size.x / spriteSize.x, size.y / spriteSize.y);
    const glm::vec2 fitted = spriteSize * scale;
    const glm::vec2 c = rect.center();
    return {c - fitted * 0.5f, c + fitted * 0.5f};
}

std::vector<UiVertex> BuildImageMesh(const Image& image, const Rect& rect, const Sprite* sprite) {
    std::vector<UiVertex> out;
    const float amount = image.fillAmount();
    // Nothing filled means no triangles; an image without a fill method ignores the amount.
    if (image.fillMethod != FillMethod::None && amount <= 0.0f) return out;
    Rect area = rect;
    // Only simple images are fitted. From here on the fill is measured on `area`, so the empty
    // margins beside a fitted sprite don't use up part of the amount.
    if (image.preserveAspect && sprite && image.type == ImageType::Simple) {
        area = FitAspect(
            rect, {static_cast<float>(sprite->width()), static_cast<float>(sprite->height())});
    }
    std::vector<Quad> quads;
    if (image.type == ImageType::Sliced && sprite) {
        quads = SlicedQuads(area, *sprite, image.borderScale);
    } else {
        quads.push_back({area, {{0.0f, 0.0f}, {1.0f, 1.0f}}});
    }
    // A full fill skips the cutting and keeps the quads exact.
    const bool whole = image.fillMethod == FillMethod::None || amount >= 1.0f;
    for (const Quad& quad : quads) {
        Polygon poly = ToPolygon(quad);
        if (whole) {
            AppendFan(poly, out);
            continue;
        }
        switch (image.fillMethod) {
            case FillMethod::Horizontal:
                if (image.fillOrigin == FillOrigin::Right) {
                    poly = Clip(poly, {1.0f, 0.0f}, area.max.x - amount * area.size().x);
                } else {
                    // Clip keeps the side where the dot product is at least the offset, so keeping
                    // x <= limit needs both normal and limit negated. An area from -50 to 50
                    // filled to 0.25 is cut at x = -25.
                    poly = Clip(poly, {-1.0f, 0.0f}, -(area.min.x + amount * area.size().x));
                }
                AppendFan(poly, out);
                break;
            case FillMethod::Vertical:
                if (image.fillOrigin == FillOrigin::Top) {
                    poly = Clip(poly, {0.0f, 1.0f}, area.max.y - amount * area.size().y);
                } else {
                    poly = Clip(poly, {0.0f, -1.0f}, -(area.min.y + amount * area.size().y));
                }
                AppendFan(poly, out);
                break;
            case FillMethod::Radial360: {
                const float start = StartAngle(image.fillOrigin);
                const float sweep = amount * 2.0f * kPi;
                if (image.fillClockwise) {
                    // AppendRadial needs its angles in rising order, so a clockwise fill passes
                    // the same sweep from its far end. From the top, a clockwise amount of 0.25
                    // covers 0 to 90 degrees, the upper right quarter.
                    AppendRadial(poly, area.center(), start - sweep, start, out);
                } else {
                    AppendRadial(poly, area.center(), start, start + sweep, out);
                }
                break;
            }
            case FillMethod::None:
                break;
        }
    }
    return out;
}

// Adds up half the cross product of two sides per triangle, without regard to winding. Sides (4,
// 0) and (0, 3) give 6. Triangles that overlap are counted separately, and leftover vertices that
// don't make a full triangle are ignored.
float MeshArea(const std::vector<UiVertex>& triangles) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::vec2 a = triangles[i + 1].position - triangles[i].position;
        const glm::vec2 b = triangles[i + 2].position - triangles[i].position;
        area += 0.5f * std::abs(a.x * b.y - a.y * b.x);
    }
    return area;
}

}  // namespace hex
