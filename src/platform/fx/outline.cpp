#include "platform/fx/outline.h"

#include "platform/scene3d/mesh_renderer.h"

namespace hex {

Outline* Outline::FindOn(const GameObject& object) {
    // Hidden children count: a highlight left on under a hidden visual would
    // reappear with it.
    return object.GetComponentInChildren<Outline>(true);
}

bool Outline::SetOnIn(const GameObject& object, bool on) {
    Outline* outline = FindOn(object);
    if (!outline) return false;
    outline->SetOn(on);
    return true;
}

glm::vec4 Outline::DefaultColor() {
    return MeshRenderer::FromSrgb(0xFFF176);
}

}  // namespace hex
