/*
 * Checks that one GlobalVariables object stays registered across scene loads with its flags
 * intact, and that the slot is free again once that object is destroyed. The first test reloads
 * through the fixture's scene builder, while the second adds components straight to the engine's
 * current scene. The instance is static, so TearDown clears it to keep one test's object out of
 * the next.
 */
#include <gtest/gtest.h>

#include "game/services/global_variables.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;

class GlobalVariablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.RegisterScene("game", [](Scene& scene) {
            // Every load of the scene brings its own copy, flags as authored.
            GlobalVariables& g =
                scene.CreateObject("GlobalVariables").AddComponent<GlobalVariables>();
            g.isContinue = false;
            g.saveLevel = false;
        });
    }
    void TearDown() override { GlobalVariables::instance.Clear(); }
    Engine engine;
};

TEST_F(GlobalVariablesTest, TheFirstSurvivesReloadsAndEveryLaterCopyRemovesItself) {
    engine.LoadScene("game");
    GlobalVariables* first = GlobalVariables::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().persistent());
    // Both flags are set to the opposite of what the builder assigns, so reading true after a
    // reload shows that the first object's values were kept.
    first->isContinue = true;
    first->saveLevel = true;

    for (int reload = 0; reload < 2; ++reload) {
        engine.RequestSceneLoad("game");
        engine.Step(kFrame);
        EXPECT_EQ(GlobalVariables::instance.get(), first);
        EXPECT_TRUE(first->alive());
        EXPECT_TRUE(first->isContinue);
        EXPECT_TRUE(first->saveLevel);
        int live = 0;
        for (GameObject* root : engine.scene().roots()) live += root->name == "GlobalVariables";
        EXPECT_EQ(live, 1);
    }
}

TEST_F(GlobalVariablesTest, ANewOneRegistersOnceTheRegisteredOneIsGone) {
    Scene& scene = engine.scene();
    GlobalVariables& first = scene.CreateObject("a").AddComponent<GlobalVariables>();
    scene.Destroy(first.gameObject());
    // The slot reads null right after Destroy, with no frame step in between, so the next object
    // can register at once.
    EXPECT_EQ(GlobalVariables::instance.get(), nullptr);
    GlobalVariables& second = scene.CreateObject("b").AddComponent<GlobalVariables>();
    EXPECT_TRUE(second.alive());
    EXPECT_EQ(GlobalVariables::instance.get(), &second);
    EXPECT_TRUE(second.gameObject().persistent());
}

}  // namespace
}  // namespace hex
