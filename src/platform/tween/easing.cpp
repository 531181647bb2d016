/*
 * Turns a tween's elapsed share into its eased share: the ends are settled first, so the curve
 * formulas see only shares strictly between 0 and 1.
 */
#include "platform/tween/easing.h"

#include <cmath>
#include <numbers>

namespace hex {
namespace {

float OutBounce(float x) {
    // kScale is kSpan squared, so neighbouring arcs meet at 1: at x = 2 / 2.75 the second gives
    // 0.5 * 0.5 + 0.75 = 1. Change both together.
    constexpr float kScale = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (x < 1.0f / kSpan) return kScale * x * x;
    if (x < 2.0f / kSpan) {
        x -= 1.5f / kSpan;
        return kScale * x * x + 0.75f;
    }
    if (x < 2.5f / kSpan) {
        x -= 2.25f / kSpan;
        return kScale * x * x + 0.9375f;
    }
    x -= 2.625f / kSpan;
    return kScale * x * x + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float x) {
    if (!(x > 0.0f)) return 0.0f;  // also a NaN share: a tween never jumps to a wild value
    if (x >= 1.0f) return 1.0f;
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear:
            return x;
        case Ease::InSine:
            return 1.0f - std::cos(x * kPi / 2.0f);
        case Ease::OutQuad:
            return -x * (x - 2.0f);
        case Ease::InBounce:
            // OutBounce run backwards and flipped, so the small bounces come first.
            return 1.0f - OutBounce(1.0f - x);
        case Ease::OutBounce:
            return OutBounce(x);
        case Ease::InOutSine:
            return -(std::cos(kPi * x) - 1.0f) / 2.0f;
    }
    // Reached only by a value outside the enumerators, which eases linearly.
    return x;
}

}  // namespace hex
