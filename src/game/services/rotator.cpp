/*
 * Scales the turn by frame time: 90 degrees per second over 0.02 seconds gives 1.8.
 */
#include "game/services/rotator.h"

namespace hex {

void Rotator::Update() {
    Engine* engine = scene().engine();
    const float dt = engine ? engine->time().deltaTime : 0.0f;
    transform().Rotate(_axies * _rotationSpeed * dt);
}

}  // namespace hex
