/*
 * Exercises the manager's frame-rate cap, haptic presets and their throttle, delayed scene loads
 * and slow motion, with the engine stepped at 30 frames a second. Each test first calls Start,
 * which installs the store and the haptics before it loads the scene that creates the manager.
 * Results are read from outside: the haptics' play record, the engine's load count and clock, and
 * the log. Scaled and real time differ during slow motion, so the tests also pin down which of the
 * two a delay follows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/services/game_manager.h"
#include "platform/core/log.h"
#include "platform/services/haptics.h"
#include "platform/store/memory_backend.h"
#include "platform/store/store.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;

class GameManagerTest : public ::testing::Test {
protected:
    // The saved values become the store's initial contents and must be given here, before the
    // manager exists. The log is cleared last, so Logged sees only lines caused by the test
    // itself.
    void Start(std::map<std::string, StoreValue> saved = {}) {
        engine.Install<Store>(engine, std::make_unique<MemoryStoreBackend>(std::move(saved)));
        engine.Install<Haptics>(engine);
        engine.RegisterScene("game", [](Scene& scene) {
            scene.CreateObject("GameManager").AddComponent<GameManager>().vibrationDelay = 0.2f;
        });
        engine.LoadScene("game");
        Log::Clear();
    }
    // Dereferences the instance unchecked, so it may be used only after Start.
    GameManager& manager() { return *GameManager::instance.get(); }
    size_t played() { return engine.Get<Haptics>().played().size(); }
    bool Logged(const std::string& line) {
        const auto& lines = Log::Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    Engine engine;
};

TEST_F(GameManagerTest, CapsTheFrameRateWhenCreated) {
    Start();
    EXPECT_EQ(engine.time().targetFrameRate, 30);
}

TEST_F(GameManagerTest, EveryVibrationPlaysItsOwnPreset) {
    Start();
    const std::vector<std::pair<void (GameManager::*)(), HapticPreset>> presets = {
        {&GameManager::VibrateSelection, HapticPreset::Selection},
        {&GameManager::VibrateSucess, HapticPreset::Success},
        {&GameManager::VibrateWarning, HapticPreset::Warning},
        {&GameManager::VibrateFailure, HapticPreset::Failure},
        {&GameManager::VibrateLight, HapticPreset::LightImpact},
        {&GameManager::VibrateMedium, HapticPreset::MediumImpact},
        {&GameManager::VibrateHeavy, HapticPreset::HeavyImpact},
        {&GameManager::VibrateRigid, HapticPreset::RigidImpact},
        {&GameManager::VibrateSoftImpact, HapticPreset::SoftImpact},
    };
    for (const auto& [vibrate, preset] : presets) {
        (manager().*vibrate)();
        ASSERT_FALSE(engine.Get<Haptics>().played().empty());
        EXPECT_EQ(engine.Get<Haptics>().played().back().preset, preset);
        // Eight frames are about 0.27 s against a delay of 0.2 s; without this pause the next
        // preset would be dropped.
        for (int i = 0; i < 8; ++i) engine.Step(kFrame);  // past the window
    }
    // The total catches an extra play that back() alone would not show.
    EXPECT_EQ(played(), presets.size());
}

struct ThrottleCase {
    const char* what;
    int vibration;                // the saved setting
    std::vector<int> requestsAt;  // frames at which a preset is asked for
    // For requests at 0, 3 and 8 the first window ends around frame 6, so 8 plays and the count is
    // 2. If frame 3 restarted the window it would last until about 9, and the count would be 1.
    size_t plays;
};

class VibrationThrottle : public GameManagerTest,
                          public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(VibrationThrottle, PlaysAtMostOnePresetPerWindow) {
    const ThrottleCase& c = GetParam();
    Start({{"vibration", c.vibration}});
    // The latest request bounds the loop, so a case needs at least one entry: for an empty list
    // max_element returns end(), which must not be dereferenced.
    const int last = *std::max_element(c.requestsAt.begin(), c.requestsAt.end());
    for (int frame = 0; frame <= last; ++frame) {
        // Every entry is compared with the frame, so a frame listed twice, as in {0, 0}, makes two
        // requests before the engine steps.
        for (int at : c.requestsAt) {
            if (at != frame) continue;
            manager().VibrateMedium();
            // Also a request that plays nothing keeps a window scheduled.
            EXPECT_TRUE(manager().IsInvoking("AllowVibration"));
        }
        engine.Step(kFrame);
    }
    EXPECT_EQ(played(), c.plays) << c.what;
}

// A window lasts 0.2 s (six frames) from the request that opened it.
INSTANTIATE_TEST_SUITE_P(
    Requests, VibrationThrottle,
    ::testing::Values(ThrottleCase{"two in one frame", 1, {0, 0}, 1},
                      ThrottleCase{"inside the window", 1, {0, 3}, 1},
                      ThrottleCase{"after the window", 1, {0, 9}, 2},
                      // The dropped request at frame 3 does not extend the window.
                      ThrottleCase{"dropped ones do not extend", 1, {0, 3, 8}, 2},
                      ThrottleCase{"switched off", 0, {0, 9}, 0},
                      ThrottleCase{"only exactly 1 is on", 2, {0, 9}, 0}));

TEST_F(GameManagerTest, ARestartDuringSlowMotionWaitsScaledTimeThenTimeIsNormalAgain) {
    Start();
    // Five seconds of slow motion outlast the restart delay, so the reload falls in the middle of
    // it.
    manager().PlaySlowMotion(5.0f, 0.5f);
    const int loads = engine.sceneLoads();
    const double start = engine.time().unscaledTime;
    manager().RestartLevel(0.1f);
    while (engine.sceneLoads() == loads) {
        // Gives up after one real second, so a restart that never comes fails the test instead of
        // hanging it.
        ASSERT_LT(engine.time().unscaledTime - start, 1.0);
        engine.Step(kFrame);
    }
    // 0.1 s of game time at half speed is 0.2 s of real time.
    EXPECT_GE(engine.time().unscaledTime - start, 0.2 - 1e-6);
    // A load can only show up on a frame step, hence up to one frame of lateness; the 1e-6 in the
    // lower bound absorbs rounding in the summed clock.
    EXPECT_LT(engine.time().unscaledTime - start, 0.2 + kFrame);
    // The slow motion ended with the old scene; the new one runs at normal speed.
    EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 0.02f);
}

TEST_F(GameManagerTest, NextLevelReloadsTheActiveSceneAfterTheDelay) {
    Start();
    const int loads = engine.sceneLoads();
    manager().NextLevel(0.1f);
    // Two frames are 0.067 s, short of the 0.1 s delay, and four are 0.133 s, past it. The third
    // frame lies on the boundary, where rounding decides, so nothing is checked there.
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(engine.sceneLoads(), loads);
    for (int i = 0; i < 2; ++i) engine.Step(kFrame);
    EXPECT_EQ(engine.sceneLoads(), loads + 1);
    EXPECT_EQ(engine.activeSceneName(), "game");
}

TEST_F(GameManagerTest, SlowMotionRunsForRealSecondsAndRestoresNormalTime) {
    Start();
    manager().PlaySlowMotion(2.0f, 0.25f);
    EXPECT_FLOAT_EQ(engine.time().timeScale, 0.25f);
    // This is 0.02 * 0.25 * 0.25; a single factor of 0.25 would give 0.005.
    EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 0.00125f);
    EXPECT_TRUE(Logged("Slow Start"));
    // 59 frames are 1.97 s of real time, just under the 2 s asked for, and the two frames after
    // the checks pass it. Scaled time has advanced only about 0.49 s by then, so a timer on scaled
    // time would still be running.
    for (int i = 0; i < 59; ++i) engine.Step(kFrame);
    EXPECT_FLOAT_EQ(engine.time().timeScale, 0.25f);
    EXPECT_FALSE(Logged("Slow End"));
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_TRUE(Logged("Slow End"));
    EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 0.02f);
}

}  // namespace
}  // namespace hex
