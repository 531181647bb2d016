#pragma once
// The triangles of an image in its rectangle: plain, aspect-preserving, sliced
// (nine-slice borders) and filled (horizontal, vertical, radial). The renderer
// draws them through the element's local-to-world matrix; tests read them to see
// what shows.

#include <vector>

#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hex {

class Sprite;

// One corner of a triangle: a point in the element's local space (reference
// units, the pivot at the origin) and the sprite coordinate there (0, 0 bottom
// left; 1, 1 top right).
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
};

// The triangles (three vertices each) that draw `image` over `rect`. Without a
// sprite the image is a plain quad of its colour, and sliced images have no
// borders. Sliced borders larger than the rectangle shrink to fit it.
std::vector<UiVertex> BuildImageMesh(const Image& image, const Rect& rect, const Sprite* sprite);

// The rectangle a sprite of that pixel size fills inside `rect` with its aspect
// kept, centred.
Rect FitAspect(const Rect& rect, glm::vec2 spriteSize);

// The area the triangles cover (for tests and culling).
float MeshArea(const std::vector<UiVertex>& triangles);

}  // namespace hex
