/*
 * Plays the board through simulated pointer input and checks how items merge, snap back, pulse on
 * a tap or ignore the pointer. Tests place items in slots, let frames run, feed presses, moves and
 * releases at slot screen points, then read the slots, item parents and controller flags. The
 * press hands an item to the selected-item parent and clears _canHoldNewItem; each finished
 * gesture must restore that flag. Movement back and refills take time, so the tests advance the
 * clock before checking them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/merge/board_fixture.h"

namespace hex {
namespace {

using testing_board::BoardWorld;
using testing_board::kTrees;
using testing_board::kWater;

// True if the preset was played at least once since the world was made. The tests use MediumImpact
// as the sign that a merge took place.
bool Played(const Haptics& haptics, HapticPreset preset) {
    return std::any_of(haptics.played().begin(), haptics.played().end(),
                       [preset](const HapticRecord& r) { return r.preset == preset; });
}

// Play running on a board that the test lays out; no entry spawns by itself.
struct Board : BoardWorld {
    // Passing false leaves the tutorial key unset, so the controller treats the merge tutorial as
    // still to be done. InitializeMergeGame gets zero entries, which is what keeps the slots empty
    // until Put fills them.
    explicit Board(bool tutorialDone = true) {
        if (tutorialDone) store().SetInt("mergeTutorial_", 1);
        Build(false);
        Step();
        merge->InitializeMergeGame(0, tiles, 10);
        merge->StartMergeGame();
        Step();
    }
    ItemController& Put(int slot, int element, int item) {
        merge->CreateNewItem(false, Slot(slot), element, item, false, false);
        return *ItemIn(slot);
    }
    // The controller keeps the address of this list and not a copy, so it is a member rather than
    // a local of the constructor.
    std::vector<Ref<TileInformation>> tiles;
};

TEST(Merging, TwoEqualItemsMergeInTheTargetSlotAndTheSourceIsRefilled) {
    BoardWorld world;
    world.store().SetInt("mergeTutorial_", 1);
    world.Build(false);
    world.Step();
    std::vector<Ref<TileInformation>> tiles;
    world.merge->InitializeMergeGame(6, tiles, 10);
    // Trees only, so every slot holds an equal base item.
    world.merge->_currentElementIDList.assign(6, kTrees);
    // The list has to be replaced between these two calls: InitializeMergeGame fills it from the
    // unlocked elements, and StartMergeGame begins spawning from it.
    world.merge->StartMergeGame();
    world.Seconds(2.0);
    ASSERT_EQ(world.LiveItems(), 10);
    // A Ref turns false once its object is destroyed, so these two can still be tested after the
    // merge, when a plain pointer would dangle.
    const Ref<ItemController> moving = world.ItemIn(0);
    const Ref<ItemController> target = world.ItemIn(1);

    world.Drag(world.SlotScreen(0), world.SlotScreen(1));

    EXPECT_FALSE(moving) << "both merged items are gone";
    EXPECT_FALSE(target);
    ASSERT_NE(world.ItemIn(1), nullptr);
    EXPECT_EQ(world.ItemIn(1)->ID, 1);
    EXPECT_EQ(world.Slot(1).currentElementID, kTrees);
    EXPECT_TRUE(Played(world.haptics(), HapticPreset::MediumImpact));
    EXPECT_TRUE(world.merge->_canHoldNewItem);
    EXPECT_FALSE(world.merge->playerDragingItem);

    world.Seconds(1.0);
    ASSERT_NE(world.ItemIn(0), nullptr) << "the fill the merge started refills the source";
    EXPECT_EQ(world.ItemIn(0)->ID, 0);
    // The count works out as ten items, less the two merged, plus the one they produce, plus one
    // refill in slot 0.
    EXPECT_EQ(world.LiveItems(), 10);
}

TEST(Merging, ADropThatCannotMergeSnapsBackToItsSlot) {
    struct Case {
        const char* what;
        int onElement;  // element of the item in slot 1, or -1 to drop on the own slot
    };
    for (const Case& c :
         {Case{"on another element's equal item", kWater}, Case{"on its own slot", -1}}) {
        Board board;
        ItemController& item = board.Put(0, kTrees, 0);
        if (c.onElement >= 0) board.Put(1, c.onElement, 0);
        board.Step(8);
        const glm::vec2 from = board.SlotScreen(0);
        // The small offset makes the second case a real drag whose release point still belongs to
        // the item's own slot.
        const glm::vec2 to =
            c.onElement >= 0 ? board.SlotScreen(1) : from + glm::vec2(30.0f, 20.0f);
        board.Drag(from, to);
        // The way back is not instant, so the position is compared after this wait.
        board.Seconds(0.2);

        EXPECT_TRUE(item.alive()) << c.what;
        EXPECT_EQ(board.ItemIn(0), &item) << c.what;
        EXPECT_LT(glm::distance(item.transform().position(), board.Slot(0).transform().position()),
                  1e-4f)
            << c.what;
        EXPECT_EQ(item.transform().parent(), &board.merge->itemHolderTransform->transform());
        EXPECT_TRUE(board.merge->_canHoldNewItem) << c.what;
        if (c.onElement >= 0) {
            EXPECT_EQ(board.ItemIn(1)->ID, 0) << c.what;
        }
        // Both items in the first case have ID 0, so the missing impact shows that equal IDs alone
        // are not enough: the elements must match too.
        EXPECT_FALSE(Played(board.haptics(), HapticPreset::MediumImpact)) << c.what;
    }
}

TEST(Merging, ATapPulsesTheItemAndLeavesItWhereItWas) {
    Board board;
    ItemController& item = board.Put(4, kTrees, 1);
    board.Step(8);
    const glm::vec3 before = item.transform().position();
    board.input().FeedPointerDown(board.SlotScreen(4));
    board.Step();
    EXPECT_FALSE(board.merge->_canHoldNewItem) << "the press holds the item";
    EXPECT_EQ(item.transform().parent(), &board.merge->selectedItemTransform->transform());
    // Releasing at the pressed point, with no move in between, is what makes this a tap and not a
    // drag.
    board.input().FeedPointerUp(board.SlotScreen(4));
    float peak = 0.0f;
    for (int frame = 0; frame < 12; ++frame) {
        board.Step();
        // The pulse grows and shrinks again within these twelve frames. The largest scale has to
        // be caught along the way, since the final one is back at 1.
        peak = std::max(peak, item.shape->transform().localScale().x);
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_FLOAT_EQ(item.shape->transform().localScale().x, 1.0f);
    EXPECT_LT(glm::distance(item.transform().position(), before), 1e-5f);
    EXPECT_EQ(item.transform().parent(), &board.merge->itemHolderTransform->transform());
    EXPECT_TRUE(board.merge->_canHoldNewItem);
    EXPECT_FALSE(item.canDrag);
}

TEST(Merging, DuringTheMergeTutorialOnlyTheGuidedItemsTakeThePointer) {
    struct Case {
        int element;
        int item;
        bool reacts;
    };
    const Case cases[] = {
        {kTrees, 0, true},
        {kWater, 0, false},
        {kTrees, 1, false},
    };
    // Both IDs must match the guided pair. The second case fails on the element and the third on
    // the item, so neither may be picked up.
    for (const Case& c : cases) {
        Board board(false);
        board.merge->mergeTutorialElementID = kTrees;
        board.merge->mergeTutorialItemId = 0;
        ItemController& item = board.Put(3, c.element, c.item);
        board.Step(8);
        board.input().FeedPointerDown(board.SlotScreen(3));
        board.Step();
        board.input().FeedPointerMove(board.SlotScreen(3) + glm::vec2(60.0f, 40.0f));
        board.Step(2);
        // A held item clears _canHoldNewItem, hence the negation: the flag is false exactly when
        // the item reacted.
        EXPECT_EQ(!board.merge->_canHoldNewItem, c.reacts) << c.element << "/" << c.item;
        EXPECT_EQ(item.isDraging, c.reacts);
        board.input().FeedPointerUp(board.SlotScreen(3));
        board.Seconds(0.3);
        // After the release every case must end alike, with the item in slot 3 and the controller
        // ready for another, whether or not it was dragged.
        EXPECT_TRUE(board.merge->_canHoldNewItem);
        EXPECT_LT(glm::distance(item.transform().position(), board.Slot(3).transform().position()),
                  1e-4f);
    }
}

}  // namespace
}  // namespace hex
