#pragma once
// Pointer events for user-interface elements, routed in the pointer phase of
// the frame (install this service before PointerColliders, so that UI elements
// are told first).
//
// - Down: the topmost raycast target under the pointer takes the press (the
//   topmost canvas first; within a canvas the last in hierarchy order). The
//   press goes to the first object, from the target up through its parents,
//   that has a PointerHandlers or a Button; a target with no such object above
//   it still takes the press, so nothing below it gets it.
// - Drag: once the pointer has moved dragThreshold pixels from where it went
//   down, onDrag is called on the pressed object every frame while the pointer
//   is held (never in the down frame nor in the up frame).
// - Up: onPointerUp goes to the object that took the down, wherever the pointer
//   is by then; a Button's onClick follows when the pointer is released over the
//   same button.
// An object destroyed, hidden or disabled since the down gets nothing more.

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace hex {

class Graphic;

class UiEvents : public Service {
public:
    explicit UiEvents(Engine& engine);
    ~UiEvents() override;
    UiEvents(const UiEvents&) = delete;
    UiEvents& operator=(const UiEvents&) = delete;

    // How far, in pixels, the pointer must move from its down point before drags begin.
    float dragThreshold = 10.0f;

    // This frame's down, drags and up. The service's own pointer hook calls it;
    // other pointer-phase hooks may call it first to read this frame's state.
    // Runs once per frame: later calls in the same frame do nothing.
    void Process();

    // True from the down frame to the up frame of a press that began on a UI
    // raycast target.
    bool pressTakenByUi() const { return takenByUi_; }
    // The object that took the current press (null: none, or gone since).
    GameObject* pressed() const;
    // True once the current press has started dragging.
    bool dragging() const { return dragging_; }
    // Where the current press went down, in screen pixels.
    glm::vec2 pressPosition() const { return pressPosition_; }

    // The topmost raycast target under a screen point, or null.
    Graphic* RaycastTop(glm::vec2 screen) const;
    // The object that a press at a screen point would go to, or null.
    GameObject* HandlerAt(glm::vec2 screen) const;
    // True when a raycast target lies under a screen point.
    bool IsPointerOverUi(glm::vec2 screen) const { return RaycastTop(screen) != nullptr; }

private:
    void Down(glm::vec2 position);
    void Drag(glm::vec2 position);
    void Up(glm::vec2 position);
    GameObject* LivePressed() const;

    Engine& engine_;
    int hook_ = 0;
    int64_t processedFrame_ = -1;
    Ref<GameObject> pressed_;
    bool takenByUi_ = false;
    bool dragging_ = false;
    bool releasedBefore_ = false;  // the press ended in an earlier frame
    glm::vec2 pressPosition_{0.0f};
};

}  // namespace hex
