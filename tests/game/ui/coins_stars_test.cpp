// The coin counter with the reward's money flight, the star ratings and the
// reward they earn, the progress bar and the flying stars.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "game/model/game_preferences.h"
#include "game/model/tile_information.h"
#include "ui_test_support.h"

namespace hex::testing_uiflow {
namespace {

// Counts by each star's own flag, so stars inside a hidden panel still count. Every reference in
// the list must be set, as none is checked for null.
int ShownCount(const std::vector<Ref<GameObject>>& stars) {
    return static_cast<int>(std::count_if(
        stars.begin(), stars.end(), [](const Ref<GameObject>& s) { return s->activeSelf(); }));
}

struct FlightCase {
    int coins;
    int reward;
    const char* after;  // the label once the count has ended
};

class MoneyFlight : public ::testing::TestWithParam<FlightCase> {};

// The icons and the label are sampled after each frame, and the checks run over the whole record
// afterwards. That shows both the order of the launches and that nothing is left at the end.
TEST_P(MoneyFlight, TenIconsFlyToTheCounterWhichCountsUpToTheNewTotal) {
    const FlightCase& c = GetParam();
    UiRig rig({{"coins", c.coins}});
    UIController& ui = rig.ui();
    // As the win sequence does: the flight starts, then the reward is stored.
    ui.ActivateMoneyUI(c.reward);
    GamePreferences::AddGameCoins(rig.engine, c.reward);
    // The label holds the stored total at once, before any icon has landed; the count upwards only
    // comes later.
    EXPECT_EQ(ui.coinsText->text, c.after);

    // The first sample is taken before a frame has run, so icons[i] is the number of icons i
    // frames after the call and should be i + 1 for the first ten.
    std::vector<int> icons{rig.CopiesUnder(ui.commonMainMenuPanel, "moneyUIPrefab")};
    std::vector<std::string> labels;
    float largestPulse = 0.0f;
    for (int frame = 0; frame < 75; ++frame) {
        rig.Frames(1);
        icons.push_back(rig.CopiesUnder(ui.commonMainMenuPanel, "moneyUIPrefab"));
        labels.push_back(ui.coinsText->text);
        largestPulse = std::max(largestPulse, ui.coinsTransfrom->transform().localScale().x);
    }
    // One icon a frame, in ten consecutive frames, the first inside the call.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(icons[static_cast<size_t>(i)], i + 1) << i;
    EXPECT_EQ(*std::max_element(icons.begin(), icons.end()), 10);
    EXPECT_EQ(icons.back(), 0);  // each is destroyed on arrival
    // The icons arrive close together, and their pulses must not build on each other: a pulse
    // starting from an already enlarged counter would go past 1.2.
    EXPECT_LE(largestPulse, 1.2f + 1e-4f);
    EXPECT_GT(largestPulse, 1.0f);

    EXPECT_EQ(labels.back(), c.after);
}

// A reward of 0 still sends all ten icons. In the last case the sum would pass the 32-bit range,
// so it stops at INT_MAX, which the label shortens to 2.1B.
INSTANTIATE_TEST_SUITE_P(Rewards, MoneyFlight,
                         ::testing::Values(FlightCase{500, 100, "600"}, FlightCase{500, 0, "500"},
                                           FlightCase{INT_MAX - 10, 100, "2.1B"}));

TEST(MoneyFlight, TheLabelDropsBackAfterTheLastIconAndCountsUpToTheNewTotal) {
    UiRig rig({{"coins", 500}});
    rig.ui().ActivateMoneyUI(100);
    GamePreferences::AddGameCoins(rig.engine, 100);
    std::vector<int> seen;
    for (int frame = 0; frame < 60; ++frame) {
        rig.Frames(1);
        // Reading the label as a number works because the totals here stay below a thousand, where
        // it is not shortened.
        seen.push_back(std::stoi(rig.ui().coinsText->text));
    }
    // Ten frames of icons and a quarter of a second, then the count begins.
    auto drop = std::find_if(seen.begin(), seen.end(), [](int v) { return v < 600; });
    ASSERT_NE(drop, seen.end());
    // The first icon belongs to the call itself, so the ten need nine more frames; 7 is the fewest
    // frames the quarter second may take.
    EXPECT_GE(drop - seen.begin(), 9 + 7);
    EXPECT_GE(*drop, 500);
    EXPECT_TRUE(std::is_sorted(drop, seen.end()));
    // Several values below 600 must be seen, so the label climbs in steps and does not jump back
    // to the total.
    EXPECT_GT(std::count_if(drop, seen.end(), [](int v) { return v < 600; }), 3);
    EXPECT_EQ(seen.back(), 600);
}

struct RatingCase {
    int percentage;
    int stars;
};

class StarRating : public ::testing::TestWithParam<RatingCase> {};

TEST_P(StarRating, TheEndPanelShowsOneToThreeStars) {
    UiRig rig;
    rig.merge->moneyPerStarCurrentLevel = 10;
    rig.ui().SetStarMoneySystem(GetParam().percentage, false);
    rig.Seconds(1.5);
    EXPECT_EQ(ShownCount(rig.ui().starsEOLList), GetParam().stars);
    // No stateID is saved, so the state factor is 1 and the reward is just 10 for each star.
    EXPECT_EQ(rig.ui().currentMoneyToAdd(), GetParam().stars * 10);
    for (const Ref<GameObject>& star : rig.ui().starsEOLList) {
        EXPECT_NEAR(star->transform().localScale().x, 1.0f, 1e-5f);
    }
}

// Pairs on both sides of each limit: 40 and 80 already belong to the higher rating, and even 0
// percent earns one star.
INSTANTIATE_TEST_SUITE_P(Percentages, StarRating,
                         ::testing::Values(RatingCase{0, 1}, RatingCase{39, 1}, RatingCase{40, 2},
                                           RatingCase{79, 2}, RatingCase{80, 3},
                                           RatingCase{100, 3}));

// The state counts from zero and multiplies by one more than itself: 50 percent is two stars, so
// 10 a star gives 2 x 10 x 1 = 20 in state 0 and 2 x 10 x 3 = 60 in state 2.
struct RewardCase {
    int percentage;
    int perStar;
    int state;
    int reward;
};

class Reward : public ::testing::TestWithParam<RewardCase> {};

TEST_P(Reward, IsStarsTimesMoneyPerStarTimesTheStateSaturated) {
    const RewardCase& c = GetParam();
    UiRig rig({{"stateID", c.state}});
    rig.merge->moneyPerStarCurrentLevel = c.perStar;
    rig.ui().SetStarMoneySystem(c.percentage, false);
    EXPECT_EQ(rig.ui().currentMoneyToAdd(), c.reward);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, Reward,
    ::testing::Values(RewardCase{50, 10, 0, 20}, RewardCase{50, 10, 2, 60},
                      // 3 x 1,000,000,000 and 3 x 1,000,000 x 5,001 pass the 32-bit range.
                      RewardCase{85, 1000000000, 0, INT_MAX},
                      RewardCase{85, 1000000, 5000, INT_MAX},
                      RewardCase{85, INT_MAX, INT_MAX, INT_MAX},
                      // A damaged negative state never takes coins away.
                      RewardCase{50, 10, -3, 0}));

// Two limits are met in a row. The reward, 3 x 500,000,000 x 5, is cut to INT_MAX, and adding that
// to 2,000,000,000 coins must stop at INT_MAX again. The counter shortens the number while the
// reward label prints it in full.
TEST(Reward, AnOverflowingRewardFillsTheCoinsToTheLimitWithoutWrapping) {
    UiRig rig({{"coins", 2000000000}, {"stateID", 4}});
    rig.merge->moneyPerStarCurrentLevel = 500000000;
    rig.ui().SetStarMoneySystem(90, false);
    GamePreferences::AddGameCoins(rig.engine, rig.ui().currentMoneyToAdd());
    rig.ui().StartEOLUnlockElement();
    rig.Seconds(2.5);
    EXPECT_EQ(GamePreferences::GetGameCoins(rig.engine), INT_MAX);
    EXPECT_EQ(rig.ui().coinsText->text, "2.1B");
    EXPECT_EQ(rig.ui().addedMoneyTxt->text, "+2147483647");
}

TEST(ProgressBar, StartsEmptyAndFillsOverOneSecond) {
    UiRig rig;
    UIController& ui = rig.ui();
    ui.RefreshWinBar(5, 0, 0.0f);
    EXPECT_FLOAT_EQ(ui.fillBarInGameImage->fillAmount(), 0.0f);
    EXPECT_EQ(ui.elementCompletedTxt->text, "0/5");
    rig.Seconds(1.5);
    EXPECT_EQ(ShownCount(ui.starsInGameList), 0);  // no star sequence at set-up

    ui.RefreshWinBar(5, 2, 0.4f);
    EXPECT_EQ(ui.elementCompletedTxt->text, "2/5");
    rig.Seconds(0.5);
    // Only a range is checked here, so the test does not fix the speed curve of the fill.
    const float halfway = ui.fillBarInGameImage->fillAmount();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 0.4f);
    // A little over one second in total, so the fill has surely ended and the exact value can be
    // compared.
    rig.Seconds(0.55);
    EXPECT_FLOAT_EQ(ui.fillBarInGameImage->fillAmount(), 0.4f);
}

TEST(FlyingStars, LandInTheirSlotsFromTheConfirmedHexagon) {
    Game game({{"mergeTutorial_", 1}});
    game.Tap("startButton");
    game.Seconds(1.5);
    UIController& ui = game.ui();
    // The stars take off from the hexagon confirmed last. No item is placed in this test, so one
    // is set by hand.
    game.merge().currentConfirmedTileInfoTransform = &game.merge().tiles()[0]->gameObject();

    ui.SetStarMoneySystem(45, true);
    game.Seconds(0.1);
    ui.SetStarMoneySystem(85, true);  // two icons now head for the first star
    EXPECT_EQ(game.CopiesUnder(ui.canvasOverlay, "starUIPrefab"), 2);
    game.Seconds(0.5);
    EXPECT_EQ(ShownCount(ui.starsInGameList), 0);  // shown only once its icon lands
    game.Seconds(2.5);
    // The second call sends an icon to the first slot again, yet three stars show and each ends at
    // scale 1, so a second landing in a slot does no harm.
    EXPECT_EQ(ShownCount(ui.starsInGameList), 3);
    EXPECT_EQ(game.CopiesUnder(ui.canvasOverlay, "starUIPrefab"), 0);
    for (const Ref<GameObject>& star : ui.starsInGameList) {
        EXPECT_NEAR(star->transform().localScale().x, 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace hex::testing_uiflow
