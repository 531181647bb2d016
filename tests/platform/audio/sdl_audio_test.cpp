/*
 * Runs the SDL audio backend against SDL's disk driver, which writes samples to a file instead of
 * playing them, and against driver settings that cannot open. SDL takes these settings from
 * environment variables, so a test sets them before it starts the device, and the fixture puts
 * them back afterwards. The successful case closes the device and compares the file with the clip
 * sample by sample. The failing cases check for a single log line and for sources that still
 * finish as the engine steps.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "platform/backends/sdl/sdl_audio.h"
#include "platform/core/log.h"
#include "support/scratch_dir.h"

namespace hex {
namespace {

using audio_test::MakeSource;
using audio_test::RampClip;

// Sets the SDL audio variables for one test and restores the run's defaults after.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::ScratchDirPath("hexland-sdl-audio");
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // Environment variables belong to the whole process, so a value left behind would reach
        // the tests that run later.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        std::filesystem::remove_all(dir_);
    }
    // Call this before StartSdlAudio, as the driver is chosen when audio starts. The short delay
    // keeps the disk driver from pacing its writes at playback speed.
    static void UseDriver(const char* driver, const std::string& file) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    std::filesystem::path dir_;
};

std::vector<float> ReadFloats(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The division drops an incomplete float at the end, and a file that cannot be opened gives an
    // empty vector.
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

TEST_F(SdlAudioTest, TheDiskDriverReceivesTheSamplesOfAPlayedClip) {
    const std::string file = (dir_ / "out.raw").string();
    UseDriver("disk", file);
    Engine engine;
    engine.Install<AudioMixer>();
    Audio& audio = engine.Install<Audio>(engine);
    ASSERT_TRUE(StartSdlAudio(audio));
    // The clip is made at the device's own rate, so no resampling alters the values compared
    // below.
    const int rate = audio.device()->frequency();
    const int channels = audio.device()->channels();

    constexpr int kSamples = 3000;
    AudioSource& source = MakeSource(engine, "confirm", RampClip(kSamples, rate));
    source.Play();
    // Waits for the audio thread to play the clip out; the limit only keeps a
    // broken device from hanging the run.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (source.isPlaying() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(source.isPlaying()) << "the device never played the clip";
    audio.SetDevice(nullptr);  // closes the device and its file

    const std::vector<float> written = ReadFloats(file);
    // Skips the silence written before the clip began. This finds the true start because the
    // ramp's first value is 1/3000 and not 0.
    size_t first = 0;
    while (first < written.size() && written[first] == 0.0f) ++first;
    // Guards the indexing in the loop below, which would otherwise read past the end of a short
    // file.
    ASSERT_LE(first + static_cast<size_t>(kSamples * channels), written.size())
        << "the file holds " << written.size() << " samples";
    // The clip must begin on a frame boundary. In stereo, an odd index would mean that the first
    // channel missed its first sample.
    ASSERT_EQ(first % static_cast<size_t>(channels), 0u);
    int mismatches = 0;
    for (int i = 0; i < kSamples; ++i) {
        const float expected = static_cast<float>(i + 1) / kSamples;
        for (int c = 0; c < channels; ++c) {
            // Channels are interleaved: in stereo, sample 2 of channel 1 is at first + 5.
            const float got = written[first + static_cast<size_t>(i * channels + c)];
            // The counter moves only on a real mismatch, since && stops early. Every mismatch is
            // counted but only the first five are printed.
            if (std::abs(got - expected) > 1e-6f && mismatches++ < 5) {
                ADD_FAILURE() << "sample " << i << " channel " << c << ": " << got << " instead of "
                              << expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    const size_t after = first + static_cast<size_t>(kSamples * channels);
    EXPECT_TRUE(std::all_of(written.begin() + static_cast<long>(after), written.end(), [](float v) {
        return v == 0.0f;
    })) << "silence after the clip";
}

struct FailingDriver {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* driver;
    const char* file;  // relative to the test folder; a missing folder cannot be written
};

class SdlAudioSilentTest : public SdlAudioTest,
                           public ::testing::WithParamInterface<FailingDriver> {};

TEST_P(SdlAudioSilentTest, WithoutADeviceTheGameRunsSilentAfterOneLogLine) {
    UseDriver(GetParam().driver, (dir_ / GetParam().file).string());
    Engine engine;
    engine.Install<AudioMixer>();
    Audio& audio = engine.Install<Audio>(engine);
    // Cleared after the installs, so the count below covers only what starting the audio logs.
    Log::Clear();
    EXPECT_FALSE(StartSdlAudio(audio));
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_NE(Log::Lines()[0].find("running silent"), std::string::npos) << Log::Lines()[0];
    EXPECT_EQ(audio.device(), nullptr);

    // Sources still play out in frame time, as when headless.
    AudioSource& source = MakeSource(engine, "confirm", RampClip(4800, 48000));
    source.Play();
    // The clip lasts 4800 / 48000 = 0.1 s and four frames cover 0.133 s, so it ends with no device
    // pulling samples.
    for (int i = 0; i < 4; ++i) engine.Step(1.0 / 30);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(Log::Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, SdlAudioSilentTest,
    ::testing::Values(FailingDriver{"UnknownDriver", "no_such_driver", "out.raw"},
                      FailingDriver{"DiskWithoutAFolder", "disk", "missing/folder/out.raw"}),
    [](const ::testing::TestParamInfo<FailingDriver>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace hex
