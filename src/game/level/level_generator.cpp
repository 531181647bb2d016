// Choosing the level of this load from the saved state and level.

#include "game/level/level_generator.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/level/level_info.h"
#include "game/model/game_preferences.h"
#include "platform/core/log.h"

namespace hex {

void LevelGenerator::Awake() {
    Instance.TakeLatest(*this);
}

void LevelGenerator::Start() {
    stateID = GamePreferences::GetState(engine());
    _level = GamePreferences::GetLevel(engine());
    if (stateList.empty()) {
        Log::Write("No state to play");
        return;
    }
    // stateID keeps the saved value: the next-level step counts on from it, and
    // the land records of a replayed map are kept apart under its number.
    const int count = static_cast<int>(stateList.size());
    const int index = StateIndexOf(stateID);
    if (stateID < 0) {
        Log::Write("Saved state " + std::to_string(stateID) + " names no state; playing state 0");
    } else if (stateID >= count) {
        Log::Write("Campaign pass " + std::to_string(int64_t{stateID} / count + 1) + ": state " +
                   std::to_string(index));
    }
    stateIndex_ = index;
    State& state = stateList[static_cast<size_t>(index)];
    state.levelList.resize(static_cast<size_t>(std::max(state.levelCount, 0)));
    currentLeveList = state.levelList;
    numberOfAllLevels = static_cast<int>(currentLeveList.size());
    SpawnLevel();
}

void LevelGenerator::SpawnLevel() {
    const int count = static_cast<int>(currentLeveList.size());
    if (count == 0) {
        Log::Write("State " + std::to_string(stateID) + " has no level");
        return;
    }
    if (_level < 0) Log::Write("Level is not available");
    const int index = LevelToSpawn(_level, count);
    const LevelInfo* prefab = LevelOf(stateIndex_, index);
    if (!prefab) {
        Log::Write("Level " + std::to_string(index) + " of state " + std::to_string(stateID) +
                   " has no level object");
        return;
    }
    GameObject& copy = scene().Instantiate(prefab->gameObject(), transform().position(),
                                           glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    LevelInfo* level = copy.GetComponent<LevelInfo>();
    if (!level) return;
    if (index != _level) level->AssignLevel(index);
    // The template holds the view of the previous area of the level actually
    // loaded (the saved level when it names one).
    spawned_ = level;
    levelIndex_ = index;
}

LevelInfo* LevelGenerator::LevelOf(int state, int level) {
    if (state < 0 || static_cast<size_t>(state) >= stateList.size()) return nullptr;
    State& chosen = stateList[static_cast<size_t>(state)];
    if (level < 0 || level >= chosen.levelCount) return nullptr;
    const size_t at = static_cast<size_t>(level);
    if (chosen.levelList.size() <= at) chosen.levelList.resize(at + 1);
    if (!chosen.levelList[at].even_if_destroyed() && buildLevel) {
        chosen.levelList[at] = buildLevel(static_cast<size_t>(state), at);
    }
    if (state == stateIndex_ && at < currentLeveList.size()) {
        currentLeveList[at] = chosen.levelList[at];
    }
    return chosen.levelList[at].even_if_destroyed();
}

int LevelGenerator::LevelToSpawn(int savedLevel, int count) {
    // Every level of the state has been won and the player left before
    // continuing: the last level is played again, with its own area, so that
    // it can be won and the next-level step moves on to the next state.
    if (savedLevel >= count) return count - 1;
    return savedLevel < 0 ? 0 : savedLevel;
}

int LevelGenerator::StateIndexOf(int savedState) const {
    const int count = static_cast<int>(stateList.size());
    if (count == 0) return -1;
    return savedState < 0 ? 0 : savedState % count;
}

void LevelGenerator::MoveToNextState(int savedState) {
    // A negative state played state 0, so it moves on from there; the largest
    // int stays where it is instead of wrapping.
    const int from = savedState < 0 ? 0 : savedState;
    const int next = from == std::numeric_limits<int>::max() ? from : from + 1;
    GamePreferences::SetLevel(engine(), 0);
    GamePreferences::SetState(engine(), next);
    const int count = static_cast<int>(stateList.size());
    if (count > 0 && next != from && next % count == 0) GamePreferences::AddCampaignPass(engine());
}

void LevelGenerator::MoveOnFromAFinishedState() {
    const int state = GamePreferences::GetState(engine());
    const int index = StateIndexOf(state);
    if (index < 0) return;
    const int levels = stateList[static_cast<size_t>(index)].levelCount;
    const int level = GamePreferences::GetLevel(engine());
    if (levels == 0 || level < levels) return;
    Log::Write("Every level of state " + std::to_string(state) +
               " is won; moving on to the next state");
    MoveToNextState(state);
}

}  // namespace hex
