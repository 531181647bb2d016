/*
 * Keeps one reference, set by the ray cast on the press, and aims the later drags and the release
 * at it without casting again. The constructor hooks Route into the engine, and each run of Route
 * makes at most one kind of call, through Send.
 */
#include "platform/input/pointer_colliders.h"

#include <vector>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace hex {

PointerColliders::PointerColliders(Engine& engine) : engine_(engine) {
    hook_ = engine_.AddHook(Phase::Pointer, [this] { Route(); });
}

PointerColliders::~PointerColliders() {
    // The hook's lambda holds this object's pointer, so the hook must go before the object does.
    engine_.RemoveHook(hook_);
}

void PointerColliders::Route() {
    Input* input = engine_.Find<Input>();
    if (!input) return;
    input->BeginFrame();
    if (input->GetPointerDown()) {
        // A press that hits nothing stores null, so the drags and release after it reach no
        // object.
        pressed_ = PickUnderPointer();
        Send(Call::Down);
    } else if (input->GetPointerUp()) {
        Send(Call::Up);
        // Cleared only after Send, which reads pressed_ to find its target.
        pressed_ = nullptr;
    } else if (input->GetPointer()) {
        Send(Call::Drag);
    }
}

GameObject* PointerColliders::PickUnderPointer() const {
    Camera* camera = Camera::MainOf(engine_);
    Physics* physics = engine_.Find<Physics>();
    const Input* input = engine_.Find<Input>();
    if (!camera || !physics || !input) return nullptr;
    const Ray ray = camera->ScreenPointToRay(input->pointerPosition());
    // The ray starts on the near plane, so what lies between the planes is in reach.
    const float reach = camera->farClipPlane - camera->nearClipPlane;
    RaycastHit hit;
    if (!physics->Raycast(ray.origin, ray.direction, reach, layerMask, &hit) || !hit.collider) {
        return nullptr;
    }
    return &hit.collider->gameObject();
}

void PointerColliders::Send(Call call) {
    GameObject* object = pressed_.if_alive();
    if (!object) return;
    // A call may add components or destroy the object: call the ones present at
    // the start, each only while it and its object still exist.
    std::vector<Ref<Component>> targets;
    targets.reserve(object->components().size());
    for (const auto& component : object->components()) targets.emplace_back(component.get());
    for (const Ref<Component>& ref : targets) {
        // An earlier call may have destroyed the object, so pressed_ is tested before the raw
        // pointer is used.
        if (!pressed_ || !object->activeInHierarchy()) return;
        Component* component = ref.if_alive();
        // A component that an earlier call disabled is skipped; the rest still get theirs.
        if (!component || !component->enabled()) continue;
        switch (call) {
            case Call::Down:
                component->OnMouseDown();
                break;
            case Call::Drag:
                component->OnMouseDrag();
                break;
            case Call::Up:
                component->OnMouseUp();
                break;
        }
    }
}

}  // namespace hex
