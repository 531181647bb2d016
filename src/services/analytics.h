#pragma once
// Turns the start and completion of a level into progression events of the
// analytics client. Survives scene loads; the copy each reload brings removes itself.

#include "model/instance_slot.h"
#include "platform/core/engine.h"

namespace hex {

class Analytics : public Component {
public:
    static inline InstanceSlot<Analytics> instance;  // first wins, persists

    void Awake() override;
    void Start() override;  // asks the client to initialise

    void GameStartLevel(int gameLevel);
    void GameEndLevel(int gameLevel, int score);
    void GameRetryLevel(int gameLevel);
};

}  // namespace hex
