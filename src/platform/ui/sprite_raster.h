#pragma once
// Drawing of procedural sprites: shapes as signed distance functions, painted
// anti-aliased into an RGBA image. Coordinates are in units of the image
// height, y up: a square image spans (0, 0) to (1, 1), a four-by-one image
// (0, 0) to (4, 1). Distances are negative inside a shape.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <vector>

namespace hex::raster {

// A shape: the signed distance from a point to its edge.
using Shape = std::function<float(glm::vec2)>;

float Circle(glm::vec2 p, glm::vec2 centre, float radius);
// A box with corners rounded by `radius` (inside its half size).
float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius = 0.0f);
// A line from a to b with round ends, `halfWidth` either side.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth);
// A ring of `radius` with `halfWidth` either side of it.
float Ring(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth);
// A simple polygon, corners in order (either direction).
float Polygon(glm::vec2 p, std::initializer_list<glm::vec2> corners);
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& corners);
// An ellipse of radii r turned by `angle` radians (distance approximate, exact on circles).
float Ellipse(glm::vec2 p, glm::vec2 centre, glm::vec2 r, float angle = 0.0f);
// p turned by -angle about the centre: evaluates a shape turned by +angle.
glm::vec2 Turn(glm::vec2 p, glm::vec2 centre, float angle);

inline float Union(float a, float b) {
    return a < b ? a : b;
}
inline float Subtract(float a, float b) {
    return a > -b ? a : -b;
}
inline float Intersect(float a, float b) {
    return a > b ? a : b;
}

// An image being painted: straight-alpha colours, rows from the bottom.
class Raster {
public:
    Raster(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Width over height: the x extent of the coordinate space.
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

    // Paints the inside of a shape over the image, edges anti-aliased over one pixel.
    void Paint(const Shape& shape, glm::vec4 color);
    // Paints with a coverage of 0..1 per point (soft shapes such as shadows).
    void PaintCoverage(const std::function<float(glm::vec2)>& coverage, glm::vec4 color);
    // RGBA, 8 bits per channel, straight alpha, rows from the bottom.
    std::vector<uint8_t> ToRgba8() const;

private:
    void Blend(size_t index, glm::vec4 color, float coverage);

    int width_;
    int height_;
    std::vector<glm::vec4> pixels_;
};

}  // namespace hex::raster
