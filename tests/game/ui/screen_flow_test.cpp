// The flow of screens through the whole game: the main menu of a load, play,
// the end of a level with its save, continue and the state after the last.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/camera/camera_manager.h"
#include "game/model/game_preferences.h"
#include "game/model/tile_information.h"
#include "platform/camera/camera.h"
#include "ui_test_support.h"

namespace hex::testing_uiflow {
namespace {

// The level is the saved index, counted from zero, while the area text counts from one: level 3
// shows as Area 4.
struct FirstFrameCase {
    int level;
    int coins;
    const char* area;
    const char* coinText;
};

class FirstFrame : public ::testing::TestWithParam<FirstFrameCase> {};

// Checks the state a load leaves behind, before any press or waiting, so whatever is set only some
// time after the load would fail here.
TEST_P(FirstFrame, ShowsTheMainMenuWithTheSavedAreaAndCoins) {
    const FirstFrameCase& c = GetParam();
    Game game({{"level", c.level}, {"coins", c.coins}, {"mergeTutorial_", 1}});
    UIController& ui = game.ui();

    EXPECT_TRUE(game.Shown("mainPanel"));
    EXPECT_TRUE(game.Shown("commonMainMenuPanel"));
    EXPECT_TRUE(game.Shown("mainBarCommonPanel"));
    for (const char* hidden : {"inGamePanel", "endOfAreaWinPanel", "cardGamepanel",
                               "UnlockNewElementPanel", "settingsPanel", "landChoicePanel"}) {
        EXPECT_FALSE(game.Shown(hidden)) << hidden;
    }
    for (const Ref<Text>& label : ui.areaTxtList) EXPECT_EQ(label->text, c.area);
    EXPECT_EQ(ui.coinsText->text, c.coinText);
    // No stateID is saved, so the first state's name is expected. The text lies on the same object
    // as the state image.
    EXPECT_EQ(ui.stateImage->gameObject().GetComponent<Text>()->text, game.data.states[0].name);
    for (const auto& star : ui.starsInGameList) EXPECT_FALSE(star->activeSelf());
    for (const auto& star : ui.starsEOLList) EXPECT_FALSE(star->activeSelf());
    // The main tab is the selected one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ui.commonPanelButtonList[i]->interactable, i != 1) << i;
        EXPECT_EQ(ui.commonPanelSelectedList[i]->activeSelf(), i == 1) << i;
    }
    EXPECT_FALSE(ui.confirmUpgradePanel->gameObject().activeSelf());
    // -460 is where the closed upgrade panel rests; its slide in starts below the screen and not
    // from the open position.
    EXPECT_FLOAT_EQ(ui.confirmUpgradePanel->anchoredPosition().y, -460.0f);
    EXPECT_EQ(game.saved().commitCount(), 0);  // a load only reads
}

INSTANTIATE_TEST_SUITE_P(Levels, FirstFrame,
                         ::testing::Values(FirstFrameCase{0, 0, "Area 1", "0"},
                                           FirstFrameCase{3, 1500, "Area 4", "1.5K"}));

struct GateCase {
    int level;
    int cardPanelEntered;
    bool starts;
};

class PlayGate : public ::testing::TestWithParam<GateCase> {};

// Play starts the level a quarter of a second after the tap, so half a second is enough to tell a
// held press from a slow one. A held press must leave the main page up and the game off.
TEST_P(PlayGate, HoldsTheSecondLevelUntilTheCardPanelWasEntered) {
    const GateCase& c = GetParam();
    Game game({{"level", c.level}, {"enterCardPanelTutprial_", c.cardPanelEntered}});
    game.Tap("startButton");
    game.Seconds(0.5);
    EXPECT_EQ(game.Shown("inGamePanel"), c.starts);
    EXPECT_EQ(game.Shown("mainPanel"), !c.starts);
    EXPECT_EQ(game.game().isGameOn, c.starts);
}

// The gate concerns level index 1 alone: with the same missing flag, levels 0 and 2 start at once.
INSTANTIATE_TEST_SUITE_P(Levels, PlayGate,
                         ::testing::Values(GateCase{1, 0, false}, GateCase{1, 1, true},
                                           GateCase{0, 0, true}, GateCase{2, 0, true}));

// The screen rectangle an element covers (lower left, upper right).
std::pair<glm::vec2, glm::vec2> ScreenBox(const GameObject& object) {
    // The object must have a RectTransform, as the result is used without a check.
    const RectTransform& rect = *object.GetComponent<RectTransform>();
    const Camera* camera = RectTransformUtility::CameraOf(rect);
    // Both bounds start beyond any real screen position, so the first corner replaces them. Taking
    // the minimum and maximum over all corners keeps the box right for a rotated or scaled element
    // too.
    glm::vec2 low(1e9f), high(-1e9f);
    for (const glm::vec3& corner : rect.GetWorldCorners()) {
        const glm::vec2 at = RectTransformUtility::WorldToScreenPoint(camera, corner);
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    return {low, high};
}

// The comparisons are strict, so boxes that merely share an edge do not count as overlapping.
bool Overlap(const std::pair<glm::vec2, glm::vec2>& a, const std::pair<glm::vec2, glm::vec2>& b) {
    return a.first.x < b.second.x && b.first.x < a.second.x && a.first.y < b.second.y &&
           b.first.y < a.second.y;
}

// A press of PLAY that the card-panel gate holds shows why: the button shakes
// and comes to rest where it was, and the hand pulses on the CARDS tab, over
// its icon and clear of its label; without a hand showing, the press brings it.
TEST(PlayGateShows, TheButtonShakesAndTheHandPulsesOnTheCardTabClearOfItsLabel) {
    // With the flag at 1 the load itself shows the hand; with 0 it is hidden until the held press
    // brings it. Both must end in the same picture.
    for (const int enterAtStart : {1, 0}) {
        SCOPED_TRACE(enterAtStart ? "the hand shows from the start" : "no hand before the press");
        Game game({{"level", 1}, {"mergeTutorial_", 1}, {"enterCardGameAtStart_", enterAtStart}});
        GameObject& hand = game.merge().tutorialHandTransform->gameObject();
        EXPECT_EQ(hand.activeInHierarchy(), enterAtStart == 1);
        RectTransform& play = *game.ui().startButton->gameObject().GetComponent<RectTransform>();
        // Read before the tap, as the shake moves the button away from this position.
        const glm::vec2 rest = play.anchoredPosition();

        game.Tap("startButton");
        float widest = 0.0f;
        float smallest = 1.0f, largest = 0.0f;
        // The extremes are gathered over every frame, since a single look could fall on a moment
        // when the button crosses its rest position or the hand is at its normal size.
        for (int frame = 0; frame < 30; ++frame) {
            game.Frames(1);
            widest = std::max(widest, std::abs(play.anchoredPosition().x - rest.x));
            smallest = std::min(smallest, hand.transform().localScale().x);
            largest = std::max(largest, hand.transform().localScale().x);
        }
        EXPECT_FALSE(game.Shown("inGamePanel"));
        EXPECT_GT(widest, 10.0f) << "the button shakes";
        EXPECT_NEAR(play.anchoredPosition().x, rest.x, 1e-3f) << "and comes to rest";
        EXPECT_NEAR(play.anchoredPosition().y, rest.y, 1e-3f);
        ASSERT_TRUE(hand.activeInHierarchy());
        // The margin of 0.1 asks for a visible pulse, so rounding noise in the scale cannot pass
        // for one.
        EXPECT_LT(smallest, largest - 0.1f) << "the hand pulses";

        GameObject& tab = game.ui().commonPanelButtonList[2]->gameObject();
        GameObject* caption = nullptr;
        for (GameObject* child : tab.transform().children()) {
            if (child->name == "Caption") caption = child;
        }
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->GetComponent<Text>()->text, "CARDS");
        EXPECT_FALSE(Overlap(ScreenBox(hand), ScreenBox(*caption))) << "the hand covers the label";
        // The hand's own position, not the middle of its picture, counts as the fingertip. That is
        // how the hand can point at the tab while its picture stays off the label.
        const glm::vec2 fingertip =
            RectTransformUtility::WorldToScreenPoint(nullptr, hand.transform().position());
        EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(
            *tab.GetComponent<RectTransform>(), fingertip))
            << "the hand points at the tab";
    }
}

// The screen band of a label's lines: its rectangle's width, and the height
// of its lines about its middle (a caption's rectangle may be its whole button).
std::pair<glm::vec2, glm::vec2> TextBand(const GameObject& label) {
    auto [low, high] = ScreenBox(label);
    const Text& text = *label.GetComponent<Text>();
    const RectTransform& rect = *label.GetComponent<RectTransform>();
    // Screen pixels for each unit of the rectangle, which turns the font size into pixels. A
    // rectangle 100 units high that covers 200 pixels gives 2, so a font size of 30 becomes a band
    // of 60 pixels, 30 on each side of the middle. The lower limit of 1 prevents a division by
    // zero.
    const float perUnit = (high.y - low.y) / std::max(rect.rect().size().y, 1.0f);
    const float middle = (low.y + high.y) * 0.5f;
    // The height is that of one line, and it is never taken larger than the rectangle itself.
    const float half = std::min(text.fontSize * perUnit, high.y - low.y) * 0.5f;
    return {{low.x, middle - half}, {high.x, middle + half}};
}

// The hand of the guided first steps points at the control to press and
// leaves its words readable: PLAY on the first run, the first card's name,
// level and price, and UPGRADE on its confirmation.
TEST(GuideHands, PointAtTheirControlClearOfItsWords) {
    struct Step {
        const char* what;
        const char* control;
        std::vector<const char*> words;  // paths of labels under the control ("a/b")
    };
    // An ASSERT in here leaves only this lambda, not the test, so the later steps are still
    // checked when one fails. For that the lambda must return nothing.
    auto check = [](Game& g, const Step& step) {
        SCOPED_TRACE(step.what);
        GameObject& hand = g.merge().tutorialHandTransform->gameObject();
        ASSERT_TRUE(hand.activeInHierarchy());
        GameObject* control = g.engine.scene().Find(step.control);
        ASSERT_NE(control, nullptr);
        const glm::vec2 fingertip =
            RectTransformUtility::WorldToScreenPoint(nullptr, hand.transform().position());
        EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(
            *control->GetComponent<RectTransform>(), fingertip))
            << "the hand points at the control";
        for (const char* path : step.words) {
            // Walks down from the control one name at a time: "PriceHolder/numberOfCardsTxt" first
            // finds the child PriceHolder and then the label inside it. An unknown name makes
            // label null and ends the walk, and the assertion after the loop reports the whole
            // path.
            GameObject* label = control;
            std::string rest = path;
            while (label && !rest.empty()) {
                const size_t slash = rest.find('/');
                const std::string name = rest.substr(0, slash);
                rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
                GameObject* found = nullptr;
                for (GameObject* child : label->transform().children()) {
                    if (child->name == name) found = child;
                }
                label = found;
            }
            ASSERT_NE(label, nullptr) << path;
            EXPECT_FALSE(Overlap(ScreenBox(hand), TextBand(*label)))
                << "the hand covers " << label->GetComponent<Text>()->text;
        }
    };
    {
        // The braces end this game before the second one is built, so the two never exist side by
        // side; parts of the game, such as CameraManager::instance, are reached through a single
        // shared instance.
        Game first;  // a first run: the hand on PLAY
        check(first, {"PLAY", "startButton", {"Caption"}});
    }
    // cardPanelTutorial_ is left out so that the hand still guides inside the card panel, and 500
    // coins make sure the confirmation offers UPGRADE and not the no-money button.
    Game game(
        {{"level", 1}, {"coins", 500}, {"mergeTutorial_", 1}, {"enterCardPanelTutprial_", 1}});
    game.Tap("commonPanelButtonList[2]");
    game.Seconds(0.5);
    check(game, {"the first card",
                 "upgradeElementButtonList[0]",
                 {"Title", "levelTMPRO", "PriceHolder/numberOfCardsTxt"}});
    game.Tap("upgradeElementButtonList[0]");
    // The confirmation panel takes about half a second to slide in. Measuring earlier would
    // compare the hand with a button that is still moving.
    game.Seconds(1.0);
    check(game, {"its confirmation", "confirmUpgradeButton", {"Caption"}});
}

TEST(ScreenFlow, PlayHidesTheMenusAndStartsTheLevelAQuarterSecondLater) {
    // The fresh first run: the play-button hand lies over the button and must let the press
    // through.
    Game game;
    // The menus are hidden within the tap itself. The two waits that follow, 0.2 and then 0.1
    // seconds, enclose the quarter second after which the level starts.
    game.Tap("startButton");
    EXPECT_FALSE(game.Shown("mainPanel"));
    EXPECT_FALSE(game.Shown("commonMainMenuPanel"));
    game.Seconds(0.2);
    EXPECT_FALSE(game.Shown("inGamePanel"));
    EXPECT_TRUE(game.analytics().events().size() == 1u);  // only the initialisation so far
    game.Seconds(0.1);
    EXPECT_TRUE(game.Shown("inGamePanel"));
    EXPECT_TRUE(game.game().isGameOn);
    EXPECT_TRUE(game.merge().isMergeGameOn);
    const auto& events = game.analytics().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, "initialize");
    EXPECT_EQ(events[1].status, ProgressionStatus::Start);
    EXPECT_EQ(events[1].progression, "Level0");
    EXPECT_FALSE(events[1].score.has_value());
}

// Claims the first `count` hexagons of the level, as confirms and spreads would.
void Claim(Game& game, size_t count) {
    // Sets the flags directly, so no spreading and no win check runs here. A count above the
    // number of tiles simply claims them all.
    auto& tiles = game.merge().tiles();
    for (size_t i = 0; i < count && i < tiles.size(); ++i) tiles[i]->isLandChanged = true;
}

// Follows one win through its two stages. The haptic and the analytics event come at once, while
// the save and the end panel come three seconds later, together in one frame.
TEST(ScreenFlow, AWinIsReportedAtOnceAndSavedWholeWhenTheEndPanelOpens) {
    Game game({{"mergeTutorial_", 1}});
    game.Tap("startButton");
    game.Seconds(0.5);
    const size_t tiles = game.merge().tiles().size();
    // Needed for the share claimed below: of two tiles it would take 2 / 2 + 1 = 2, which is 100
    // percent and three stars instead of two.
    ASSERT_GT(tiles, 2u);
    Claim(game, tiles / 2 + 1);  // more than 40 percent and less than 80: two stars

    const size_t playedBefore = game.haptics().played().size();
    const double won = game.engine.time().time;
    game.ui().EndGame(true);
    EXPECT_FALSE(game.game().isGameOn);
    EXPECT_FALSE(game.Shown("mergePosPanel"));
    ASSERT_EQ(game.haptics().played().size(), playedBefore + 1);
    EXPECT_EQ(game.haptics().played().back().preset, HapticPreset::Success);
    const AnalyticsEvent& done = game.analytics().events().back();
    EXPECT_EQ(done.status, ProgressionStatus::Complete);
    EXPECT_EQ(done.progression, "Level0");
    EXPECT_EQ(done.score, 0);

    game.Seconds(2.9);
    EXPECT_FALSE(game.Shown("endOfAreaWinPanel"));
    EXPECT_TRUE(game.Shown("inGamePanel"));
    // Nothing of the win is stored yet, so the level key is still absent from the save and not
    // merely unchanged.
    EXPECT_EQ(game.saved().entries().count("level"), 0u);

    // Read just before stepping frame by frame up to the panel. The loop stops on the very frame
    // that opens it, so the difference counts the commits up to that frame and none after it.
    const int commits = game.saved().commitCount();
    while (!game.Shown("endOfAreaWinPanel")) game.Frames(1);
    // The small allowance covers rounding in the summed frame times. The upper limit says that the
    // panel opens on the first frame at or after three seconds.
    EXPECT_GE(game.engine.time().time - won, 3.0 - 1e-6);
    EXPECT_LT(game.engine.time().time - won, 3.0 + kFrame);
    EXPECT_FALSE(game.Shown("inGamePanel"));
    EXPECT_FALSE(game.Shown("mainBarCommonPanel"));
    EXPECT_TRUE(game.Shown("commonMainMenuPanel"));
    EXPECT_FALSE(CameraManager::instance->canMoveCam());
    EXPECT_EQ(game.haptics().played().back().preset, HapticPreset::Success);

    // Everything of the level's end went out in the one commit of that frame.
    EXPECT_EQ(game.saved().commitCount(), commits + 1);
    const auto& saved = game.saved().entries();
    const int reward = 2 * 100 * 1;  // stars x money per star of level 0 x (state + 1)
    EXPECT_EQ(saved.at("level"), StoreValue(1));
    EXPECT_EQ(saved.at("coins"), StoreValue(reward));
    EXPECT_EQ(game.ui().currentMoneyToAdd(), reward);
    // Level 0 of state 0 always completes the unlock of the first locked element.
    EXPECT_EQ(saved.at("enterCardGameAtStart_"), StoreValue(1));
    // Level 0 means unlocked but not upgraded; a locked element has no key at all.
    EXPECT_EQ(saved.at("element_12_level_"), StoreValue(0));
    EXPECT_EQ(saved.at("unlockElementPercentage_"), StoreValue(0));
    int lands = 0;
    // Searching from position 0 only makes rfind a test for "starts with", and each match adds 1.
    // One key is expected for each claimed hexagon, so unclaimed ones must not be saved.
    for (const auto& [key, value] : saved) lands += key.rfind("state_0_hexagon_id_", 0) == 0;
    EXPECT_EQ(lands, static_cast<int>(tiles / 2 + 1));
}

// Runs from the end of level 0 across a reload into the menu of level 1, so it also shows that the
// unlock survives in the save. No hexagon is claimed, as the unlock does not depend on the stars.
TEST(ScreenFlow, AnUnlockLeadsThroughTheNewElementPanelToTheCardTabGuide) {
    Game game({{"mergeTutorial_", 1}});
    game.Tap("startButton");
    game.Seconds(0.5);
    game.ui().EndGame(true);
    // Three seconds until the end panel, then enough time for the unlock to fill and the new
    // element's panel to take over.
    game.Seconds(3.0 + 0.5 + 2.0);
    game.Frames(2);
    EXPECT_TRUE(game.Shown("UnlockNewElementPanel"));
    EXPECT_FALSE(game.Shown("endOfAreaWinPanel"));
    EXPECT_FALSE(game.Shown("continueButton"));

    // Counted before the tap so that exactly one reload can be shown. Afterwards the screen is
    // asked for anew through game.ui(), as the objects of the old scene are gone.
    const int loads = game.engine.sceneLoads();
    game.Tap("OnClickContinueButton");
    game.Seconds(0.2);
    EXPECT_EQ(game.engine.sceneLoads(), loads + 1);
    game.Frames(2);
    EXPECT_EQ(game.ui().areaTxtList[0]->text, "Area 2");
    EXPECT_TRUE(game.Shown("tutorialHandTransform"));
    EXPECT_FALSE(game.Shown("cardGamepanel"));
    EXPECT_EQ(game.merge().GetElementLevel(TileType::Farm), 0);
    // Level index 1 waits for the card panel.
    game.Tap("startButton");
    game.Seconds(0.5);
    EXPECT_FALSE(game.Shown("inGamePanel"));
    game.Tap("commonPanelButtonList[2]");
    EXPECT_TRUE(game.Shown("cardGamepanel"));
    // Opening the panel clears the request to show it at start and records that it was entered,
    // which is what the gate on level index 1 waits for.
    EXPECT_EQ(game.StoredInt("enterCardGameAtStart_"), 0);
    EXPECT_EQ(game.StoredInt("enterCardPanelTutprial_"), 1);
}

TEST(ScreenFlow, ContinuingAfterTheLastStateKeepsPlayingTheLastStatesLevels) {
    // The numbers come from the shipped data, so the test still fits when levels or states are
    // added.
    const content::GameData data = ShippedData();
    const int levels = static_cast<int>(data.states.back().levels.size());
    const int lastState = static_cast<int>(data.states.size()) - 1;
    Game game({{"level", levels - 1},
               {"stateID", lastState},
               {"mergeTutorial_", 1},
               {"enterCardPanelTutprial_", 1},
               {"cardPanelTutorial_", 1}});
    game.Tap("startButton");
    game.Seconds(0.5);
    game.ui().EndGame(true);
    game.Seconds(3.2);
    // One past the last index. The win only raises the level; moving on to the next state is left
    // to the continue button.
    EXPECT_EQ(game.StoredInt("level"), levels);

    game.ui().OnClickContinueButton();
    EXPECT_EQ(game.StoredInt("level"), 0);
    // The stored state goes past the last one and is kept that way. Only the content falls back to
    // the last state, as its name and its tiles show after the reload.
    EXPECT_EQ(game.StoredInt("stateID"), lastState + 1);
    game.Seconds(0.2);
    game.Frames(2);
    ASSERT_NE(LevelInfo::instance.get(), nullptr);
    EXPECT_EQ(LevelInfo::instance->levelCurrent, 0);
    EXPECT_FALSE(game.merge().tiles().empty());
    EXPECT_EQ(game.ui().stateImage->gameObject().GetComponent<Text>()->text,
              game.data.states.back().name);
    // A menu that looks right is not enough: the fallback level must also start.
    game.Tap("startButton");
    game.Seconds(0.5);
    EXPECT_TRUE(game.merge().isMergeGameOn);
}

// Restarting loads the scene again but leaves the saved level alone, and it ends on the main page,
// so the player has to press play once more.
TEST(ScreenFlow, RestartReloadsTheSameLevel) {
    Game game({{"level", 2}, {"mergeTutorial_", 1}});
    game.Tap("startButton");
    game.Seconds(0.5);
    const int loads = game.engine.sceneLoads();
    game.Tap("OnClickRestartButton");
    game.Seconds(0.2);
    EXPECT_EQ(game.engine.sceneLoads(), loads + 1);
    game.Frames(2);
    EXPECT_EQ(game.StoredInt("level"), 2);
    EXPECT_TRUE(game.Shown("mainPanel"));
    EXPECT_EQ(game.ui().areaTxtList[0]->text, "Area 3");
}

}  // namespace
}  // namespace hex::testing_uiflow
