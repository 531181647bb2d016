#pragma once
// One group of levels: the levels of one map, in the order they are played.

#include <vector>

#include "platform/core/ref.h"

namespace hex {

class LevelInfo;

struct State {
    int ID = 0;          // the state's identifier
    int levelCount = 0;  // the number of its levels, known before their templates exist
    // The level templates in level order: each is built when its level is first
    // played (LevelGenerator::LevelOf), and null (or missing) before.
    std::vector<Ref<LevelInfo>> levelList;
};

}  // namespace hex
