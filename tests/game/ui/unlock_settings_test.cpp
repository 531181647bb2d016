// The end-of-level unlock count and the new element panel, the land choice
// panel's pop, and the settings panel with its saved toggles.

#include <gtest/gtest.h>

#include <string>

#include "game/model/game_preferences.h"
#include "ui_test_support.h"

namespace hex::testing_uiflow {
namespace {

// One count: the inputs of SetEOLUnlockElementImage and ActivateMoneyUI, then the state expected
// at its end. The fill is the part still covered, 1 - end / 100, so an end of 95 leaves 0.05 and
// 100 leaves 0. Only a case with an element and an end of 100 unlocks.
struct UnlockCase {
    bool hasElement;
    int start;
    int end;
    int reward;
    const char* finalPercentage;
    float finalFill;
    bool unlocks;
};

class UnlockCount : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(UnlockCount, CountsUpAndEndsOnTheContinueButtonOrTheNewElement) {
    const UnlockCase& c = GetParam();
    UiRig rig;
    UIController& ui = rig.ui();
    // The range, the sprite and the reward are handed over before StartEOLUnlockElement, which
    // takes none of them as arguments.
    ui.SetEOLUnlockElementImage(c.hasElement, TileType::Farm, "wheat", c.start, c.end);
    EXPECT_EQ(ui.eolUnlockElementPanel->activeSelf(), c.hasElement);
    ui.endOfAreaWinPanel->SetActive(true);
    ui.ActivateMoneyUI(c.reward);
    ui.StartEOLUnlockElement();

    // The button is hidden while the count runs. It returns at the end only when nothing is
    // unlocked; otherwise the new element panel takes over.
    EXPECT_FALSE(ui.continueButton->gameObject().activeSelf());
    EXPECT_EQ(ui.unlockNewElement->activeSelf(), c.unlocks);  // at once, while counting
    rig.Frames(1);
    // Searching backwards from position 0 can match only at the start, so this tests for a leading
    // plus. The number itself is still changing and is left open.
    EXPECT_EQ(ui.addedMoneyTxt->text.rfind("+", 0), 0u);
    rig.Seconds(0.5);
    EXPECT_EQ(ui.percentageTMPRO->text, c.finalPercentage);
    EXPECT_NEAR(ui.eolUnlockElementFillImage->fillAmount(), c.finalFill, 1e-5f);
    EXPECT_EQ(ui.addedMoneyTxt->text, "+" + std::to_string(c.reward));
    EXPECT_EQ(ui.continueButton->gameObject().activeSelf(), !c.unlocks);

    // The new element panel follows 2 s after the count, 2.5 s after its start.
    rig.Seconds(1.9);
    // By now 1 + 15 + 57 = 73 frames have run, about 2.43 s, just short of the switch. The next
    // 0.2 s adds 6 frames and reaches about 2.63 s, just past it.
    EXPECT_TRUE(ui.endOfAreaWinPanel->activeSelf());
    EXPECT_FALSE(ui.UnlockNewElementPanel->activeSelf());
    rig.Seconds(0.2);
    EXPECT_EQ(ui.UnlockNewElementPanel->activeSelf(), c.unlocks);
    EXPECT_EQ(ui.endOfAreaWinPanel->activeSelf(), !c.unlocks);
    if (c.unlocks) {
        EXPECT_EQ(ui.unlockedElementImages->sprite, "wheat");
    }
}

// The pair ending at 100 and 95 shows that a nearly full count does not unlock. A reward of 0 must
// still read "+0".
INSTANTIATE_TEST_SUITE_P(
    Progress, UnlockCount,
    ::testing::Values(UnlockCase{true, 45, 100, 30, "100%", 0.0f, true},
                      UnlockCase{true, 45, 95, 30, "95%", 0.05f, false},
                      UnlockCase{true, 0, 100, 0, "100%", 0.0f, true},
                      // No element to unlock: the count still runs, from 0 to 0.
                      UnlockCase{false, 45, 100, 20, "0%", 1.0f, false}));

TEST(UnlockCount, ThePercentageCountsThroughTheValuesBetween) {
    UiRig rig;
    UIController& ui = rig.ui();
    ui.SetEOLUnlockElementImage(true, TileType::Farm, "wheat", 20, 70);
    ui.StartEOLUnlockElement();
    // No frame has run yet, so the starting fill, 1 - 20 / 100, has to be set by the calls
    // themselves.
    EXPECT_NEAR(ui.eolUnlockElementFillImage->fillAmount(), 0.8f, 1e-5f);
    rig.Seconds(0.2);
    // stoi stops at the percent sign, so the label's text can be read as a number.
    const int midway = std::stoi(ui.percentageTMPRO->text);
    EXPECT_GT(midway, 20);
    EXPECT_LT(midway, 70);
    // The label is read as a whole percent while the fill may lie between two, a difference of up
    // to 0.01; the tolerance is just above that.
    EXPECT_NEAR(ui.eolUnlockElementFillImage->fillAmount(), 1.0f - midway / 100.0f, 0.011f);
}

TEST(LandChoicePanel, PopsInOverAFifthOfASecondAndHidesAtOnce) {
    UiRig rig;
    UIController& ui = rig.ui();
    ui.ToggleLandChoice(true);
    EXPECT_TRUE(ui.landChoicePanel->activeSelf());
    // The scale must be zero before any frame runs, or the panel would flash at full size.
    EXPECT_FLOAT_EQ(ui.landChoicePanel->transform().localScale().x, 0.0f);
    rig.Seconds(0.1);
    EXPECT_NEAR(ui.landChoicePanel->transform().localScale().x, 0.5f, 0.05f);
    // Time moves in whole frames, so 0.15 s becomes 5 frames. With the 3 before, that is about
    // 0.27 s, past the end of the pop.
    rig.Seconds(0.15);
    EXPECT_FLOAT_EQ(ui.landChoicePanel->transform().localScale().x, 1.0f);
    ui.ToggleLandChoice(false);
    EXPECT_FALSE(ui.landChoicePanel->activeSelf());
    EXPECT_FLOAT_EQ(ui.landChoicePanel->transform().localScale().x, 1.0f);
}

// The value starts at 1 dB, which differs from the 0 dB expected when sound is on, so a failed
// read cannot pass for it.
float MasterDb(RigBase& rig) {
    float db = 1.0f;
    EXPECT_TRUE(rig.engine.Get<AudioMixer>().GetFloat("MasterVol", db));
    return db;
}

TEST(Settings, TogglesAreSavedAndAppliedAtEveryLoad) {
    Game game({{"mergeTutorial_", 1}});
    EXPECT_FLOAT_EQ(MasterDb(game), 0.0f);
    game.Tap("OnClickSettingsButton");
    ASSERT_TRUE(game.Shown("settingsPanel"));
    EXPECT_EQ(game.ui().soundToggleTxt->text, "Sound: On");
    EXPECT_EQ(game.ui().vibrationToggleTxt->text, "Vibration: On");

    // A toggle's face: the accent colour when on, grey when off (with the word).
    const auto face = [](const Ref<Text>& label) {
        // The label is a child of the toggle, so the coloured Image is found on its parent.
        return label->transform().parent()->gameObject().GetComponent<Image>()->color;
    };
    const glm::vec4 on = face(game.ui().soundToggleTxt);
    const glm::vec4 onWords = game.ui().soundToggleTxt->color;
    // The accent has far more red than blue, while a grey has nearly equal channels. This gap and
    // the 0.15 limit below tell the two apart without fixing exact colours.
    EXPECT_GT(on.r - on.b, 0.5f);
    game.Tap("OnClickToggleSound");
    game.Tap("OnClickToggleVibration");
    EXPECT_EQ(game.ui().soundToggleTxt->text, "Sound: Off");
    EXPECT_EQ(game.ui().vibrationToggleTxt->text, "Vibration: Off");
    for (const Ref<Text>& label : {game.ui().soundToggleTxt, game.ui().vibrationToggleTxt}) {
        const glm::vec4 off = face(label);
        EXPECT_LT(std::abs(off.r - off.b), 0.15f) << label->text;
        EXPECT_NE(label->color, onWords) << label->text;
    }
    EXPECT_FLOAT_EQ(MasterDb(game), kSilentDb);
    game.Tap("OnClickCloseSettings");
    EXPECT_FALSE(game.Shown("settingsPanel"));
    EXPECT_EQ(game.saved().entries().at("sound"), StoreValue(0));
    EXPECT_EQ(game.saved().entries().at("vibration"), StoreValue(0));

    // A later start of the game begins silent and still.
    Game later(game.saved().entries());
    EXPECT_FLOAT_EQ(MasterDb(later), kSilentDb);
    // Haptics are compared with this count, so any played while the game was starting do not
    // matter.
    const size_t played = later.haptics().played().size();
    later.game().VibrateMedium();
    later.game().VibrateSucess();
    // The wait gives a haptic held back for later the time to show up in the count.
    later.Seconds(0.5);
    later.game().VibrateMedium();
    EXPECT_EQ(later.haptics().played().size(), played);

    later.Tap("OnClickSettingsButton");
    later.Tap("OnClickToggleSound");
    later.Tap("OnClickToggleVibration");
    EXPECT_FLOAT_EQ(MasterDb(later), 0.0f);
    // Reloading within the same engine checks that switching back on also survives a new scene,
    // not only switching off.
    later.Reload();
    EXPECT_FLOAT_EQ(MasterDb(later), 0.0f);
    later.game().VibrateMedium();
    EXPECT_EQ(later.Presets().back(), HapticPreset::MediumImpact);
}

}  // namespace
}  // namespace hex::testing_uiflow
