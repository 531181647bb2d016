#pragma once
// What the renderer draws of the user interface, in drawing order (back to
// front): canvases as canvas.h orders them, and within a canvas every shown
// image and text in hierarchy order. Inactive objects and disabled widgets are
// left out; so are graphics without a RectTransform.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"

namespace hex {

class Canvas;
class Graphic;

struct UiDrawItem {
    const Canvas* canvas = nullptr;
    const Graphic* graphic = nullptr;  // an Image or a Text
    Rect rect;                         // the element's rectangle in its local space
    glm::mat4 localToWorld{1.0f};      // overlay canvases: world x, y are screen pixels
    glm::vec4 color{1.0f};             // the graphic's draw colour (button tint applied)
};

// Refreshes the canvases and lists what to draw this frame.
std::vector<UiDrawItem> CollectUiDrawList(Engine& engine);

}  // namespace hex
