#pragma once
// A behaviour of animation states: on every entry of its state it sets the
// animator's "random" parameter to one of 0, 1, 2 or 3, equally likely, so the
// state machine can pick a variant.

#include "platform/fx/animator.h"

namespace hex {

class RandomAnim : public StateMachineBehaviour {
public:
    // Draws the variant from the game's seeded generator.
    void OnStateEnter(Animator& animator, int stateIndex) override;
};

}  // namespace hex
