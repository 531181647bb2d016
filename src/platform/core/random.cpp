/*
 * Seed spreads one number over four state words, and NextU64 steps them to give raw 64-bit draws.
 * Integer ranges go through Below, which may consume several draws; float ranges scale one. An
 * extra call therefore shifts the results that follow.
 */
#include "platform/core/random.h"

namespace hex {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) {
    // k must stay within 1 to 63, as a shift by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    // SplitMix gives distinct words here, so the state cannot be all zero, which NextU64 would
    // never leave.
    for (uint64_t& word : s_) word = SplitMix(x);
}

// xoshiro256**: small, fast and the same on every platform.
uint64_t Random::NextU64() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

uint64_t Random::Below(uint64_t bound) {
    // Rejection keeps the draw exactly uniform.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t r;
    do {
        r = NextU64();
    } while (r >= limit);
    return r % bound;
}

int Random::Range(int a, int b) {
    if (b < a) return a;
    // Widened first because b - a can overflow int; 3 to 5 gives 3.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
    return static_cast<int>(a + static_cast<int64_t>(Below(span)));
}

int Random::RangeExclusive(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(Below(span)));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1, so both 0 and 1 can come out.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float Random::Range(float a, float b) {
    // Also catches NaN bounds, and consumes no draw.
    if (!(b > a)) return a;
    const float v = a + (b - a) * Value();
    // Rounding can carry the sum past b.
    return v > b ? b : v;
}

}  // namespace hex
