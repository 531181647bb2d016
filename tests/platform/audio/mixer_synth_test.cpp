/*
 * Checks the mixer's decibel parameters and the functions that generate sample buffers, with no
 * engine or sound device involved. Each synth test calls a generator and judges the returned
 * vector as plain numbers: its length, its end samples, its peak, its pitch or its energy. Pitch
 * and loudness are read through two small helpers that count sign changes and find the largest
 * magnitude. The expected figures are worked out in the tests themselves, so a changed envelope,
 * clamp or phase formula shows up as a numeric difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"

namespace hex {
namespace {

TEST(AudioMixerTest, ParametersAreClampedToTheDecibelRangeAndUnknownNamesRefused) {
    AudioMixer mixer;
    float db = 1.0f;
    ASSERT_TRUE(mixer.GetFloat("MasterVol", db));
    EXPECT_EQ(db, 0.0f);
    // Pairs of value set and value read back: -200 is raised to -80, 35 is cut to 20, and NaN
    // lands on the floor of -80. The pair -3.5 has to stay last, because the final gain check
    // relies on it.
    const std::vector<std::pair<float, float>> setAndRead{
        {-80.0f, -80.0f}, {-200.0f, -80.0f}, {35.0f, 20.0f}, {NAN, -80.0f}, {-3.5f, -3.5f}};
    for (auto [set, read] : setAndRead) {
        EXPECT_TRUE(mixer.SetFloat("MasterVol", set));
        ASSERT_TRUE(mixer.GetFloat("MasterVol", db));
        EXPECT_EQ(db, read) << "set " << set;
        EXPECT_FLOAT_EQ(mixer.masterGain(), DbToGain(read));
    }

    Log::Clear();
    EXPECT_FALSE(mixer.SetFloat("mastervol", 0.0f));  // names are case-sensitive
    EXPECT_EQ(Log::Lines().size(), 1u);
    // A value no parameter holds, so the check below shows that a refused read leaves the output
    // argument untouched.
    db = 7.0f;
    EXPECT_FALSE(mixer.GetFloat("MusicVol", db));
    EXPECT_EQ(db, 7.0f);

    mixer.Expose("MusicVol", -10.0f);
    ASSERT_TRUE(mixer.GetFloat("MusicVol", db));
    EXPECT_EQ(db, -10.0f);
    EXPECT_FLOAT_EQ(mixer.masterGain(), DbToGain(-3.5f)) << "only the master scales the output";
}

TEST(AudioMixerTest, DecibelsToGain) {
    // Gain is 10^(dB/20), so -20 dB gives 0.1. The floor is an exception: -80 gives 0 instead of
    // 1e-4, while -79.9 still follows the formula.
    const std::vector<std::pair<float, float>> cases{{0.0f, 1.0f},         {-80.0f, 0.0f},
                                                     {-79.9f, 1.0116e-4f}, {-20.0f, 0.1f},
                                                     {20.0f, 10.0f},       {-6.0206f, 0.5f}};
    for (auto [db, gain] : cases) EXPECT_NEAR(DbToGain(db), gain, gain * 1e-3 + 1e-9) << db;
}

int ZeroCrossings(const std::vector<float>& samples) {
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        // Zero counts as non-negative, so -1, 0, 1 makes one crossing and not two. Starting at
        // index 1 also makes empty and one-sample inputs return 0.
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
    }
    return crossings;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

struct ToneCase {
    Tone tone;
    // Average frequency times length, such as 440 Hz * 0.5 s = 220.
    double expectedCycles;
};

TEST(SynthTest, TonesHaveTheirLengthPitchAndPeakAndStartAndEndSilent) {
    const std::vector<ToneCase> cases{
        {{.frequency = 440.0f, .seconds = 0.5f, .amplitude = 0.5f}, 220.0},
        {{.frequency = 880.0f,
          .seconds = 0.1f,
          .amplitude = 0.8f,
          .envelope = {.attack = 0.01f, .decay = 8.0f, .release = 0.02f}},
         88.0},
        // A glide from 300 to 600 Hz averages 450 Hz.
        {{.frequency = 300.0f, .seconds = 0.4f, .amplitude = 0.3f, .endFrequency = 600.0f}, 180.0},
    };
    for (const ToneCase& c : cases) {
        const std::vector<float> s = SineTone(c.tone, kSynthRate);
        ASSERT_EQ(s.size(), static_cast<size_t>(std::lround(c.tone.seconds * kSynthRate)));
        EXPECT_NEAR(s.front(), 0.0f, 1e-6);
        EXPECT_NEAR(s.back(), 0.0f, 1e-6);
        EXPECT_LE(Peak(s), c.tone.amplitude + 1e-6);
        // The lower bound keeps a silent or far too quiet buffer from passing the upper one.
        EXPECT_GT(Peak(s), 0.5f * c.tone.amplitude);
        // A sine crosses zero twice per cycle, hence the halving. The tolerance of two cycles
        // absorbs the ends of the tone.
        EXPECT_NEAR(ZeroCrossings(s) / 2.0, c.expectedCycles, 2.0) << c.tone.frequency;
    }
}

TEST(SynthTest, ASteadyToneFollowsTheSineAndItsEnvelopeForSeconds) {
    const Tone tone{.frequency = 261.63f,
                    .seconds = 3.0f,
                    .amplitude = 0.5f,
                    .envelope = {.attack = 0.05f, .decay = 2.0f, .release = 0.3f}};
    const std::vector<float> s = SineTone(tone, kSynthRate);
    // The time of the last sample, one sample short of the full length, so that the release factor
    // reaches exactly 0 there.
    const double end = static_cast<double>(s.size() - 1) / kSynthRate;
    double worst = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthRate;
        // The smaller of the attack and release ramps, capped at 1, times the decay. At t = 0.025
        // the attack gives 0.5 and the decay 0.951, so the gain is about 0.476.
        const double gain =
            std::clamp(std::min({1.0, t / 0.05, (end - t) / 0.3}) * std::exp(-2.0 * t), 0.0, 1.0);
        const double expected =
            0.5 * gain * std::sin(2.0 * std::numbers::pi * static_cast<double>(tone.frequency) * t);
        worst = std::max(worst, std::abs(expected - s[i]));
    }
    EXPECT_LT(worst, 1e-5);
}

TEST(SynthTest, ChordStaysWithinItsAmplitude) {
    const float notes[] = {261.63f, 329.63f, 392.0f};
    const std::vector<float> s = Chord(notes, 1.0f, 0.6f);
    EXPECT_EQ(s.size(), static_cast<size_t>(kSynthRate));
    EXPECT_LE(Peak(s), 0.6f + 1e-6);
    EXPECT_GT(Peak(s), 0.3f);
    EXPECT_NEAR(s.back(), 0.0f, 1e-6);
}

TEST(SynthTest, NoisePopsRepeatPerSeedAndDieAway) {
    const Noise pop{.seconds = 0.1f, .amplitude = 0.7f, .brightness = 0.8f, .seed = 5};
    const std::vector<float> a = NoisePop(pop);
    EXPECT_EQ(a, NoisePop(pop));
    Noise other = pop;
    other.seed = 6;
    EXPECT_NE(a, NoisePop(other));
    EXPECT_EQ(a.front(), 0.0f);
    EXPECT_EQ(a.back(), 0.0f);
    EXPECT_LE(Peak(a), 0.7f);
    double early = 0.0, late = 0.0;
    for (size_t i = 0; i < a.size(); ++i) (i < a.size() / 2 ? early : late) += a[i] * a[i];
    // Squared samples are summed separately for the two halves, so this demands more than four
    // times the energy in the first half.
    EXPECT_GT(early, 4.0 * late);
}

TEST(SynthTest, MixIntoGrowsAndAddsAtTheOffset) {
    std::vector<float> track = Silence(0.001f, 1000);  // one sample
    const std::vector<float> part{1.0f, 2.0f};
    // Offset 0.002 s at 1000 Hz is index 2, so the track grows from one sample to four, with
    // silence in the gap at index 1.
    MixInto(track, part, 0.002f, 0.5f, 1000);
    EXPECT_EQ(track, (std::vector<float>{0.0f, 0.0f, 0.5f, 1.0f}));
    // The part now fits inside the track: it is added to the samples there and the length stays 4.
    MixInto(track, part, 0.0f, 1.0f, 1000);
    EXPECT_EQ(track, (std::vector<float>{1.0f, 2.0f, 0.5f, 1.0f}));
    Append(track, part);
    EXPECT_EQ(track.size(), 6u);
}

}  // namespace
}  // namespace hex
