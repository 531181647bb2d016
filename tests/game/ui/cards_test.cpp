// The tab bar, the element cards and the upgrade confirmation panel, on the
// real panels with the shipped cards (Trees first at 100, Farm fourth at 200,
// prices rising by 50 a level).

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "game/model/game_preferences.h"
#include "ui_test_support.h"

namespace hex::testing_uiflow {
namespace {

// Zero-based positions for rig.Card, so 3 is the fourth card. The cases below pair them by hand
// with save keys, Trees with element_5_level_ and Farm with element_12_level_, so moving a card
// means changing its index here while its key stays.
constexpr size_t kTreesCard = 0;
constexpr size_t kWaterCard = 1;
constexpr size_t kFarmCard = 3;

// With all three flags set, no guide swallows a click. Leave out cardPanelTutorial_ and only the
// Trees card opens; leave out mergeTutorial_ and the card tab stays shut. Tests copy this map
// before adding coins or levels, so no case changes it for another.
const Saved kTutorialsDone = {
    {"mergeTutorial_", 1}, {"enterCardPanelTutprial_", 1}, {"cardPanelTutorial_", 1}};

// The price label sits inside a holder, and it is the holder that gets hidden. Only the holder's
// own flag is read, so the answer does not depend on whether the card panel around it is open.
bool HolderShown(UpgradeElementButton& card) {
    return card.numberOfCardsTxt->transform().parent()->gameObject().activeSelf();
}

// An empty storedLevel leaves the key out of the save, which is not the same as storing 0: Farm
// without its key is locked, while Farm at 0 is open as LVL1 for 200.
struct CardCase {
    size_t card;
    const char* levelKey;
    std::optional<int> storedLevel;
    const char* levelText;
    const char* price;  // null: the price holder is hidden
    bool locked;
    const char* background;
};

class CardTexts : public ::testing::TestWithParam<CardCase> {};

// The level goes into the save before the rig is built, and the explicit refresh then draws the
// card from it, so no panel has to be opened to read the texts.
TEST_P(CardTexts, ShowTheLevelAndTheNextPrice) {
    const CardCase& c = GetParam();
    Saved saved = kTutorialsDone;
    if (c.storedLevel) saved[c.levelKey] = *c.storedLevel;
    UiRig rig(saved);
    rig.ui().RefreshCardsButton();
    UpgradeElementButton& card = rig.Card(c.card);
    EXPECT_EQ(card.levelTMPRO->text, c.levelText);
    EXPECT_EQ(HolderShown(card), c.price != nullptr);
    // A null price only means that the holder is hidden. The label's text is left unchecked then,
    // as a string must not be compared with a null pointer.
    if (c.price) {
        EXPECT_EQ(card.numberOfCardsTxt->text, c.price);
    }
    EXPECT_EQ(card.lockedImage->activeSelf(), c.locked);
    EXPECT_EQ(card.button->interactable, !c.locked);
    EXPECT_EQ(card.buttonBGImage->sprite, c.background);
}

// The label shows one more than the stored level: stored 1 reads LVL2 and costs 100 + 50 = 150.
// Stored 2 is the top level, which has no next price. A locked card's level text is a single
// space, not an empty string.
INSTANTIATE_TEST_SUITE_P(
    Levels, CardTexts,
    ::testing::Values(
        CardCase{kTreesCard, "element_5_level_", std::nullopt, "LVL1", "100", false, "card_bg_0"},
        CardCase{kTreesCard, "element_5_level_", 1, "LVL2", "150", false, "card_bg_1"},
        CardCase{kTreesCard, "element_5_level_", 2, "Max", nullptr, false, "card_bg_2"},
        CardCase{kFarmCard, "element_12_level_", std::nullopt, " ", nullptr, true, "card_bg_0"},
        CardCase{kFarmCard, "element_12_level_", 0, "LVL1", "200", false, "card_bg_0"},
        // A stored level past the last one reads as the top level, with its background.
        CardCase{kTreesCard, "element_5_level_", 7, "Max", nullptr, false, "card_bg_2"}));

// A price the coins do not reach is grey with a cross over its coin; one they
// reach is the accent colour without it. The card opens either way.
TEST(CardTexts, AnUnaffordablePriceLooksUnaffordable) {
    Saved saved = kTutorialsDone;
    saved["coins"] = 120;  // Trees' first upgrade costs 100, Farm's 200
    saved["element_12_level_"] = 0;
    UiRig rig(saved);
    rig.ui().RefreshCardsButton();
    UpgradeElementButton& trees = rig.Card(kTreesCard);
    UpgradeElementButton& farm = rig.Card(kFarmCard);
    EXPECT_FALSE(trees.priceTooHighMark->activeSelf());
    EXPECT_TRUE(farm.priceTooHighMark->activeSelf());
    EXPECT_NE(trees.priceBG->color, farm.priceBG->color);
    const glm::vec4 grey = farm.priceBG->color;
    // Only red and blue are compared, with a wide tolerance, so a slightly tinted grey still
    // passes while a strong accent colour would not.
    EXPECT_NEAR(grey.r, grey.b, 0.15f) << "the short price is grey";
    EXPECT_TRUE(farm.button->interactable);

    // 250 coins cover both the 100 and the 200, so after the refresh the two price backgrounds
    // must match exactly.
    rig.store().SetInt("coins", 250);
    rig.ui().RefreshCardsButton();
    EXPECT_FALSE(farm.priceTooHighMark->activeSelf());
    EXPECT_EQ(farm.priceBG->color, trees.priceBG->color);
}

struct PriceCase {
    int coins;
    bool confirmShown;
    const char* priceLine;
};

class UpgradePanelOpening : public ::testing::TestWithParam<PriceCase> {};

// The card tab is opened first and the card clicked after it, as a player would. The panel opens
// even when the coins fall short; what changes is which of the two buttons, confirm or no money,
// is shown in it.
TEST_P(UpgradePanelOpening, OffersTheUpgradeOnlyWhenItIsAffordable) {
    const PriceCase& c = GetParam();
    Saved saved = kTutorialsDone;
    saved["coins"] = c.coins;
    UiRig rig(saved);
    UIController& ui = rig.ui();
    ui.OnClickCommonPanelButton(2);
    ui.OnClickElementCardUpgrade(rig.Card(kTreesCard));
    EXPECT_TRUE(ui.confirmUpgradePanel->gameObject().activeSelf());
    EXPECT_EQ(ui.confirmUpgradeButton->gameObject().activeSelf(), c.confirmShown);
    EXPECT_EQ(ui.noMoneyUpgradeButton->activeSelf(), !c.confirmShown);
    EXPECT_TRUE(ui.confirmPriceBG->activeSelf());
    EXPECT_EQ(ui.confirmUpgradePriceTmpro->text, c.priceLine);
    EXPECT_EQ(ui.elementTitleTMRPO->text, "Trees");
    EXPECT_EQ(ui.confirmUpgradeLevelTmpro->text, "LEVEL 1");
    EXPECT_EQ(ui.confirmUpgradeImage->sprite, rig.Card(kTreesCard).upgradeImageSpritesList[0]);
    // The card held by the panel cannot be pressed again until the panel has closed.
    EXPECT_FALSE(rig.Card(kTreesCard).button->interactable);
}

// Exactly 100 coins must already be enough, which pins the comparison as "at least the price". The
// coins side is shortened from a thousand up, so 1200 reads 1.2K.
INSTANTIATE_TEST_SUITE_P(Coins, UpgradePanelOpening,
                         ::testing::Values(PriceCase{50, false, "50 / 100"},
                                           PriceCase{100, true, "100 / 100"},
                                           PriceCase{1200, true, "1.2K / 100"}));

// One panel is followed from opening to closing, so each step relies on the one before. The coins
// go from 1200 to 1100 after the first upgrade at 100, then to 950 after the second at 150.
TEST(Upgrades, TheConfirmRaisesTheLevelAndChargesThePriceUpToTheMaximum) {
    Saved saved = kTutorialsDone;
    saved["coins"] = 1200;
    UiRig rig(saved);
    UIController& ui = rig.ui();
    MergeGamePlay& merge = *rig.merge;
    ui.OnClickCommonPanelButton(2);
    ui.OnClickElementCardUpgrade(rig.Card(kTreesCard));

    // While the panel slides in, neither a confirm nor another card counts.
    rig.Seconds(0.3);
    ui.OnClickConfirmUpgrade();
    ui.OnClickElementCardUpgrade(rig.Card(kWaterCard));
    EXPECT_EQ(merge.GetElementLevel(TileType::Trees), 0);
    // The held card is compared by address: still Trees, so the click on Water did not replace it
    // during the slide.
    EXPECT_EQ(ui.currentUpgradeElement().even_if_destroyed(), &rig.Card(kTreesCard));
    // Together with the 0.3 above this makes 0.55 seconds since the click, by which time the panel
    // must rest at 460 and accept a confirm.
    rig.Seconds(0.25);
    EXPECT_FLOAT_EQ(ui.confirmUpgradePanel->anchoredPosition().y, 460.0f);
    EXPECT_TRUE(ui.canPressConfirm());
    EXPECT_TRUE(ui.exitConfirmUpgradePanelButton->interactable);

    // Taken before the first confirm, because an upgrade makes the picture pulse and a later
    // reading could catch it in mid-pulse.
    const glm::vec3 rest = ui.confirmUpgradeImage->transform().localScale();
    ui.OnClickConfirmUpgrade();
    EXPECT_EQ(merge.GetElementLevel(TileType::Trees), 1);
    EXPECT_EQ(GamePreferences::GetGameCoins(rig.engine), 1100);
    EXPECT_EQ(ui.coinsText->text, "1.1K");
    EXPECT_EQ(ui.confirmUpgradeLevelTmpro->text, "LEVEL 2");
    EXPECT_EQ(ui.confirmUpgradePriceTmpro->text, "1.1K / 150");
    EXPECT_EQ(rig.Card(kTreesCard).levelTMPRO->text, "LVL2");
    // The whole list is compared, so a second haptic from the same confirm would fail here too.
    EXPECT_EQ(rig.Presets(), std::vector<HapticPreset>{HapticPreset::MediumImpact});

    rig.Frames(2);  // a second upgrade while the picture still pulses
    ui.OnClickConfirmUpgrade();
    EXPECT_EQ(merge.GetElementLevel(TileType::Trees), 2);
    EXPECT_EQ(GamePreferences::GetGameCoins(rig.engine), 950);
    // At the top level there is nothing left to buy, so both buttons and the price line go away,
    // not just the confirm button.
    EXPECT_EQ(ui.confirmUpgradeLevelTmpro->text, "MAX");
    EXPECT_FALSE(ui.confirmUpgradeButton->gameObject().activeSelf());
    EXPECT_FALSE(ui.noMoneyUpgradeButton->activeSelf());
    EXPECT_FALSE(ui.confirmPriceBG->activeSelf());
    EXPECT_FALSE(ui.confirmUpgradePriceTmpro->gameObject().activeSelf());
    EXPECT_EQ(rig.Card(kTreesCard).levelTMPRO->text, "Max");
    // Long enough for both pulses to end. The second began during the first, and had it taken the
    // enlarged scale as its rest, the picture would stay too big.
    rig.Seconds(0.5);
    const glm::vec3 after = ui.confirmUpgradeImage->transform().localScale();
    EXPECT_NEAR(after.x, rest.x, 1e-5f);
    EXPECT_NEAR(after.y, rest.y, 1e-5f);

    ui.OnClickExitConfirmUpgrade();
    EXPECT_FALSE(ui.exitConfirmUpgradePanelButton->interactable);
    EXPECT_EQ(ui.currentUpgradeElement().even_if_destroyed(), nullptr);
    ui.OnClickConfirmUpgrade();  // during the closing slide: no card is held
    EXPECT_EQ(GamePreferences::GetGameCoins(rig.engine), 950);
    rig.Seconds(0.3);
    EXPECT_FALSE(ui.confirmUpgradePanel->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(ui.confirmUpgradePanel->anchoredPosition().y, -460.0f);
    // Closing hands the permissions back: cards can be pressed again, and a confirm cannot until
    // the next panel has slid in.
    EXPECT_TRUE(ui.canPressUpgradeCard());
    EXPECT_FALSE(ui.canPressConfirm());
    EXPECT_TRUE(rig.Card(kTreesCard).button->interactable);
}

// Only cardPanelTutorial_ is missing, and 500 coins cover the first Trees price, so a refused
// click comes from the guide and not from a lack of money.
TEST(Upgrades, TheFirstUpgradeIsGuidedToTheTreesCard) {
    UiRig rig({{"mergeTutorial_", 1}, {"enterCardPanelTutprial_", 1}, {"coins", 500}});
    UIController& ui = rig.ui();
    MergeGamePlay& merge = *rig.merge;
    ui.OnClickCommonPanelButton(2);

    ui.OnClickElementCardUpgrade(rig.Card(kWaterCard));
    EXPECT_FALSE(ui.confirmUpgradePanel->gameObject().activeSelf());
    // A refused card must not leave the cards locked, or the Trees click that follows would be
    // lost as well.
    EXPECT_TRUE(ui.canPressUpgradeCard());

    ui.OnClickElementCardUpgrade(rig.Card(kTreesCard));
    EXPECT_TRUE(ui.confirmUpgradePanel->gameObject().activeSelf());
    // Past the end of the slide, so the exit below is refused because of the guide and not because
    // the panel is still moving.
    rig.Seconds(0.6);
    ui.OnClickExitConfirmUpgrade();  // ignored until the guided upgrade is done
    EXPECT_TRUE(ui.confirmUpgradePanel->gameObject().activeSelf());
    EXPECT_NE(ui.currentUpgradeElement().even_if_destroyed(), nullptr);
    // and it shows so: the exit is disabled while the guide holds the panel.
    EXPECT_FALSE(ui.exitConfirmUpgradePanelButton->interactable);

    // This one confirm finishes the guide: it stores the upgrade, hides the hand and enables the
    // exit, after which the same exit call closes the panel.
    ui.OnClickConfirmUpgrade();
    EXPECT_TRUE(ui.exitConfirmUpgradePanelButton->interactable);
    EXPECT_TRUE(merge.IsCardTutorialDone());
    EXPECT_EQ(merge.GetElementLevel(TileType::Trees), 1);
    EXPECT_FALSE(merge.tutorialHandTransform->gameObject().activeSelf());
    ui.OnClickExitConfirmUpgrade();
    rig.Seconds(0.3);
    EXPECT_FALSE(ui.confirmUpgradePanel->gameObject().activeSelf());
}

TEST(Tabs, FollowTheTutorialGatesAndSwitchPages) {
    UiRig rig;
    UIController& ui = rig.ui();
    MergeGamePlay& merge = *rig.merge;
    int exits = 0;
    UIController::OnExitCardPanel.Add(&exits, [&exits] { ++exits; });
    // Writes two characters for each tab: S if its highlight is on, then e or d for enabled or
    // disabled. "-eSd-e" means that the middle tab is selected and cannot be pressed again, while
    // the outer two can.
    auto selected = [&ui] {
        std::string s;
        for (size_t i = 0; i < ui.commonPanelButtonList.size(); ++i) {
            s += ui.commonPanelSelectedList[i]->activeSelf() ? "S" : "-";
            s += ui.commonPanelButtonList[i]->interactable ? "e" : "d";
        }
        return s;
    };
    EXPECT_EQ(selected(), "-eSd-e");

    ui.OnClickCommonPanelButton(2);  // the merge tutorial comes first
    EXPECT_FALSE(ui.cardGamepanel->activeSelf());

    // The flags are changed in the store under a running UI, so the next click has to read them at
    // that moment and not rely on values from start-up.
    rig.store().SetInt("mergeTutorial_", 1);
    rig.store().SetInt("enterCardGameAtStart_", 1);
    ui.OnClickCommonPanelButton(2);
    EXPECT_TRUE(ui.cardGamepanel->activeSelf());
    EXPECT_FALSE(ui.mainPanel->activeSelf());
    EXPECT_EQ(selected(), "-e-eSd");
    // Entering the panel uses up the request to open it at start; otherwise the next load would
    // open it again.
    EXPECT_EQ(rig.StoredInt("enterCardGameAtStart_"), 0);
    EXPECT_TRUE(merge.IsEnterCardPanelTutorialDone());
    EXPECT_TRUE(merge.tutorialHandTransform->gameObject().activeSelf());

    for (int tab : {1, 0}) ui.OnClickCommonPanelButton(tab);  // the guided upgrade comes first
    EXPECT_TRUE(ui.cardGamepanel->activeSelf());
    EXPECT_EQ(selected(), "-e-eSd");
    EXPECT_EQ(exits, 0);

    rig.store().SetInt("cardPanelTutorial_", 1);
    ui.OnClickCommonPanelButton(1);
    EXPECT_TRUE(ui.mainPanel->activeSelf());
    EXPECT_FALSE(ui.cardGamepanel->activeSelf());
    EXPECT_EQ(selected(), "-eSd-e");
    EXPECT_EQ(exits, 1);

    ui.OnClickCommonPanelButton(0);  // no page, not even a highlight
    EXPECT_EQ(selected(), "-eSd-e");
    EXPECT_TRUE(ui.mainPanel->activeSelf());

    // Emptied first, so that the message found below can only come from this click.
    Log::Clear();
    // The tabs are 0 to 2. An unknown number clears all highlights and enables every tab, but it
    // is not an exit from the card panel, so the count stays at 1.
    ui.OnClickCommonPanelButton(3);
    EXPECT_EQ(selected(), "-e-e-e");
    const auto& lines = Log::Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "unavailab;e panelID"), lines.end());
    EXPECT_EQ(exits, 1);
}

// Both flags matter: the first asks for the panel at start, the second says it was entered before.
// Without the second, a load shows the main page with the hand instead.
TEST(Tabs, TheCardPanelOpensByItselfAfterAnUnlockOnceItWasEntered) {
    UiRig rig(
        {{"mergeTutorial_", 1}, {"enterCardGameAtStart_", 1}, {"enterCardPanelTutprial_", 1}});
    EXPECT_TRUE(rig.ui().cardGamepanel->activeSelf());
    EXPECT_FALSE(rig.ui().mainPanel->activeSelf());
    EXPECT_EQ(rig.StoredInt("enterCardGameAtStart_"), 0);
}

}  // namespace
}  // namespace hex::testing_uiflow
