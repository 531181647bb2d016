#pragma once
// Turns the start and completion of a level into progression events of the
// analytics client. Survives scene loads; the copy each reload brings removes itself.

#include "game/model/instance_slot.h"
#include "platform/core/engine.h"

namespace hex {

class Analytics : public Component {
public:
    static inline InstanceSlot<Analytics> instance;  // first wins, persists

    // Claims the slot; a later copy finds it taken.
    void Awake() override;
    void Start() override;  // asks the client to initialise

    // A level "Level" + N started.
    void GameStartLevel(int gameLevel);
    // A level was won, with its score.
    void GameEndLevel(int gameLevel, int score);
    // A level was given up and restarted.
    void GameRetryLevel(int gameLevel);
};

}  // namespace hex
