#pragma once
// Builds the game scene from the authored data: the map and its level
// templates, the land visuals and props, the merge board and its items, every
// panel of the user interface, the camera rig, sounds, effects and the
// controllers, wired to one another as the game expects.

#include "game/content/game_data.h"
#include "platform/core/scene.h"

namespace hex::content {

// The name the game scene is registered and reloaded under.
inline constexpr const char* kGameSceneName = "Game";

// Creates every object of the game scene. `data` must outlive the scene: the
// level templates of a state are built from it when the state is first played.
void BuildGameScene(Scene& scene, const GameData& data);

}  // namespace hex::content
