/*
 * Stores a fresh number on each state entry; the bound 4 is exclusive.
 */
#include "services/random_anim.h"

#include "platform/core/engine.h"

namespace hex {

void RandomAnim::OnStateEnter(Animator& animator, int /*stateIndex*/) {
    animator.SetInteger("random", animator.engine().random().RangeExclusive(0, 4));
}

}  // namespace hex
