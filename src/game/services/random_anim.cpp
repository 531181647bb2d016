/*
 * Gives the animator a new draw per state entry; 4 itself is excluded.
 */
#include "game/services/random_anim.h"

namespace hex {

void RandomAnim::OnStateEnter(Animator& animator, int /*stateIndex*/) {
    animator.SetInteger("random", random_.RangeExclusive(0, 4));
}

}  // namespace hex
