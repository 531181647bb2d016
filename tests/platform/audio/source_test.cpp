/*
 * Exercises audio sources without a sound device, moving playback on in two ways: engine steps
 * advance it by frame time, and MixMono pulls output samples directly. The clips are ramps in
 * which sample i of n holds (i + 1) / n, so an output value reveals the position it was read from.
 * Each test installs the mixer and then the audio service before it makes a source. From there the
 * tests follow a source through starting, jumping, copying, refusal, clip changes and teardown,
 * and check the service's play records and playing count along the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_test_support.h"
#include "platform/core/log.h"

namespace hex {
namespace {

using audio_test::MakeSource;
using audio_test::MixMono;
using audio_test::RampClip;

// With the rate below, one frame is 48000 / 30 = 1600 samples.
constexpr double kFrame = 1.0 / 30.0;
constexpr int kRate = 48000;

// Notes, in every per-frame call, whether the source is playing and where.
class Probe : public Component {
public:
    // Must be set before the first engine step, because Update uses it unchecked.
    AudioSource* source = nullptr;
    std::vector<bool> playing;
    std::vector<int> positions;
    void Update() override {
        playing.push_back(source->isPlaying());
        positions.push_back(source->timeSamples());
    }
};

struct FrameCase {
    float pitch;
    float timeScale;
    // Its length also decides how many frames the test steps.
    std::vector<bool> playingSeen;  // by the per-frame calls of frames 1, 2, ...
};

class HeadlessAdvanceTest : public ::testing::TestWithParam<FrameCase> {};

// A clip of 0.1 s lasts three frames of 1/30 s in real time, whatever the time
// scale; the frame in which it ends already sees it stopped.
TEST_P(HeadlessAdvanceTest, PositionsFollowRealFrameTimeTimesPitch) {
    const FrameCase& c = GetParam();
    Engine engine;
    engine.Install<AudioMixer>();
    engine.Install<Audio>(engine);
    engine.time().timeScale = c.timeScale;
    AudioSource& source = MakeSource(engine, "s", RampClip(kRate / 10, kRate));
    Probe& probe = source.gameObject().AddComponent<Probe>();
    probe.source = &source;
    // Set before Play, because a negative pitch makes playback start at the last sample.
    source.SetPitch(c.pitch);
    source.Play();
    for (size_t i = 0; i < c.playingSeen.size(); ++i) engine.Step(kFrame);
    EXPECT_EQ(probe.playing, c.playingSeen);
    // One frame of float seconds is a fraction of a sample off a whole number.
    if (c.pitch == 1.0f) {
        // Playback has already moved by one frame, to about sample 1600, when the first per-frame
        // call looks.
        EXPECT_NEAR(probe.positions.front(), kRate / 30, 1);
    } else if (c.pitch == -1.0f) {
        // Backwards from the last sample, 4799, one frame leads to about 3199.
        EXPECT_NEAR(probe.positions.front(), kRate / 10 - 1 - kRate / 30, 1);
    }
}

// The clip lasts 3 / |pitch| frames. At pitch 2 that is 1.5, so the second frame sees it stopped;
// at 0.5 it is six, so the sixth does. The last case slows the time scale to 0.25 and expects the
// same frames as normal speed.
INSTANTIATE_TEST_SUITE_P(Cases, HeadlessAdvanceTest,
                         ::testing::Values(FrameCase{1.0f, 1.0f, {true, true, false, false}},
                                           FrameCase{-1.0f, 1.0f, {true, true, false}},
                                           FrameCase{2.0f, 1.0f, {true, false}},
                                           FrameCase{
                                               0.5f, 1.0f, {true, true, true, true, true, false}},
                                           FrameCase{1.0f, 0.25f, {true, true, false}}));

// Starts its source in its first per-frame call and notes the position in each.
class LateStarter : public Component {
public:
    AudioSource* source = nullptr;
    std::vector<int> positions;
    void Update() override {
        // An empty list marks the first call. The position is noted straight after Play, so the
        // first entry shows where playback starts.
        if (positions.empty()) source->Play();
        positions.push_back(source->timeSamples());
    }
};

TEST(AudioSourceTest, ASourceStartedDuringAFrameStartsAtThatFramesTime) {
    Engine engine;
    engine.Install<AudioMixer>();
    engine.Install<Audio>(engine);
    AudioSource& source = MakeSource(engine, "s", RampClip(kRate, kRate));
    LateStarter& starter = source.gameObject().AddComponent<LateStarter>();
    starter.source = &source;
    for (int i = 0; i < 3; ++i) engine.Step(kFrame);
    // The frame in which Play is called adds nothing to the position; the next two add 1600
    // samples each. An advance applied late in the starting frame would make the second entry
    // 3200.
    EXPECT_EQ(starter.positions, (std::vector<int>{0, kRate / 30, 2 * kRate / 30}));
}

TEST(AudioSourceTest, EveryPlayIsRecordedWithFrameNameAndPitch) {
    Engine engine;
    engine.Install<AudioMixer>();
    Audio& audio = engine.Install<Audio>(engine);
    AudioSource& confirm = MakeSource(engine, "confirm", RampClip(100, kRate));
    AudioSource& pop = MakeSource(engine, "pop", RampClip(100, kRate));
    confirm.Play();
    engine.Step(kFrame);
    pop.SetPitch(1.5f);
    pop.Play();
    // Restarting a source that is already playing counts as a play of its own, so frame 1 gets two
    // records.
    pop.Play();
    engine.Step(kFrame);
    confirm.SetPitch(-1.0f);
    confirm.Play();

    // Takes the records out of the service, which is why its list is empty at the end of the test.
    // The frame number starts at 0 and rises with each step.
    const std::vector<PlayRecord> plays = audio.TakePlays();
    ASSERT_EQ(plays.size(), 4u);
    const std::vector<std::tuple<int64_t, std::string, float>> expected{
        {0, "confirm", 1.0f}, {1, "pop", 1.5f}, {1, "pop", 1.5f}, {2, "confirm", -1.0f}};
    for (size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(
            std::tie(plays[i].frame, plays[i].source, plays[i].pitch),
            std::tie(std::get<0>(expected[i]), std::get<1>(expected[i]), std::get<2>(expected[i])));
    }
    EXPECT_TRUE(audio.plays().empty());
}

TEST(AudioSourceTest, ACopyHasTheSettingsButNotThePlaybackAndPlaysOnItsOwn) {
    Engine engine;
    engine.Install<AudioMixer>();
    Audio& audio = engine.Install<Audio>(engine);
    GameObject& manager = engine.scene().CreateObject("manager");
    AudioSource& original = MakeSource(engine, "pop", RampClip(8, 8000));
    original.SetPitch(-1.0f);
    original.SetVolume(0.5f);
    original.SetLoop(true);
    // The original is playing when it is copied, so playback state carried into the copy would be
    // noticed below.
    original.Play();

    GameObject& copyObject =
        engine.scene().Instantiate(original.gameObject(), &manager.transform());
    AudioSource* copy = copyObject.GetComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clip(), original.clip());
    EXPECT_EQ(copy->pitch(), -1.0f);
    EXPECT_EQ(copy->volume(), 0.5f);
    EXPECT_TRUE(copy->loop());
    EXPECT_FALSE(copy->isPlaying());

    // The original plays backwards from the end; the copy is started half way.
    copy->SetLoop(false);
    // Sample 3 at pitch -1 yields 4/8, 3/8, 2/8 and 1/8, so the copy ends after exactly the four
    // samples mixed. It would wrap round instead if its loop setting were still on.
    copy->SetTimeSamples(3);
    copy->Play();
    EXPECT_EQ(audio.playingCount(), 2);
    const std::vector<float> out = MixMono(audio, 4, 8000);
    for (int i = 0; i < 4; ++i) {
        // The original reads 8/8, 7/8 and so on. Both sources have volume 0.5, so the first mixed
        // sample is 0.5 + 0.25 = 0.75.
        const float fromOriginal = 0.5f * static_cast<float>(8 - i) / 8;
        const float fromCopy = 0.5f * static_cast<float>(4 - i) / 8;
        EXPECT_NEAR(out[static_cast<size_t>(i)], fromOriginal + fromCopy, 1e-6) << i;
    }
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_TRUE(original.isPlaying());
    // The latest record is the copy's, and it carries the same name as the original's.
    EXPECT_EQ(audio.plays().back().source, "pop");
}

TEST(AudioSourceTest, PositionChangesAreCuesWhenStoppedAndJumpsWhenPlaying) {
    Engine engine;
    engine.Install<AudioMixer>();
    Audio& audio = engine.Install<Audio>(engine);
    AudioSource& source = MakeSource(engine, "s", RampClip(8, 8000));
    source.SetTimeSamples(6);
    EXPECT_EQ(source.timeSamples(), 6);
    source.Play();
    // Sample 6 of the eight holds 7/8, which shows that Play began at the cue and not at 0.
    EXPECT_NEAR(MixMono(audio, 1, 8000)[0], 7.0f / 8, 1e-6);
    source.SetTimeSamples(2);  // a jump while playing
    // Without the jump the next sample would have been 8/8.
    EXPECT_NEAR(MixMono(audio, 1, 8000)[0], 3.0f / 8, 1e-6);
    // Playing a playing source starts it again from its start.
    source.Play();
    EXPECT_NEAR(MixMono(audio, 1, 8000)[0], 1.0f / 8, 1e-6);
    source.Stop();
    EXPECT_EQ(source.timeSamples(), 0);
    source.Play();  // the stop forgot the old position
    EXPECT_NEAR(MixMono(audio, 1, 8000)[0], 1.0f / 8, 1e-6);
}

TEST(AudioSourceTest, RefusedRequestsLogOneLineAndChangeNothing) {
    Engine engine;
    engine.Install<AudioMixer>();
    Audio& audio = engine.Install<Audio>(engine);
    AudioSource& source = MakeSource(engine, "s", RampClip(8, 8000));
    // A cue other than 0, so that a refused request which reset the position would be noticed.
    source.SetTimeSamples(4);
    Log::Clear();
    source.SetTimeSamples(8);  // past the last sample
    source.SetTimeSamples(-1);
    source.SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Log::Lines().size(), 3u);
    EXPECT_EQ(source.timeSamples(), 4);
    EXPECT_EQ(source.pitch(), 1.0f);

    // Two different reasons to refuse a play: a source without a clip, and a source on an inactive
    // object. Both are set up before the log is cleared, so only the Play calls are counted.
    AudioSource& silent = MakeSource(engine, "silent", nullptr);
    source.gameObject().SetActive(false);
    Log::Clear();
    silent.Play();
    source.Play();
    EXPECT_EQ(Log::Lines().size(), 2u);
    EXPECT_EQ(audio.playingCount(), 0);
    EXPECT_TRUE(audio.plays().empty());
}

TEST(AudioSourceTest, ReplacingTheClipStopsItAndLaterPlaysUseTheNewOne) {
    Engine engine;
    engine.Install<AudioMixer>();
    Audio& audio = engine.Install<Audio>(engine);
    AudioSource& source = MakeSource(engine, "s", RampClip(8, 8000));
    source.Play();
    source.SetClip(RampClip(2, 8000, "short"));
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    const std::vector<float> out = MixMono(audio, 3, 8000);
    // The two-sample ramp gives 0.5 and 1.0, and the third sample is silence because the clip has
    // ended.
    EXPECT_EQ(out, (std::vector<float>{0.5f, 1.0f, 0.0f}));
}

TEST(AudioSourceTest, PlayOnAwakeStartsAtEveryActivation) {
    Engine engine;
    engine.Install<AudioMixer>();
    Audio& audio = engine.Install<Audio>(engine);
    GameObject& music = engine.scene().CreateTemplate("music");
    AudioSource& authored = music.AddComponent<AudioSource>();
    authored.SetClip(RampClip(kRate, kRate, "calm"));
    authored.SetLoop(true);
    authored.SetPlayOnAwake(true);
    EXPECT_TRUE(audio.plays().empty()) << "a template never plays";

    // Instantiating the template makes a live, active object, so this is the first activation and
    // the first recorded play. Switching the object off and on again below gives the second.
    GameObject& live = engine.scene().Instantiate(music);
    AudioSource& source = *live.GetComponent<AudioSource>();
    EXPECT_TRUE(source.isPlaying());
    live.SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    live.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(audio.plays().size(), 2u);
}

TEST(AudioSourceTest, ASceneUnloadAndTheServiceGoingFirstLeaveNoDanglingSource) {
    // Held by pointer so that the test can destroy the engine itself at a chosen moment.
    auto engine = std::make_unique<Engine>();
    engine->Install<AudioMixer>();
    Audio& audio = engine->Install<Audio>(*engine);
    MakeSource(*engine, "s", RampClip(8, 8000)).Play();
    engine->scene().Unload();
    EXPECT_EQ(audio.playingCount(), 0);
    // Still playing when the engine goes, so teardown has to cope with a source the service knows
    // about. Nothing is asserted after that: a dangling pointer would show as a crash or a memory
    // checker's report.
    MakeSource(*engine, "t", RampClip(8, 8000)).Play();
    engine.reset();  // sources and service torn down together
}

}  // namespace
}  // namespace hex
