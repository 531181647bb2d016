#pragma once
// Registers itself; the guided steps live on the merge controller.

#include "game/model/instance_slot.h"
#include "platform/core/engine.h"

namespace hex {

class TutorialManager : public Component {
public:
    static inline InstanceSlot<TutorialManager> instance;  // latest wins
    // Takes the slot.
    void Awake() override { instance.TakeLatest(*this); }
};

}  // namespace hex
