#pragma once
// Where the 9:16 reference canvas sits in a window of any shape, and the
// mapping of window points to canvas pixels. Plain arithmetic, kept apart
// from the SDL window so it can be checked without one.
//
// Three spaces: window points (origin top left, y down, in the window
// system's units), drawable pixels (the same with the high-DPI factor
// applied), and canvas pixels (the letterboxed area, origin bottom left, y
// up: the screen pixels the Input service and the cameras use).

#include <glm/glm.hpp>

namespace hex {

// The canvas's rectangle in drawable pixels, origin at the top left.
struct CanvasFit {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const CanvasFit& other) const = default;
};

// The size of the reference canvas that the user interface is laid out in.
inline constexpr glm::ivec2 kReferenceCanvas{1080, 1920};

// The largest rectangle of the reference aspect that fits the drawable,
// centred: bars left and right in a wide window, above and below in a tall one.
CanvasFit FitCanvas(glm::ivec2 drawable, glm::ivec2 reference = kReferenceCanvas);

// A window point as a canvas pixel (may lie outside the canvas).
glm::vec2 WindowToCanvas(glm::vec2 window, glm::ivec2 windowSize, glm::ivec2 drawable,
                         const CanvasFit& fit);
// A canvas pixel as a window point (the inverse of WindowToCanvas).
glm::vec2 CanvasToWindow(glm::vec2 canvas, glm::ivec2 windowSize, glm::ivec2 drawable,
                         const CanvasFit& fit);
// True for canvas pixels inside the canvas (edges included).
bool InsideCanvas(glm::vec2 canvas, const CanvasFit& fit);
// The nearest canvas pixel inside the canvas.
glm::vec2 ClampToCanvas(glm::vec2 canvas, const CanvasFit& fit);

}  // namespace hex
