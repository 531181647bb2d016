#pragma once
// Easing curves of tweens: each maps the elapsed share of a tween (0 to 1) to
// the share of the way from its start value to its end value.

namespace hex {

// The curves the game's timings were written against; OutQuad is the default.
enum class Ease { Linear, InSine, OutQuad, InBounce, OutBounce, InOutSine };

// The eased share for elapsed share `x`; exactly 0 at or below 0 and exactly 1
// at or above 1, so a finished tween lands on its end value.
float Evaluate(Ease ease, float x);

}  // namespace hex
