#pragma once
// One group of levels: the levels of one map, in the order they are played.

#include <vector>

#include "platform/core/ref.h"

namespace hex {

class LevelInfo;

struct State {
    int ID = 0;                             // the state's identifier
    std::vector<Ref<LevelInfo>> levelList;  // level templates, in level order
};

}  // namespace hex
