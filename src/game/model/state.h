#pragma once
// One group of levels: the levels of one map, in the order they are played.

#include <vector>

#include "platform/core/ref.h"

namespace hex {

class LevelInfo;

struct State {
    int ID = 0;          // the state's identifier
    int levelCount = 0;  // the number of its levels, known before their templates exist
    // The level templates, in level order: built when the state is first played
    // (LevelGenerator::LevelsOf), empty before.
    std::vector<Ref<LevelInfo>> levelList;
    bool built = false;  // levelList has been built
};

}  // namespace hex
