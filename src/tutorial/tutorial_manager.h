#pragma once
// Registers itself; the guided steps live on the merge controller.

#include "platform/core/engine.h"

namespace hex {

class TutorialManager : public Component {
public:
    static Ref<TutorialManager> instance;  // latest wins
    void Awake() override { instance = Ref<TutorialManager>(this); }
};

}  // namespace hex
