/*
 * Two components that check their state on every update: one hides its own object, the other
 * matches a banner to the store's condition.
 */
#include "game/ui/notice.h"

#include "platform/input/input.h"
#include "platform/store/store.h"

namespace hex {

void NoticeTimer::Update() {
    Engine* engine = scene().engine();
    if (!engine) return;
    // Unscaled time keeps counting even when game time is slowed or stopped.
    shown_ += engine->time().unscaledDeltaTime;
    const Input* input = engine->Find<Input>();
    if (shown_ >= seconds_ || (input && input->GetPointerDown())) gameObject().SetActive(false);
}

void SaveWatch::Update() {
    Engine* engine = scene().engine();
    const Store* store = engine ? engine->Find<Store>() : nullptr;
    GameObject* banner = banner_.if_alive();
    const bool failing = store && store->failing();
    // Switches only on a change; without a store the banner is hidden.
    if (banner && banner->activeSelf() != failing) banner->SetActive(failing);
}

}  // namespace hex
