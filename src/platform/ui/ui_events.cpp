/*
 * Turns the pointer state of a frame into presses, drags, releases and clicks on UI objects.
 * Process refreshes the canvases before hit testing, then runs Down or Drag, and Up. Down finds
 * the receiver and stores it in pressed_; Drag and Up go to that object instead of searching
 * again. They fetch it through LivePressed, because it may have been destroyed or hidden between
 * frames.
 */
#include "platform/ui/ui_events.h"

#include <vector>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_utility.h"
#include "platform/ui/widgets.h"

namespace hex {
namespace {

GameObject* ParentOf(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

// A button that is enabled but not interactable still counts, so it takes the press instead of
// passing it to a parent.
bool HasHandler(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (dynamic_cast<const PointerHandlers*>(c.get()) || dynamic_cast<const Button*>(c.get())) {
            return true;
        }
    }
    return false;
}

GameObject* HandlerAbove(Graphic* graphic) {
    for (GameObject* o = graphic ? &graphic->gameObject() : nullptr; o; o = ParentOf(*o)) {
        if (HasHandler(*o)) return o;
    }
    return nullptr;
}

// Depth first in hierarchy order, so the last target hit is the topmost one.
void FindTop(const GameObject& object, glm::vec2 screen, const Camera* camera, Graphic*& top) {
    // Hiding an object takes its whole branch out of hit testing.
    if (!object.activeInHierarchy()) return;
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
        for (const auto& c : object.components()) {
            auto* graphic = dynamic_cast<Graphic*>(c.get());
            if (!graphic || !graphic->alive() || !graphic->enabled() || !graphic->raycastTarget) {
                continue;
            }
            if (RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, camera)) {
                top = graphic;
            }
        }
    }
    // Children are searched even when the point misses the parent or the parent has no
    // RectTransform, so a child reaching outside its parent can be hit.
    for (const GameObject* child : object.transform().children()) {
        FindTop(*child, screen, camera, top);
    }
}

template <class Call>
void SendToHandlers(GameObject& object, Call call) {
    // Collected first: a handler may add components to the object.
    std::vector<PointerHandlers*> handlers;
    for (const auto& c : object.components()) {
        auto* h = dynamic_cast<PointerHandlers*>(c.get());
        if (h && h->alive() && h->isActiveAndEnabled()) handlers.push_back(h);
    }
    for (PointerHandlers* h : handlers) {
        // Checked again right before the call, since an earlier handler may have disabled or
        // destroyed this one.
        if (h->alive() && h->isActiveAndEnabled()) call(*h);
    }
}

Button* ActiveButton(const GameObject& object) {
    Button* button = object.GetComponent<Button>();
    return button && button->isActiveAndEnabled() ? button : nullptr;
}

}  // namespace

UiEvents::UiEvents(Engine& engine) : engine_(engine) {
    hook_ = engine_.AddHook(Phase::Pointer, [this] { Process(); });
}

UiEvents::~UiEvents() {
    // The hook captures `this`, so it must be removed before the service is gone; the engine has
    // to outlive the service.
    engine_.RemoveHook(hook_);
}

GameObject* UiEvents::pressed() const {
    return LivePressed();
}

GameObject* UiEvents::LivePressed() const {
    GameObject* object = pressed_.if_alive();
    return object && object->activeInHierarchy() ? object : nullptr;
}

void UiEvents::Process() {
    const int64_t frame = engine_.time().frameCount;
    if (frame == processedFrame_) return;
    // Recorded before any handler runs, so a handler that calls Process again returns at once. The
    // initial -1 lets frame 0 through.
    processedFrame_ = frame;
    // The flag is cleared one frame late so that others can still read it in the up frame: a
    // release in frame 20 clears it in frame 21.
    if (releasedBefore_) {
        releasedBefore_ = false;
        takenByUi_ = false;
    }
    Input* input = engine_.Find<Input>();
    if (!input) return;
    input->BeginFrame();
    Canvas::RefreshAll(engine_);
    const glm::vec2 position = input->pointerPosition();
    // Down and drag exclude each other, but up is tested separately, so a press and release
    // reported in one frame runs Down and then Up.
    if (input->GetPointerDown()) {
        Down(position);
    } else if (input->GetPointer()) {
        Drag(position);
    }
    if (input->GetPointerUp()) Up(position);
}

void UiEvents::Down(glm::vec2 position) {
    Graphic* top = RaycastTop(position);
    // Depends on the graphic hit, not on a handler: a plain panel sets this while pressed_ stays
    // null.
    takenByUi_ = top != nullptr;
    dragging_ = false;
    pressPosition_ = position;
    GameObject* target = HandlerAbove(top);
    pressed_ = Ref<GameObject>(target);
    if (!target) return;
    if (Button* button = ActiveButton(*target); button && button->interactable) {
        button->SetPressed(true);
    }
    SendToHandlers(*target, [](PointerHandlers& h) { h.onPointerDown.Invoke(); });
}

void UiEvents::Drag(glm::vec2 position) {
    GameObject* target = LivePressed();
    if (!target) return;
    // Stays set until the release, even if the pointer returns to its start. With the default
    // threshold of 10, a move of (6, 8) has length 10 and starts the drag.
    if (!dragging_ && glm::length(position - pressPosition_) >= dragThreshold) dragging_ = true;
    if (!dragging_) return;
    SendToHandlers(*target, [](PointerHandlers& h) { h.onDrag.Invoke(); });
}

void UiEvents::Up(glm::vec2 position) {
    releasedBefore_ = true;
    dragging_ = false;
    GameObject* target = LivePressed();
    // Cleared before the handlers run, so pressed() is already null for them; `target` keeps the
    // object for the rest of this call.
    pressed_ = nullptr;
    if (!target) return;
    SendToHandlers(*target, [](PointerHandlers& h) { h.onPointerUp.Invoke(); });
    // The up handlers may have hidden or destroyed the button.
    if (!target->alive() || !target->activeInHierarchy()) return;
    if (Button* button = ActiveButton(*target)) {
        button->SetPressed(false);
        // The search climbs from the graphic under the pointer, so releasing over a label inside
        // the button still clicks, unless an object in between has a handler of its own.
        if (HandlerAt(position) == target) button->Click();
    }
}

Graphic* UiEvents::RaycastTop(glm::vec2 screen) const {
    const std::vector<Canvas*> canvases = Canvas::AllOf(engine_);
    // Canvases are listed back to front, so going backwards meets the topmost first, and the first
    // one with a hit ends the search.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Graphic* top = nullptr;
        FindTop((*it)->gameObject(), screen, (*it)->camera(), top);
        if (top) return top;
    }
    return nullptr;
}

GameObject* UiEvents::HandlerAt(glm::vec2 screen) const {
    return HandlerAbove(RaycastTop(screen));
}

}  // namespace hex
