/*
 * Drives the Analytics component through an engine and a small scene, and checks what reaches the
 * client's event list. SetUp installs the client before loading the scene whose builder adds the
 * Analytics object, then steps one frame; the tests reload that scene or call the level methods
 * and read the events back. The instance is static and outlives each test's engine, so it is
 * cleared both before and after a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/services/analytics.h"
#include "platform/services/analytics_client.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Analytics::instance.Clear();
        engine.Install<AnalyticsClient>();
        engine.RegisterScene("game", [](Scene& scene) {
            scene.CreateObject("Analytics").AddComponent<Analytics>();
        });
        engine.LoadScene("game");
        engine.Step(kFrame);
    }
    void TearDown() override { Analytics::instance.Clear(); }
    int Count(const std::string& event) {
        int n = 0;
        for (const AnalyticsEvent& e : client().events()) n += e.event == event;
        return n;
    }
    AnalyticsClient& client() { return engine.Get<AnalyticsClient>(); }
    Engine engine;
};

TEST_F(AnalyticsTest, TheFirstObjectSurvivesReloadsAndInitialisesTheClientOnce) {
    Analytics* first = Analytics::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(client().initialized());
    // Each reload runs the scene builder again and so creates another object; one live root after
    // two frames shows that the newcomer is gone.
    for (int reload = 0; reload < 2; ++reload) {
        engine.RequestSceneLoad("game");
        engine.Step(kFrame);
        engine.Step(kFrame);
        EXPECT_EQ(Analytics::instance.get(), first);
        int live = 0;
        for (GameObject* root : engine.scene().roots()) live += root->name == "Analytics";
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(Count("initialize"), 1);
}

TEST_F(AnalyticsTest, LevelsBecomeProgressionEvents) {
    engine.RequestSceneLoad("game");
    engine.Step(kFrame);
    Analytics& analytics = *Analytics::instance.get();
    analytics.GameStartLevel(0);
    analytics.GameEndLevel(0, 0);
    analytics.GameRetryLevel(12);
    const auto& events = client().events();
    // The three level calls fill indices 1 to 3, after the single entry left by start-up.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].status, ProgressionStatus::Start);
    EXPECT_EQ(events[1].progression, "Level0");
    // The optional keeps "no score" apart from a score of 0, which the end event below still
    // carries.
    EXPECT_FALSE(events[1].score.has_value());
    EXPECT_EQ(events[2].status, ProgressionStatus::Complete);
    EXPECT_EQ(events[2].progression, "Level0");
    EXPECT_EQ(events[2].score, 0);
    EXPECT_EQ(events[3].status, ProgressionStatus::Fail);
    EXPECT_EQ(events[3].progression, "Level12");
}

}  // namespace
}  // namespace hex
