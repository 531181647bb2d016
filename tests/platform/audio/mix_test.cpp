/*
 * Plays a short rising clip through Audio::Mix and compares the output buffer with computed
 * values, frame by frame. As every ramp sample differs, an output value shows which clip position
 * was read and at what gain. Each test builds its own Engine, starts its sources and calls Mix
 * directly without stepping a frame, so what is checked is the effect of the Mix call itself. The
 * buffers are filled beforehand with a value the mixer would not produce, which exposes frames
 * left unwritten.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio_test_support.h"
#include "platform/core/log.h"

namespace hex {
namespace {

using audio_test::MakeSource;
using audio_test::MixMono;
using audio_test::RampClip;

// Most clips here use this rate for output as well, so at pitch 1 one output frame advances
// exactly one sample.
constexpr int kRate = 8000;
// Eight samples give steps of 1/8, which a float holds exactly, and the last sample is full scale.
constexpr int kRampLength = 8;

// The ramp's value at a (fractional) position, read the way the mixer reads it:
// linear between neighbours, holding the last sample past the end.
float RampAt(double position) {
    // Position 2.5 gives 3.5 / 8 = 0.4375, halfway between samples 2 and 3. Position 7.5 is held
    // at 7 and gives 1.
    return static_cast<float>((std::min(position, kRampLength - 1.0) + 1.0) / kRampLength);
}

// Each frame moves the position by pitch * clipRate / kRate, so a pitch of 0.5 and a clip at half
// the rate both step by 0.5.
struct PitchCase {
    const char* name;
    float pitch;
    int clipRate;
    int cue;                        // SetTimeSamples before Play; -1: none
    std::vector<double> positions;  // the clip positions heard, frame by frame
};

class MixPitchTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(MixPitchTest, PlaysTheClipAtItsRateAndDirectionThenStops) {
    const PitchCase& c = GetParam();
    Engine engine;
    engine.Install<AudioMixer>();
    Audio& audio = engine.Install<Audio>(engine);
    AudioSource& source = MakeSource(engine, "s", RampClip(kRampLength, c.clipRate));
    source.SetPitch(c.pitch);
    // Without a cue the position is left alone, which lets a backward case check that Play itself
    // starts at the last sample.
    if (c.cue >= 0) source.SetTimeSamples(c.cue);
    source.Play();

    // Four frames more than the clip lasts, so its end falls inside a single Mix call and the rest
    // of that buffer can be checked.
    const int frames = static_cast<int>(c.positions.size()) + 4;
    const std::vector<float> out = MixMono(audio, frames, kRate);
    for (size_t i = 0; i < c.positions.size(); ++i) {
        EXPECT_NEAR(out[i], RampAt(c.positions[i]), 1e-6) << "frame " << i;
    }
    // The quietest ramp sample is 0.125, so an exact zero here cannot be a sample of the clip.
    for (size_t i = c.positions.size(); i < out.size(); ++i) {
        EXPECT_EQ(out[i], 0.0f) << "frame " << i << " after the clip ended";
    }
    // Reaching either end stops the source within Mix and puts its position back to 0, for
    // backward play too.
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.timeSamples(), 0);
}

// The lists end where the next step would leave the clip: at double speed 6 is followed by 8, and
// backward 1 is followed by -1. At half speed 7.5 is still inside and holds the last sample, which
// makes 16 frames.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixPitchTest,
    ::testing::Values(
        PitchCase{"Forward", 1.0f, kRate, -1, {0, 1, 2, 3, 4, 5, 6, 7}},
        PitchCase{
            "BackwardFromTheLastSample", -1.0f, kRate, kRampLength - 1, {7, 6, 5, 4, 3, 2, 1, 0}},
        PitchCase{"BackwardStartsAtTheEndUncued", -1.0f, kRate, -1, {7, 6, 5, 4, 3, 2, 1, 0}},
        PitchCase{"BackwardFromTheMiddle", -1.0f, kRate, 3, {3, 2, 1, 0}},
        PitchCase{"DoubleSpeed", 2.0f, kRate, -1, {0, 2, 4, 6}},
        PitchCase{"DoubleSpeedBackward", -2.0f, kRate, kRampLength - 1, {7, 5, 3, 1}},
        PitchCase{"HalfSpeedInterpolates",
                  0.5f,
                  kRate,
                  -1,
                  {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5}},
        PitchCase{"ClipAtHalfTheOutputRate",
                  1.0f,
                  kRate / 2,
                  -1,
                  {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5}},
        PitchCase{"CuedForward", 1.0f, kRate, 5, {5, 6, 7}}),
    [](const ::testing::TestParamInfo<PitchCase>& param) { return std::string(param.param.name); });

// Three clip lengths in one call make 24 frames and cross the loop point twice in each direction.
TEST(MixTest, LoopingWrapsInBothDirectionsAndKeepsPlaying) {
    for (float pitch : {1.0f, -1.0f}) {
        Engine engine;
        engine.Install<AudioMixer>();
        Audio& audio = engine.Install<Audio>(engine);
        AudioSource& source = MakeSource(engine, "loop", RampClip(kRampLength, kRate));
        source.SetLoop(true);
        source.SetPitch(pitch);
        source.Play();
        const std::vector<float> out = MixMono(audio, 3 * kRampLength, kRate);
        for (int i = 0; i < 3 * kRampLength; ++i) {
            // Backward, frames 0 to 7 read samples 7 down to 0, and frame 8 is at sample 7 again.
            const int expected = pitch > 0 ? i % kRampLength : kRampLength - 1 - i % kRampLength;
            EXPECT_NEAR(out[static_cast<size_t>(i)], RampAt(expected), 1e-6)
                << "pitch " << pitch << " frame " << i;
        }
        EXPECT_TRUE(source.isPlaying());
    }
}

struct GainCase {
    float masterDb;
    float volume;
    float expectedGain;
};

class MixGainTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(MixGainTest, MasterVolumeAndSourceVolumeScaleEveryChannel) {
    const GainCase& c = GetParam();
    Engine engine;
    engine.Install<AudioMixer>();
    Audio& audio = engine.Install<Audio>(engine);
    ASSERT_TRUE(engine.Get<AudioMixer>().SetFloat("MasterVol", c.masterDb));
    AudioSource& source = MakeSource(engine, "s", RampClip(kRampLength, kRate));
    source.SetVolume(c.volume);
    source.Play();

    // Mix counts frames, not samples, so 8 stereo frames need 16 floats. They are interleaved:
    // frame i has its channels at 2 * i and 2 * i + 1, and the mono clip must appear in both.
    std::vector<float> out(2 * kRampLength, -99.0f);
    audio.Mix(out.data(), kRampLength, 2, kRate);
    for (int i = 0; i < kRampLength; ++i) {
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_NEAR(out[static_cast<size_t>(2 * i + channel)], c.expectedGain * RampAt(i), 1e-5)
                << "frame " << i << " channel " << channel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MixGainTest,
                         ::testing::Values(GainCase{0.0f, 1.0f, 1.0f},         // passes samples
                                           GainCase{-80.0f, 1.0f, 0.0f},       // silent
                                           GainCase{-120.0f, 1.0f, 0.0f},      // below: silent
                                           GainCase{-6.0206f, 1.0f, 0.5f},     // half
                                           GainCase{0.0f, 0.25f, 0.25f},       // source volume
                                           GainCase{-6.0206f, 0.5f, 0.25f}));  // both

TEST(MixTest, OverlappingSourcesAddAndTheSumIsLimited) {
    Engine engine;
    engine.Install<AudioMixer>();
    Audio& audio = engine.Install<Audio>(engine);
    AudioSource& a = MakeSource(engine, "a", RampClip(kRampLength, kRate));
    AudioSource& b = MakeSource(engine, "b", RampClip(kRampLength, kRate));
    a.Play();
    b.Play();
    const std::vector<float> out = MixMono(audio, kRampLength, kRate);
    for (int i = 0; i < kRampLength; ++i) {
        // The first four frames double to 0.25, 0.5, 0.75 and 1. From the fifth on, as with 2 *
        // 0.625 = 1.25, the sum is held at 1.
        EXPECT_NEAR(out[static_cast<size_t>(i)], std::min(1.0f, 2.0f * RampAt(i)), 1e-6);
    }
}

TEST(MixTest, SourcesThatLeaveTheSceneOrAreSwitchedOffFallSilent) {
    enum class Off { DestroyObject, DisableSource, DeactivateParent, DestroySourceOnly };
    for (Off off :
         {Off::DestroyObject, Off::DisableSource, Off::DeactivateParent, Off::DestroySourceOnly}) {
        Engine engine;
        engine.Install<AudioMixer>();
        Audio& audio = engine.Install<Audio>(engine);
        GameObject& parent = engine.scene().CreateObject("parent");
        GameObject& object = engine.scene().CreateObject("s", &parent.transform());
        AudioSource& source = object.AddComponent<AudioSource>();
        source.SetClip(RampClip(kRampLength, kRate));
        // A looping clip does not end by itself, so a stopped source can only be the result of the
        // switch-off.
        source.SetLoop(true);
        source.Play();
        switch (off) {
            case Off::DestroyObject:
                engine.scene().Destroy(object);
                break;
            case Off::DisableSource:
                source.SetEnabled(false);
                break;
            case Off::DeactivateParent:
                parent.SetActive(false);
                break;
            case Off::DestroySourceOnly:
                engine.scene().DestroyComponent(source);
                break;
        }
        // No frame is stepped after the switch-off, so the very next Mix has to be silent.
        const std::vector<float> out = MixMono(audio, kRampLength, kRate);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }))
            << "case " << static_cast<int>(off);
        // Silence is not enough: the source must also leave the playing count and report itself
        // stopped, even when it is merely disabled or below an inactive parent.
        EXPECT_EQ(audio.playingCount(), 0);
        EXPECT_FALSE(source.isPlaying());
    }
}

// The audio thread may still mix while the engine's services are torn down, in
// any order.
TEST(MixTest, TheMasterVolumeStaysReadableAfterTheMixerIsGone) {
    Engine engine;
    Audio& audio = engine.Install<Audio>(engine);
    {
        // This mixer is a local that ends with the block, before anything is mixed. Its volume is
        // set to silence because losing the setting and playing at full volume would then be heard
        // as 0.125 and 0.25.
        AudioMixer mixer;
        mixer.SetFloat("MasterVol", -80.0f);
        audio.SetMixer(&mixer);
    }
    AudioSource& source = MakeSource(engine, "s", RampClip(kRampLength, kRate));
    source.Play();
    EXPECT_EQ(MixMono(audio, 2, kRate), std::vector<float>(2, 0.0f));
}

TEST(MixTest, MixWithoutSourcesOrWithABadFormatWritesSilenceOrNothing) {
    Engine engine;
    engine.Install<AudioMixer>();
    Audio& audio = engine.Install<Audio>(engine);
    // MixMono fills its buffer with -99, so zeros prove that Mix wrote silence rather than
    // returning early.
    EXPECT_EQ(MixMono(audio, 4, kRate), std::vector<float>(4, 0.0f));
    std::vector<float> untouched(4, 7.0f);
    // With no channels there is nothing to fill, so the buffer must keep its sevens. The null
    // buffer in the next call must be turned away before any write.
    audio.Mix(untouched.data(), 4, 0, kRate);
    audio.Mix(nullptr, 4, 1, kRate);
    EXPECT_EQ(untouched, std::vector<float>(4, 7.0f));
}

}  // namespace
}  // namespace hex
