#pragma once
// Ready-made settings for the game's kinds of effect, so that effect templates
// are authored from a starting point rather than from scratch.

#include "platform/fx/particles.h"

namespace hex {

// Sets the look, timing and motion of `system` for a kind of effect: sparkle
// (a merge), dust (a puff at a hexagon's foot), smoke (a rising plume that
// loops), bird (a small flock crossing the sky), confetti (an upgrade). Leaves
// playOnAwake, stopAction and the simulation space as they were.
void ApplyPreset(ParticleSystem& system, ParticlePreset preset);

}  // namespace hex
