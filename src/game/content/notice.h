#pragma once
// The overlays that tell the player something over every screen: the notice
// (see game/ui/notice.h), the banner of a save that cannot be written, and the
// veil over a held game.

#include <string>

#include "platform/core/engine.h"

namespace hex::content {

// Adds the notice to the scene; nothing when `text` is empty. Lines break at "\n".
void BuildNotice(Scene& scene, const std::string& text);
// Adds the banner that says when progress is not being saved.
void BuildSaveWatch(Scene& scene);

// The name of the veil shown over a held game (the window lost focus); the
// window shows and hides it, since no frame runs while the game is held.
inline constexpr const char* kPauseVeilName = "pauseVeil";
// Adds the veil, hidden.
void BuildPauseVeil(Scene& scene);

}  // namespace hex::content
