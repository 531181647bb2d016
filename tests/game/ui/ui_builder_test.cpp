// The built interface keeps the naming contract that the automation runner
// and the guides rely on, and its controls reach their handlers through the
// pointer.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/canvas.h"
#include "ui_test_support.h"

namespace hex::testing_uiflow {
namespace {

// Reduces a Ref to the GameObject behind it, so panels held as objects and widgets held as
// components fit one table. An object Ref is read through even_if_destroyed, which leaves the
// alive() check in the test something to look at. A component Ref that tests false becomes null
// and stops at the ASSERT_NE instead.
template <class T>
GameObject* ObjectOf(const Ref<T>& ref) {
    // The choice is made at compile time because the discarded branch is then not instantiated:
    // GameObject need not offer gameObject(), nor a component's Ref convert to GameObject*.
    if constexpr (std::is_same_v<T, GameObject>) {
        return ref.even_if_destroyed();
    } else {
        return ref ? &ref->gameObject() : nullptr;
    }
}

TEST(UiBuilder, EveryFieldNamesALiveObjectCalledAfterIt) {
    UiRig rig;
    UIController& ui = rig.ui();
    // Each string is the exact object name expected in the scene, spelled like the field, as in
    // "coinsTransfrom" and "cardGamepanel". Renaming a field or its object means changing this
    // table too. The last entry is held by the merge controller, not by the UI controller.
    std::vector<std::pair<std::string, GameObject*>> fields = {
        {"commonMainMenuPanel", ObjectOf(ui.commonMainMenuPanel)},
        {"mainPanel", ObjectOf(ui.mainPanel)},
        {"mainBarCommonPanel", ObjectOf(ui.mainBarCommonPanel)},
        {"inGamePanel", ObjectOf(ui.inGamePanel)},
        {"mergePosPanel", ObjectOf(ui.mergePosPanel)},
        {"landChoicePanel", ObjectOf(ui.landChoicePanel)},
        {"endOfAreaWinPanel", ObjectOf(ui.endOfAreaWinPanel)},
        {"cardGamepanel", ObjectOf(ui.cardGamepanel)},
        {"UnlockNewElementPanel", ObjectOf(ui.UnlockNewElementPanel)},
        {"shopPanel", ObjectOf(ui.shopPanel)},
        {"endOfStatePanel", ObjectOf(ui.endOfStatePanel)},
        {"titleTxt", ObjectOf(ui.titleTxt)},
        {"canvasOverlay", ObjectOf(ui.canvasOverlay)},
        {"stateImage", ObjectOf(ui.stateImage)},
        {"startButton", ObjectOf(ui.startButton)},
        {"continueButton", ObjectOf(ui.continueButton)},
        {"coinsStartPosTransform", ObjectOf(ui.coinsStartPosTransform)},
        {"coinsTransfrom", ObjectOf(ui.coinsTransfrom)},
        {"coinsText", ObjectOf(ui.coinsText)},
        {"fillBarInGameImage", ObjectOf(ui.fillBarInGameImage)},
        {"elementCompletedTxt", ObjectOf(ui.elementCompletedTxt)},
        {"elementTitleTMRPO", ObjectOf(ui.elementTitleTMRPO)},
        {"confirmUpgradePanel", ObjectOf(ui.confirmUpgradePanel)},
        {"confirmUpgradeLevelTmpro", ObjectOf(ui.confirmUpgradeLevelTmpro)},
        {"confirmUpgradeImage", ObjectOf(ui.confirmUpgradeImage)},
        {"confirmUpgradeButton", ObjectOf(ui.confirmUpgradeButton)},
        {"noMoneyUpgradeButton", ObjectOf(ui.noMoneyUpgradeButton)},
        {"confirmPriceBG", ObjectOf(ui.confirmPriceBG)},
        {"confirmUpgradePriceTmpro", ObjectOf(ui.confirmUpgradePriceTmpro)},
        {"exitConfirmUpgradePanelButton", ObjectOf(ui.exitConfirmUpgradePanelButton)},
        {"confirmUpgradePS", ObjectOf(ui.confirmUpgradePS)},
        {"eolUnlockElementPanel", ObjectOf(ui.eolUnlockElementPanel)},
        {"eolUnlockElementImage", ObjectOf(ui.eolUnlockElementImage)},
        {"eolUnlockElementFillImage", ObjectOf(ui.eolUnlockElementFillImage)},
        {"unlockNewElement", ObjectOf(ui.unlockNewElement)},
        {"percentageTMPRO", ObjectOf(ui.percentageTMPRO)},
        {"addedMoneyTxt", ObjectOf(ui.addedMoneyTxt)},
        {"unlockedElementImages", ObjectOf(ui.unlockedElementImages)},
        {"settingsPanel", ObjectOf(ui.settingsPanel)},
        {"soundToggleTxt", ObjectOf(ui.soundToggleTxt)},
        {"vibrationToggleTxt", ObjectOf(ui.vibrationToggleTxt)},
        {"tutorialHandTransform", ObjectOf(rig.merge->tutorialHandTransform)},
    };
    // Adds one entry per list item under an indexed name, so areaTxtList yields "areaTxtList[0]"
    // and "areaTxtList[1]", the same form Tap takes. The size check does not end the test, so a
    // list of the wrong length still has its items checked.
    auto addList = [&fields](const std::string& name, const auto& list, size_t expected) {
        EXPECT_EQ(list.size(), expected) << name;
        for (size_t i = 0; i < list.size(); ++i) {
            fields.emplace_back(name + "[" + std::to_string(i) + "]", ObjectOf(list[i]));
        }
    };
    addList("areaTxtList", ui.areaTxtList, 2);
    addList("starsInGameList", ui.starsInGameList, 3);
    addList("starsEOLList", ui.starsEOLList, 3);
    addList("commonPanelButtonList", ui.commonPanelButtonList, 3);
    addList("commonPanelSelectedList", ui.commonPanelSelectedList, 3);
    // The expected count comes from the loaded data, one card per element, so it follows when
    // elements are added.
    addList("upgradeElementButtonList", ui.upgradeElementButtonList, rig.data.elements.size());
    for (const auto& [name, object] : fields) {
        // This must be an ASSERT: the next two checks dereference the pointer. The first null
        // field therefore ends the test.
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->alive()) << name;
        EXPECT_EQ(object->name, name);
    }
    // The flying icons are templates; the hand lies on the overlay, hidden.
    EXPECT_TRUE(ui.moneyUIPrefab->isTemplate());
    EXPECT_TRUE(ui.starUIPrefab->isTemplate());
    EXPECT_TRUE(rig.merge->tutorialHandTransform->canvas()->isOverlay());
    EXPECT_FALSE(rig.merge->tutorialHandTransform->gameObject().activeSelf());
}

TEST(UiBuilder, CardsFollowTheElementsAndUnlockablesCarryTheirSilhouette) {
    UiRig rig;
    // With no elements the loop would check nothing and Card(0) would throw from at().
    ASSERT_FALSE(rig.data.elements.empty());
    for (size_t i = 0; i < rig.data.elements.size(); ++i) {
        const content::ElementDef& def = rig.data.elements[i];
        // Cards and elements are paired by index alone, so the builder has to create the cards in
        // data order.
        UpgradeElementButton& card = rig.Card(i);
        EXPECT_EQ(card.tileType, def.tileType) << def.name;
        EXPECT_EQ(card.initialPrice, def.initialPrice);
        EXPECT_EQ(card.title, def.cardTitle);
        EXPECT_EQ(card.buttonImageSpritesList.size(), 3u);
        EXPECT_EQ(card.upgradeImageSpritesList.size(), 3u);
        // The upgrade pictures are looked up by name in the sprite library; for the button
        // pictures only the count is checked.
        for (const std::string& sprite : card.upgradeImageSpritesList) {
            EXPECT_TRUE(rig.engine.Get<SpriteLibrary>().Has(sprite)) << sprite;
        }
    }
    EXPECT_EQ(rig.Card(0).tileType, TileType::Trees);

    // The unlock pictures are set on the scene's elements (the merge rig's list is its own).
    Game game;
    for (size_t i = 0; i < game.data.elements.size(); ++i) {
        // The same index is used for both lists, so allElementList must keep the order of the data
        // and be at least as long.
        const std::string& sprite = game.merge().allElementList[i].unlockSprite;
        // Comparing the two flags catches both mistakes: an unlockable element without a picture,
        // and a picture on an element that cannot be unlocked.
        EXPECT_EQ(!sprite.empty(), game.data.elements[i].unlockable) << i;
        if (!sprite.empty()) {
            EXPECT_TRUE(game.engine.Get<SpriteLibrary>().Has(sprite));
        }
    }
}

// The strings are names of scene objects: Tap looks up the first two and Shown the last.
struct ControlCase {
    const char* before;  // a control to press first, or null
    const char* control;
    const char* opens;
};

class Controls : public ::testing::TestWithParam<ControlCase> {};

TEST_P(Controls, ReachTheirHandlersThroughThePointer) {
    Game game({{"mergeTutorial_", 1}, {"cardPanelTutorial_", 1}, {"enterCardPanelTutprial_", 1}});
    // Tap steps one frame with the pointer down and one with it up, so the first press has had its
    // frames before the second control is looked up. An ASSERT that fails inside Tap leaves only
    // Tap, and the test goes on.
    if (GetParam().before) game.Tap(GetParam().before);
    game.Tap(GetParam().control);
    // Shown reads activeInHierarchy, so a panel switched on under a hidden parent does not count
    // as open.
    EXPECT_TRUE(game.Shown(GetParam().opens)) << GetParam().control;
}

// The last case chains two presses: the first opens the card panel, as the second case checks, and
// only then is the card pressed.
INSTANTIATE_TEST_SUITE_P(
    Menu, Controls,
    ::testing::Values(ControlCase{nullptr, "OnClickSettingsButton", "settingsPanel"},
                      ControlCase{nullptr, "commonPanelButtonList[2]", "cardGamepanel"},
                      ControlCase{"commonPanelButtonList[2]", "upgradeElementButtonList[0]",
                                  "confirmUpgradePanel"}));

}  // namespace
}  // namespace hex::testing_uiflow
