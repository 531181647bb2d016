#pragma once
// The game's state as one JSON object, for the automation runner's dump and
// expect commands: frame and time, the store, the shown panels and their
// texts, the merge board, the current area's hexagons, the camera, and the
// events (analytics, haptics, sounds, log lines) since the last dump.

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"

namespace hex::app {

class StateDumper {
public:
    // The state now. With takeEvents the events are reported once and forgotten;
    // without, they stay for the next dump.
    nlohmann::json Dump(Engine& engine, bool takeEvents);

private:
    size_t logSeen_ = 0;
};

// The UI objects named by the UI controller's fields, by field name
// ("mainPanel", "areaTxtList[0]"), as the scene names them.
std::vector<std::pair<std::string, GameObject*>> UiFieldObjects();

}  // namespace hex::app
