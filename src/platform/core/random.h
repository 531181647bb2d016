#pragma once
// The one seeded random generator of the game. With the same seed and the same
// calls, every draw repeats exactly (the automation runner relies on it).

#include <cstdint>

namespace hex {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // Uniform integer from a to b, both included. An empty range (b < a) yields a.
    int Range(int a, int b);
    // Uniform integer from a up to but excluding b. An empty range (b <= a) yields a.
    int RangeExclusive(int a, int b);
    // Uniform float in the closed range [a, b]. An empty range yields a.
    float Range(float a, float b);
    // Uniform float in [0, 1].
    float Value();

    uint64_t NextU64();

private:
    uint64_t Below(uint64_t bound);  // uniform in [0, bound), bound > 0
    uint64_t seed_ = 1;
    uint64_t s_[4] = {};
};

}  // namespace hex
