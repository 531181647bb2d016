/*
 * Computes the letterbox rectangle for a canvas of fixed aspect and converts points between window
 * and canvas. FitCanvas supplies the rectangle that the other functions take, and both conversions
 * pass through top-left drawable pixels, where the high-DPI factor and the bars are applied.
 */
#include "platform/backends/sdl/sdl_canvas_fit.h"

#include <algorithm>
#include <cmath>

namespace hex {
namespace {

// A window without area gives a factor of 1, so neither conversion divides by zero here.
glm::vec2 DrawablePerWindow(glm::ivec2 windowSize, glm::ivec2 drawable) {
    if (windowSize.x <= 0 || windowSize.y <= 0) return glm::vec2(1.0f);
    return glm::vec2(drawable) / glm::vec2(windowSize);
}

}  // namespace

CanvasFit FitCanvas(glm::ivec2 drawable, glm::ivec2 reference) {
    if (drawable.x <= 0 || drawable.y <= 0 || reference.x <= 0 || reference.y <= 0) return {};
    // The tighter side decides: a 1920x1080 drawable with a 1080x1920 reference gives min(1.78,
    // 0.5625), so the canvas is 608x1080 at x 656, y 0.
    const double scale = std::min(static_cast<double>(drawable.x) / reference.x,
                                  static_cast<double>(drawable.y) / reference.y);
    CanvasFit fit;
    fit.width = std::clamp(static_cast<int>(std::lround(reference.x * scale)), 1, drawable.x);
    fit.height = std::clamp(static_cast<int>(std::lround(reference.y * scale)), 1, drawable.y);
    fit.x = (drawable.x - fit.width) / 2;
    fit.y = (drawable.y - fit.height) / 2;
    return fit;
}

glm::vec2 WindowToCanvas(glm::vec2 window, glm::ivec2 windowSize, glm::ivec2 drawable,
                         const CanvasFit& fit) {
    const glm::vec2 d = window * DrawablePerWindow(windowSize, drawable);
    // The y axis flips here: the canvas's bottom edge, at fit.y + fit.height, becomes 0.
    return {d.x - static_cast<float>(fit.x),
            static_cast<float>(fit.height) - (d.y - static_cast<float>(fit.y))};
}

glm::vec2 CanvasToWindow(glm::vec2 canvas, glm::ivec2 windowSize, glm::ivec2 drawable,
                         const CanvasFit& fit) {
    const glm::vec2 d{canvas.x + static_cast<float>(fit.x),
                      static_cast<float>(fit.y) + static_cast<float>(fit.height) - canvas.y};
    return d / DrawablePerWindow(windowSize, drawable);
}

bool InsideCanvas(glm::vec2 canvas, const CanvasFit& fit) {
    return canvas.x >= 0.0f && canvas.y >= 0.0f && canvas.x <= static_cast<float>(fit.width) &&
           canvas.y <= static_cast<float>(fit.height);
}

glm::vec2 ClampToCanvas(glm::vec2 canvas, const CanvasFit& fit) {
    return glm::clamp(canvas, glm::vec2(0.0f),
                      glm::vec2(static_cast<float>(fit.width), static_cast<float>(fit.height)));
}

}  // namespace hex
