#pragma once
// Press, drag and release of 3D colliders under the primary pointer.
//
// On the frame the pointer goes down, a ray from the main camera through the
// pointer picks the nearest collider; the components of that collider's object
// get OnMouseDown. While the pointer is held they get OnMouseDrag every frame,
// and OnMouseUp on the frame it goes up, wherever the pointer is by then. The
// down frame has no drag and the up frame has no drag. An object destroyed in
// the meantime gets nothing more; one that is inactive gets nothing while it is
// inactive. Only enabled components are called.
//
// UI elements do not hide colliders from this path: a press that a UI element
// took reaches the collider too (the merge board's last items rely on it). It
// runs in the pointer phase, after the hooks added before it, so install it after
// the UI event routing for UI elements to be told first.

#include <cstdint>

#include "platform/core/engine.h"

namespace hex {

// The engine service that routes the primary pointer to 3D colliders.
class PointerColliders : public Service {
public:
    // Adds the pointer-phase hook: engine.Install<PointerColliders>(engine).
    explicit PointerColliders(Engine& engine);
    ~PointerColliders() override;
    PointerColliders(const PointerColliders&) = delete;
    PointerColliders& operator=(const PointerColliders&) = delete;

    // Layers whose colliders a press can pick (bit 1 << layer); all by default.
    uint32_t layerMask = 0xffffffffu;

    // The object pressed now, or null (none, or destroyed since the press).
    GameObject* pressed() const { return pressed_.if_alive(); }

    // This frame's press, drag or release; the pointer-phase hook.
    void Route();

private:
    enum class Call { Down, Drag, Up };
    void Send(Call call);
    GameObject* PickUnderPointer() const;

    Engine& engine_;
    int hook_ = 0;
    Ref<GameObject> pressed_;
};

}  // namespace hex
