#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "game/merge/board_fixture.h"

namespace hex {
namespace {

using testing_board::BoardWorld;
using testing_board::kTower;
using testing_board::kTrees;
using testing_board::kWater;

// A world whose board is set up by the test, with the merge tutorial done.
struct Board : BoardWorld {
    Board() {
        store().SetInt("mergeTutorial_", 1);
        Build(false);
        Step();
    }
    // Sets the level's entries as InitializeMergeGame would, with the list given.
    void Entries(std::vector<int> ids) {
        merge->InitializeMergeGame(static_cast<int>(ids.size()), tiles, 10);
        merge->_currentElementIDList = ids;
        for (int id : ids) {
            Element& element = *merge->GetElement(id);
            element.useThisLevel = true;
            merge->ItemsOf(element);
            element.maxNumberOfItems = element.FullNumberOfItems();
        }
    }
    // Items of each element resting on the board.
    std::map<int, int> Census() {
        std::map<int, int> census;
        for (int i = 0; i < 10; ++i) {
            if (ItemIn(i)) ++census[Slot(i).currentElementID];
        }
        return census;
    }
    std::vector<Ref<TileInformation>> tiles;
};

// Four elements of kinds that start locked, so the store decides which are open.
std::vector<content::ElementDef> LockedElements() {
    return {
        testing_board::Def(0, "Tractor", TileType::Tractor, {"a", "b", "c"}, true),
        testing_board::Def(1, "Houses", TileType::House, {"a", "b", "c", "d"}, true),
        testing_board::Def(2, "Farm", TileType::Farm, {"a"}, true),
        testing_board::Def(3, "Vehicles", TileType::Vehicle, {"a", "b"}, true),
    };
}

TEST(LevelElements, UnlockedElementsAreTakenInListOrderOverAndOver) {
    content::GameData data = testing_board::TestData();
    data.elements = LockedElements();
    struct Case {
        std::vector<const char*> unlocked;  // element level keys set to 0
        int n;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{"element_8_level_", "element_12_level_", "element_11_level_"}, 5, {1, 2, 3, 1, 2}},
        {{"element_12_level_"}, 3, {2, 2, 2}},
        {{}, 4, {}},
        {{"element_7_level_"}, 0, {}},
    };
    const int fullBudget[] = {4, 8, 1, 2};
    for (const Case& c : cases) {
        BoardWorld world(data);
        for (const char* key : c.unlocked) world.store().SetInt(key, 0);
        world.Build(false);
        std::vector<Ref<TileInformation>> tiles;
        world.merge->InitializeMergeGame(c.n, tiles, 12);
        EXPECT_EQ(world.merge->_currentElementIDList, c.expected) << c.n;
        EXPECT_EQ(world.merge->moneyPerStarCurrentLevel, 12);
        EXPECT_EQ(world.merge->_currenNumberOfElementToWin, c.n);
        EXPECT_EQ(world.merge->_tilesList, &tiles) << "the level's list is shared, not copied";
        const std::set<int> used(c.expected.begin(), c.expected.end());
        for (const Element& element : world.merge->allElementList) {
            const bool inLevel = used.count(element.ID) != 0;
            EXPECT_EQ(element.useThisLevel, inLevel) << element.ID;
            EXPECT_EQ(element.maxNumberOfItems, inLevel ? fullBudget[element.ID] : 0) << element.ID;
        }
    }
}

TEST(LevelElements, ALevelsOwnListPicksItsUnlockedElementsInItsOrder) {
    content::GameData data = testing_board::TestData();
    data.elements = LockedElements();
    struct Case {
        std::vector<const char*> unlocked;  // element level keys set to 0
        std::vector<int> own;               // the level's list
        int n;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Later elements lead when the level names them; locked ones drop out.
        {{"element_8_level_", "element_12_level_", "element_11_level_"},
         {3, 0, 2},
         4,
         {3, 2, 3, 2}},
        {{"element_8_level_", "element_12_level_", "element_11_level_"}, {2, 1}, 3, {2, 1, 2}},
        // None of the level's own is unlocked: the unlocked ones in element order.
        {{"element_12_level_", "element_11_level_"}, {0, 1}, 3, {2, 3, 2}},
        // An ID of no element is passed over.
        {{"element_11_level_"}, {99, 3}, 2, {3, 3}},
    };
    for (const Case& c : cases) {
        BoardWorld world(data);
        for (const char* key : c.unlocked) world.store().SetInt(key, 0);
        world.Build(false);
        std::vector<Ref<TileInformation>> tiles;
        world.merge->levelElementIDs = c.own;
        world.merge->InitializeMergeGame(c.n, tiles, 12);
        EXPECT_EQ(world.merge->_currentElementIDList, c.expected) << c.n;
        for (const Element& element : world.merge->allElementList) {
            const bool inLevel = std::count(c.expected.begin(), c.expected.end(), element.ID) != 0;
            EXPECT_EQ(element.useThisLevel, inLevel) << element.ID;
        }
    }
}

TEST(Spawning, EveryEntrySpawnsOneBudgetOfBaseItemsThenNoMore) {
    struct Case {
        std::vector<int> entries;
        std::map<int, int> total;  // base items per element over every refill
        int firstFill;             // items of the first fill: the board, or the budgets
    };
    const Case cases[] = {
        {{kTrees, kWater, kTrees}, {{kTrees, 8}, {kWater, 4}}, 10},
        {{kTower}, {{kTower, 8}}, 8},
        {{}, {}, 0},
    };
    for (const Case& c : cases) {
        Board board;
        board.Entries(c.entries);
        board.merge->StartMergeGame();
        board.Seconds(2.0);
        std::map<int, int> total;
        int rounds = 0;
        for (int placed = -1; placed != 0; ++rounds) {
            placed = 0;
            for (const auto& [element, count] : board.Census()) {
                total[element] += count;
                placed += count;
            }
            if (rounds == 0) {
                EXPECT_EQ(placed, c.firstFill);
            }
            for (int i = 0; i < 10; ++i) board.EmptySlot(i);
            board.merge->StartCoroutine(board.merge->FillMergePositions());
            board.Seconds(2.0);
        }
        EXPECT_EQ(total, c.total);
        for (int id : c.entries) EXPECT_EQ(board.merge->GetElement(id)->useThisLevel, true);
        EXPECT_EQ(board.merge->_indexElementIDToStopCheckList.size(), c.entries.size());
    }
}

TEST(Spawning, FillsRunningSideBySideNeverPutTwoItemsInOneSlot) {
    // Frames between the two fills: the same frame, and during the first one's waits.
    for (int gap : {0, 1, 4}) {
        Board board;
        board.Entries(std::vector<int>(10, kTower));
        board.merge->StartMergeGame();
        board.Step(gap);
        board.merge->StartCoroutine(board.merge->FillMergePositions());
        board.Seconds(2.0);
        EXPECT_EQ(board.LiveItems(), 10) << gap;
        std::set<const ItemController*> distinct;
        for (int i = 0; i < 10; ++i) {
            ASSERT_NE(board.ItemIn(i), nullptr) << i;
            EXPECT_FALSE(board.Slot(i).isEmpty);
            EXPECT_EQ(board.ItemIn(i)->currentPositionController.even_if_destroyed(),
                      &board.Slot(i));
            distinct.insert(board.ItemIn(i));
        }
        EXPECT_EQ(distinct.size(), 10u);
        // Ten created: one budget of eight, then two of the refilled budget. A
        // spawner that found its slot filled took nothing from it.
        EXPECT_EQ(board.merge->GetElement(kTower)->maxNumberOfItems, 6) << gap;
    }
}

TEST(Spawning, TheTutorialBoardHoldsFourGuidedBaseItems) {
    BoardWorld world;
    world.Build(false);
    world.Step();
    std::vector<Ref<TileInformation>> tiles;
    world.merge->InitializeMergeGame(2, tiles, 10);
    world.merge->StartMergeGame();
    world.Seconds(1.5);
    for (int i = 0; i < 10; ++i) {
        const bool guided = i == 1 || i == 2 || i == 4 || i == 5;
        ASSERT_EQ(world.ItemIn(i) != nullptr, guided) << i;
        EXPECT_EQ(world.Slot(i).isEmpty, !guided) << i;
        if (!guided) continue;
        EXPECT_EQ(world.Slot(i).currentElementID, kTrees);
        EXPECT_EQ(world.ItemIn(i)->ID, 0);
    }
    EXPECT_TRUE(world.merge->tutorialFillPos);
    EXPECT_EQ(world.merge->_indexElementIDToUseList, std::vector<int>{0});
    EXPECT_EQ(world.merge->_indexElementIDToStopCheckList, std::vector<int>{0});

    // Later fills of the tutorial leave the empty slots empty.
    world.merge->StartCoroutine(world.merge->FillMergePositions());
    world.Seconds(1.5);
    EXPECT_EQ(world.LiveItems(), 4);
}

TEST(Spawning, ItemsAppearInTheirSlotsWithTheirLooks) {
    Board board;
    board.Entries({});
    const int ordinaryBudget = board.merge->GetElement(kTrees)->maxNumberOfItems;
    board.merge->CreateNewItem(false, board.Slot(3), kTrees, 0, false, false);
    board.merge->CreateNewItem(false, board.Slot(7), kTrees, 2, false, false);
    board.Step();

    ItemController& base = *board.ItemIn(3);
    ItemController& last = *board.ItemIn(7);
    EXPECT_FALSE(base.isThisLastItem);
    EXPECT_TRUE(last.isThisLastItem);
    EXPECT_EQ(board.merge->GetElement(kTrees)->maxNumberOfItems, ordinaryBudget - 1)
        << "only base items count against the budget";
    EXPECT_EQ(base.transform().localPosition(), board.Slot(3).transform().localPosition());
    EXPECT_EQ(last.initialLocalPos, last.transform().localPosition());
    EXPECT_EQ(board.Slot(7).gameObject().GetComponent<Image>()->color, board.Slot(7).redPos->color);
    EXPECT_EQ(board.Slot(3).gameObject().GetComponent<Image>()->color,
              board.Slot(3).normalPos->color);
    // Trees is at level 0: the first of the last item's three bodies shows.
    ASSERT_EQ(last.shapesList.size(), 3u);
    EXPECT_TRUE(last.shapesList[0]->activeSelf());
    EXPECT_FALSE(last.shapesList[1]->activeSelf());
    EXPECT_TRUE(last.shape->transform().IsChildOf(last.transform())) << "the copy's own body";

    // The pop-in: from nothing back to the template's scale in 0.2 s.
    EXPECT_LT(base.transform().localScale().x, 1.0f);
    board.Seconds(0.3);
    EXPECT_FLOAT_EQ(base.transform().localScale().x, 1.0f);
}

TEST(Spawning, ALastItemShowsTheBodyOfItsElementLevel) {
    struct Case {
        int storedLevel;
        size_t shown;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        Board board;
        board.store().SetInt("element_5_level_", c.storedLevel);
        board.merge->CreateNewItem(false, board.Slot(0), kTrees, 2, false, false);
        const ItemController& last = *board.ItemIn(0);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(last.shapesList[i]->activeSelf(), i == c.shown);
    }
    // A locked element's level (-1) shows the first body.
    Board board;
    board.merge->CreateNewItem(false, board.Slot(0), testing_board::kFarm, 3, false, false);
    EXPECT_TRUE(board.ItemIn(0)->shapesList[0]->activeSelf());
}

}  // namespace
}  // namespace hex
