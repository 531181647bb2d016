#include "platform/ui/ui_draw.h"

#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace hex {
namespace {

void Collect(const Canvas& canvas, const GameObject& object, std::vector<UiDrawItem>& out) {
    if (!object.activeInHierarchy()) return;
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
        for (const auto& c : object.components()) {
            const auto* graphic = dynamic_cast<const Graphic*>(c.get());
            if (!graphic || !graphic->alive() || !graphic->enabled()) continue;
            out.push_back({&canvas, graphic, rt->rect(), object.transform().localToWorld(),
                           graphic->drawColor()});
        }
    }
    for (const GameObject* child : object.transform().children()) Collect(canvas, *child, out);
}

}  // namespace

std::vector<UiDrawItem> CollectUiDrawList(Engine& engine) {
    Canvas::RefreshAll(engine);
    std::vector<UiDrawItem> out;
    for (const Canvas* canvas : Canvas::AllOf(engine)) Collect(*canvas, canvas->gameObject(), out);
    return out;
}

}  // namespace hex
