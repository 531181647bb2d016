#pragma once
// Picks the current level from the saved state and level and spawns its level
// object at the first frame of every scene load.

#include <vector>

#include "model/instance_slot.h"
#include "model/state.h"
#include "platform/core/engine.h"

namespace hex {

class LevelInfo;

class LevelGenerator : public Component {
public:
    static inline InstanceSlot<LevelGenerator> Instance;  // latest wins

    std::vector<State> stateList;                 // the states in order, indexed by the saved state
    std::vector<Ref<LevelInfo>> currentLeveList;  // the chosen state's level templates
    int numberOfAllLevels = 0;                    // count of currentLeveList
    int stateID = 0;                              // the saved state read at the first frame
    int _level = 0;                               // the saved level read at the first frame

    // Takes the instance slot.
    void Awake() override;
    // Reads the saved state and level and spawns the level.
    void Start() override;
    // Spawns the current level's object (once, from the first frame).
    void SpawnLevel();

    // The level object spawned by this load, if any.
    const Ref<LevelInfo>& spawnedLevel() const { return spawned_; }
    // The index in currentLeveList of the level spawned (-1 before).
    int levelIndex() const { return levelIndex_; }

private:
    Ref<LevelInfo> spawned_;
    int levelIndex_ = -1;
};

}  // namespace hex
