// The array shuffles and the angle clamp.

#include <cmath>

#include "game/model/game_preferences.h"

namespace hex {
namespace {

// Signed angular distance from `angle` to `bound`, in (-180, 180].
float AngularDistance(float angle, float bound) {
    // The floor wraps the difference into one turn before the half-turn fold. From 350 to 10: t =
    // -340, d = 20. From 10 to 350: t = 340, d = 340, folded to -20.
    const float t = bound - angle;
    float d = t - std::floor(t / 360.0f) * 360.0f;
    if (d < 0.0f) d = 0.0f;
    if (d > 360.0f) d = 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

bool Outside(float angle, float min, float max) {
    return angle < min || angle > max;
}

// A tie goes to max, since the comparison is strict.
float CloserBound(float angle, float min, float max) {
    return std::fabs(AngularDistance(angle, min)) < std::fabs(AngularDistance(angle, max)) ? min
                                                                                           : max;
}

}  // namespace

std::vector<std::string>& GamePreferences::ReshuffleStringArray(Engine& engine,
                                                                std::vector<std::string>& texts) {
    return ReshuffleObjectArray(engine, texts);
}

// An angle outside the range is first tried one turn away. With -30 to 30, 350 becomes -10 and is
// returned, while 200 becomes -160, still outside, and snaps to -30, 130 degrees away against 170.
float GamePreferences::ClampAngle(float angle, float min, float max) {
    if (min < 0.0f && max > 0.0f && Outside(angle, min, max)) {
        angle -= 360.0f;
        if (Outside(angle, min, max)) return CloserBound(angle, min, max);
    } else if (min > 0.0f && Outside(angle, min, max)) {
        angle += 360.0f;
        if (Outside(angle, min, max)) return CloserBound(angle, min, max);
    }
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

}  // namespace hex
