/*
 * Flattens the object trees of the canvases into one list by a depth-first walk, parents before
 * children. Canvases are refreshed before the walk reads a rectangle. The items point at live
 * canvases and graphics, so the list must not be kept beyond their lifetime.
 */
#include "platform/ui/ui_draw.h"

#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace hex {
namespace {

// A disabled button that greys its contents.
bool GreysContents(const GameObject& object) {
    const Button* button = object.GetComponent<Button>();
    return button && button->enabled() && !button->interactable && button->greyWhenDisabled;
}

// `greyed`: the object lies on a disabled button that greys what it shows.
void Collect(const Canvas& canvas, const GameObject& object, bool greyed,
             std::vector<UiDrawItem>& out) {
    // A hidden object ends the walk for its whole branch.
    if (!object.activeInHierarchy()) return;
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
        for (const auto& c : object.components()) {
            const auto* graphic = dynamic_cast<const Graphic*>(c.get());
            if (!graphic || !graphic->alive() || !graphic->enabled()) continue;
            const glm::vec4 color = greyed ? DisabledLook(graphic->color) : graphic->drawColor();
            out.push_back({&canvas, graphic, rt->rect(), object.transform().localToWorld(), color});
        }
    }
    // Changed only after the object's own graphics are listed, so a greying button affects its
    // descendants here, while its own graphics use drawColor(). The flag is passed by value, so
    // siblings are untouched.
    greyed = greyed || GreysContents(object);
    for (const GameObject* child : object.transform().children()) {
        Collect(canvas, *child, greyed, out);
    }
}

}  // namespace

std::vector<UiDrawItem> CollectUiDrawList(Engine& engine) {
    Canvas::RefreshAll(engine);
    std::vector<UiDrawItem> out;
    for (const Canvas* canvas : Canvas::AllOf(engine))
        Collect(*canvas, canvas->gameObject(), false, out);
    return out;
}

}  // namespace hex
