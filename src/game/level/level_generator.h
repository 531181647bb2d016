#pragma once
// Picks the current level from the saved state and level and spawns its level
// object at the first frame of every scene load.

#include <cstddef>
#include <functional>
#include <vector>

#include "game/model/instance_slot.h"
#include "game/model/state.h"
#include "platform/core/engine.h"

namespace hex {

class LevelInfo;

class LevelGenerator : public Component {
public:
    static inline InstanceSlot<LevelGenerator> Instance;  // latest wins

    std::vector<State> stateList;  // the states in order, indexed by the saved state
    // Builds the template of level `level` of stateList[state]; set by the
    // scene builder, so that a load builds the map of the level it plays only.
    std::function<LevelInfo*(size_t state, size_t level)> buildLevel;
    // The chosen state's level templates, each null until it is built.
    std::vector<Ref<LevelInfo>> currentLeveList;
    int numberOfAllLevels = 0;  // count of currentLeveList
    int stateID = 0;            // the saved state read at the first frame
    int _level = 0;             // the saved level read at the first frame

    // Takes the instance slot.
    void Awake() override;
    // Reads the saved state and level and spawns the level.
    void Start() override;
    // Spawns the current level's object (once, from the first frame).
    void SpawnLevel();
    // The template of a level of stateList[state], built at the first ask;
    // null for a state or level out of range.
    LevelInfo* LevelOf(int state, int level);
    // The level a load spawns for the saved level of a state of `count` levels:
    // the last one past the end (see SpawnLevel), the first for a negative one.
    static int LevelToSpawn(int savedLevel, int count);

    // Which state's levels a saved state plays: past the last state the
    // campaign starts again (state count + 1 plays the first state's levels on
    // land records of its own), a negative one plays state 0; -1 without states.
    int StateIndexOf(int savedState) const;
    // The step after a state's last level: level 0 of the next state, and one
    // more completed pass of the campaign after its last state.
    void MoveToNextState(int savedState);
    // On load, before any first frame: a saved level at or past the count of
    // its state's levels (its last level was won and the game left before
    // Continue) moves on as Continue would, so no won level is won twice.
    void MoveOnFromAFinishedState();

    // The level object spawned by this load, if any.
    const Ref<LevelInfo>& spawnedLevel() const { return spawned_; }
    // The index in currentLeveList of the level spawned (-1 before).
    int levelIndex() const { return levelIndex_; }

private:
    Ref<LevelInfo> spawned_;
    int levelIndex_ = -1;
    int stateIndex_ = -1;  // the index in stateList of the state played (-1 before)
};

}  // namespace hex
