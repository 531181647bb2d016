#include "services/random_anim.h"

#include "platform/core/engine.h"

namespace hex {

void RandomAnim::OnStateEnter(Animator& animator, int /*stateIndex*/) {
    Engine* engine = animator.scene().engine();
    Random& random = engine ? engine->random() : Engine::Current().random();
    animator.SetInteger("random", random.RangeExclusive(0, 4));
}

}  // namespace hex
