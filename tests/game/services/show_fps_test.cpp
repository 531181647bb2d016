#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/show_fps.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// Runs a counter for a number of 30 fps frames at a time scale; the text shown.
std::string Shown(float timeScale, int frames) {
    Engine engine;
    Text& text = engine.scene().CreateObject("fps").AddComponent<Text>();
    ShowFPS& fps = engine.scene().CreateObject("counter").AddComponent<ShowFPS>();
    fps.fpsText = Ref<Text>(&text);
    engine.time().timeScale = timeScale;
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    return text.text;
}

TEST(ShowFPSTest, StartsTenTimesHighThenFollowsTheSmoothedFrameTime) {
    EXPECT_EQ(Shown(1.0f, 1), "FPS : 300");
    EXPECT_EQ(Shown(1.0f, 2), "FPS : 158");  // 1 / (1/300 + (1/30 - 1/300) * 0.1)
}

TEST(ShowFPSTest, SettlesOnTheFrameRateOfScaledTime) {
    const struct {
        float timeScale;
        float rate;
    } cases[] = {{1.0f, 30.0f}, {0.5f, 60.0f}, {2.0f, 15.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeScale);
        const std::string shown = Shown(c.timeScale, 300);
        ASSERT_EQ(shown.rfind("FPS : ", 0), 0u) << shown;
        // The 32-bit average settles a hair short of the frame time; the
        // figure is the rate all the same.
        EXPECT_EQ(std::stof(shown.substr(6)), c.rate) << shown;
    }
}

}  // namespace
}  // namespace hex
