#pragma once
// A persistent holder of two flags. The first one created survives scene
// loads; the copy every reload brings along removes itself.

#include "game/model/instance_slot.h"
#include "platform/core/engine.h"

namespace hex {

class GlobalVariables : public Component {
public:
    static inline InstanceSlot<GlobalVariables> instance;  // first wins, persists

    bool isContinue = false;  // a flag the scene may set; the game neither reads nor writes it
    bool saveLevel = false;   // a flag the scene may set; the game neither reads nor writes it

    // Takes the slot and survives loads, or destroys this object if a live one holds it.
    void Awake() override { instance.ClaimFirst(*this); }
};

}  // namespace hex
