/*
 * Signed distance functions measure how far a point lies from a shape's edge, and Raster turns
 * those distances into pixel coverage and composites colours. Paint and PaintCoverage sample at
 * pixel centres, convert them to shape coordinates and pass the coverage to Blend, which writes
 * the float buffer. The order of paint calls matters, because each one blends over what the
 * earlier ones left. ToRgba8 reads the buffer without changing it, so painting can go on
 * afterwards.
 */
#include "platform/ui/sprite_raster.h"

#include <algorithm>
#include <cmath>

namespace hex::raster {

float Circle(glm::vec2 p, glm::vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

// Measures against the box shrunk by `radius`, then subtracts `radius` to grow it back with round
// corners. The length term counts outside the shrunk box, the min term inside it. With half (0.5,
// 0.5) and radius 0.1, the centre gives q = (-0.4, -0.4) and so 0 - 0.4 - 0.1 = -0.5.
float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p - centre) - (half - glm::vec2(radius));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The nearest point's place along the line, held to the two ends, which is what rounds them. A
    // line of no length takes 0 and becomes a circle about a.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t)) - halfWidth;
}

float Ring(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth) {
    return std::abs(glm::length(p - centre) - radius) - halfWidth;
}

namespace {

// Keeps the smallest squared distance to an edge, so one square root at the end is enough. Fewer
// than three corners report 1, a whole image height outside, so Paint draws nothing.
float PolygonOf(glm::vec2 p, const glm::vec2* v, size_t n) {
    if (n < 3) return 1.0f;
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Crossings of a horizontal ray decide inside and outside.
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        // All true is an edge rising past the ray, all false one falling past it. One end is
        // tested with >= and the other with <, so a corner shared by two edges is not counted
        // twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

}  // namespace

float Polygon(glm::vec2 p, std::initializer_list<glm::vec2> corners) {
    return PolygonOf(p, corners.begin(), corners.size());
}

float Polygon(glm::vec2 p, const std::vector<glm::vec2>& corners) {
    return PolygonOf(p, corners.data(), corners.size());
}

float Ellipse(glm::vec2 p, glm::vec2 centre, glm::vec2 r, float angle) {
    const glm::vec2 q = Turn(p, centre, angle) - centre;
    // The distance of the scaled circle, scaled back by the smaller radius: close
    // enough for edges that are anti-aliased over one pixel.
    return (glm::length(q / r) - 1.0f) * std::min(r.x, r.y);
}

glm::vec2 Turn(glm::vec2 p, glm::vec2 centre, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const glm::vec2 d = p - centre;
    return centre + glm::vec2(c * d.x + s * d.y, -s * d.x + c * d.y);
}

// Sizes below 1 become 1, so the later divisions by the height hold. The buffer is sized from
// width_ and height_, which must stay declared before pixels_.
Raster::Raster(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), glm::vec4(0.0f)) {}

// At height 64 a distance of 0 gives coverage 0.5, -1/128 gives 1 and 1/128 gives 0.
void Raster::Paint(const Shape& shape, glm::vec4 color) {
    const float scale = static_cast<float>(height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const glm::vec2 p((static_cast<float>(x) + 0.5f) / scale,
                              (static_cast<float>(y) + 0.5f) / scale);
            // Distance in pixels; half a pixel either side of the edge is the ramp.
            const float coverage = std::clamp(0.5f - shape(p) * scale, 0.0f, 1.0f);
            Blend(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x),
                  color, coverage);
        }
    }
}

void Raster::PaintCoverage(const std::function<float(glm::vec2)>& coverage, glm::vec4 color) {
    const float scale = static_cast<float>(height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const glm::vec2 p((static_cast<float>(x) + 0.5f) / scale,
                              (static_cast<float>(y) + 0.5f) / scale);
            Blend(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x),
                  color, std::clamp(coverage(p), 0.0f, 1.0f));
        }
    }
}

// Source-over for straight alpha: colours are weighted by their alphas, then divided by the
// resulting alpha. White at 0.5 over opaque black gives grey 0.5 with alpha 1; over a transparent
// pixel the source colour stays as it is.
void Raster::Blend(size_t index, glm::vec4 color, float coverage) {
    const float a = color.a * coverage;
    if (a <= 0.0f) return;
    glm::vec4& dst = pixels_[index];
    const float outA = a + dst.a * (1.0f - a);
    const glm::vec3 rgb =
        (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / std::max(outA, 1e-6f);
    dst = glm::vec4(rgb, outA);
}

std::vector<uint8_t> Raster::ToRgba8() const {
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 4);
    for (const glm::vec4& p : pixels_) {
        for (int i = 0; i < 4; ++i) {
            // A fully transparent pixel keeps white: tinted sprites never fringe dark.
            const float v = p.a > 0.0f || i == 3 ? p[i] : 1.0f;
            // Clamped before the cast, since a value outside 0..1 would not fit a byte. 0.5
            // becomes 127.5 and rounds to 128.
            out.push_back(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
        }
    }
    return out;
}

}  // namespace hex::raster
