#pragma once
// What the tween service drives for one animation, and the kinds of value it
// can drive. Game code uses the Tween handle and the Tweens service in
// tween.h; this header is what their templates build on.

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <type_traits>
#include <utility>

#include "platform/tween/easing.h"

namespace hex {

// What happens when a looping tween ends a cycle.
enum class LoopType {
    Restart,  // snaps back to the start value and runs forward again
    Yoyo,     // runs the same easing backwards on every odd cycle
};

// What one animation drives: its value, read at the start and set at every
// step. The service keeps the timing beside it (see Tweens::Record), so a step
// reads that list in order and makes one indirect call here.
struct TweenCore {
    virtual ~TweenCore() = default;
    // Reads the start value; called when the tween starts, after its delay.
    virtual void Begin() = 0;
    // How far the end lies from the start, for tweens timed by speed.
    virtual float Distance() const = 0;
    // Sets the value for a share `x` (0 to 1) of one cycle, eased by `ease`.
    virtual void Apply(float x, Ease ease) = 0;
};

// Rounds half to even, as the integer tweens of the tweening library the game
// was timed against do (2.5 gives 2, 3.5 gives 4).
inline int RoundHalfToEven(double v) {
    const double lower = std::floor(v);
    const double rest = v - lower;
    double result = lower;
    if (rest > 0.5) {
        result = lower + 1.0;
    } else if (rest == 0.5) {
        result = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    }
    return static_cast<int>(result);
}

// True when a cycle's index (a whole number, floor of a quotient) is odd, as
// fmod(index, 2.0) == 1.0 says: never for zero or below, nor from 2^53 on,
// where every double is even, nor for infinity or NaN. Read off the integer,
// which is exact wherever the index is odd.
inline bool IsOddCycle(double index) {
    return index > 0.0 && index < 0x1p53 && (static_cast<int64_t>(index) & 1) != 0;
}

// The value a share `e` of the way from `a` to `b`; exactly a at 0 and b at 1.
template <class V>
V TweenMix(const V& a, const V& b, float e) {
    if (e >= 1.0f) return b;
    if (e <= 0.0f) return a;
    return a + (b - a) * e;
}

inline int TweenMix(int a, int b, float e) {
    if (e >= 1.0f) return b;
    if (e <= 0.0f) return a;
    // Computed in single precision before rounding, like the library's integer tweens.
    const float v = static_cast<float>(a) + static_cast<float>(b - a) * e;
    return RoundHalfToEven(v);
}

// The distance a speed-based tween travels.
inline float TweenDistance(float a, float b) {
    return std::abs(b - a);
}
inline float TweenDistance(int a, int b) {
    return std::abs(static_cast<float>(b) - static_cast<float>(a));
}
template <glm::length_t N>
float TweenDistance(const glm::vec<N, float>& a, const glm::vec<N, float>& b) {
    return glm::length(b - a);
}

// The value kinds a tween can drive through a getter and a setter.
template <class V>
constexpr bool kTweenable =
    std::is_same_v<V, float> || std::is_same_v<V, int> || std::is_same_v<V, glm::vec2> ||
    std::is_same_v<V, glm::vec3> || std::is_same_v<V, glm::vec4>;

// A tween of one value from where it stands at the start to a fixed end. The
// getter and the setter are held as they are, so a step makes one indirect call.
template <class V, class Get, class Set>
class ValueTween final : public TweenCore {
public:
    ValueTween(Get get, Set set, V end) : get_(std::move(get)), set_(std::move(set)), end_(end) {}
    void Begin() override { start_ = static_cast<V>(get_()); }
    float Distance() const override { return TweenDistance(start_, end_); }
    void Apply(float x, Ease ease) override { set_(TweenMix(start_, end_, Evaluate(ease, x))); }

private:
    Get get_;
    Set set_;
    V start_{};
    V end_;
};

}  // namespace hex
