#pragma once
// A behaviour of animation states: on every entry of its state it sets the
// animator's "random" parameter to one of 0, 1, 2 or 3, equally likely, so the
// state machine can pick a variant.

#include "platform/core/random.h"
#include "platform/fx/animator.h"

namespace hex {

class RandomAnim : public StateMachineBehaviour {
public:
    // Draws from a generator of its own, seeded with `seed`: the animations of
    // the scene never shift the game's own draws, and a seeded run repeats.
    explicit RandomAnim(uint64_t seed = 1) : random_(seed) {}
    // Sets "random" to a new draw of 0 to 3.
    void OnStateEnter(Animator& animator, int stateIndex) override;

private:
    Random random_;
};

}  // namespace hex
