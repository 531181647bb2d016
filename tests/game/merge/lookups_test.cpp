/*
 * Checks the controller's lookup methods for elements, items, slots and land visuals, and what a
 * copied controller shares with its source. The fixture builds the board with Build(false); tests
 * then add entries or edit slot fields directly and query the controller. Several lookups are told
 * apart by duplicates: two entries match one query, and the expected result shows whether the
 * first or the last one wins. Misses are checked through null or false results and, for some,
 * through the exact line left in the log.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/merge/board_fixture.h"

namespace hex {
namespace {

using testing_board::BoardWorld;
using testing_board::kTrees;
using testing_board::kWater;

struct Lookups : BoardWorld {
    Lookups() { Build(false); }
    // Matches a whole log line exactly, so punctuation and leading spaces in the expected text
    // count.
    bool Logged(const std::string& line) {
        const auto& lines = Log::Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Makes a template that carries just a TileData of the given type. Its name is what the tests
    // later compare, so each call needs a name that no other look uses.
    TileData& Extra(const std::string& name, TileType type) {
        GameObject& root = engine.scene().CreateTemplate(name);
        TileData& look = root.AddComponent<TileData>();
        look.type = type;
        return look;
    }
};

TEST(Lookups, ElementsAndItemsAnswerWithTheirLastMatch) {
    Lookups world;
    MergeGamePlay& m = *world.merge;
    Element twin;
    twin.ID = kWater;
    twin.tileType = TileType::Farm;
    // The list stores a copy of twin, so the checks below compare with the list's own last entry
    // and not with the local variable. Its ID repeats water's while its type is Farm, which lets
    // one entry test both the search by ID and the search by type.
    m.allElementList.push_back(twin);
    EXPECT_EQ(m.GetElement(kWater)->tileType, TileType::Farm);
    EXPECT_EQ(m.GetElementByTileType(TileType::Farm), &m.allElementList.back());
    EXPECT_EQ(m.GetElement(42), nullptr);

    EXPECT_EQ(m.GetElementByTileType(TileType::Vehicle), nullptr);
    EXPECT_TRUE(world.Logged("Cant find element with type : Vehicle"));

    Element& trees = *m.GetElement(kTrees);
    ItemController* first = m.GetItemController(0, kTrees);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ID, 0);
    // The copies of items 0 and 1 go at the end, so a search that runs to the last match for ID 1
    // ends on the final entry.
    trees.itemsList.push_back(trees.itemsList[0]);
    trees.itemsList.push_back(trees.itemsList[1]);
    EXPECT_EQ(m.GetItemController(1, kTrees), trees.itemsList.back().even_if_destroyed());
    EXPECT_EQ(m.GetItemController(3, kTrees), nullptr);
    EXPECT_EQ(m.GetItemController(0, 42), nullptr);
}

TEST(Lookups, SlotsByNumberTakeTheFirstOrTheLastMatchAsTheirRuleSays) {
    Lookups world;
    MergeGamePlay& m = *world.merge;
    // Slots 2 and 6 share a number; slot 2 is full, slot 6 empty.
    world.Slot(2).ID = 40;
    world.Slot(6).ID = 40;
    // The two lookups must disagree here. For number 40, GetSpecificPosition stops at slot 2,
    // finds it full and gives null without trying slot 6, while isPositionEmpty answers from slot
    // 6.
    world.Slot(2).isEmpty = false;
    world.Slot(0).isEmpty = false;
    EXPECT_EQ(m.GetSpecificPosition(40), nullptr) << "the first with the number is full";
    EXPECT_TRUE(m.isPositionEmpty(40)) << "the last with the number is empty";
    EXPECT_EQ(m.GetSpecificPosition(3), &world.Slot(3));
    EXPECT_EQ(m.GetSpecificPosition(99), nullptr);
    // Slot 0 was marked full above, so the first empty slot in order is slot 1.
    EXPECT_EQ(m.GetEmptyPosition(), &world.Slot(1));

    EXPECT_FALSE(m.isPositionEmpty(99));
    // The message begins with a space, and Logged would not find it without one.
    EXPECT_TRUE(world.Logged(" Cant find PosID : 99"));
}

TEST(Lookups, LandVisualsComeFromTheLastMatchOrTheElementLevel) {
    Lookups world;
    MergeGamePlay& m = *world.merge;
    m.lockedTilesList.push_back(&world.Extra("second locked V1", TileType::V1));
    m.unLockedTilesList.push_back(&world.Extra("second land V2", TileType::V2));
    // Trees has type number 5, so this key sets its level to 1 and the table expects "Trees level
    // 1". WaterStorage has nothing stored and is expected at level 0.
    world.store().SetInt("element_5_level_", 1);
    struct Case {
        TileType type;
        bool locked;
        const char* look;  // template name, or null for none
    };
    const Case cases[] = {
        {TileType::V1, true, "second locked V1"},
        {TileType::Water, true, "locked Water"},
        {TileType::Farm, true, nullptr},
        {TileType::V2, false, "second land V2"},
        {TileType::Water, false, "land Water"},
        {TileType::Trees, false, "Trees level 1"},
        {TileType::WaterStorage, false, "WaterStorage level 0"},
    };
    for (const Case& c : cases) {
        const TileData* data = c.locked ? m.GetLockTiledata(c.type) : m.GetUnlockedTile(c.type);
        const std::string what = TileTypeName(c.type) + (c.locked ? " locked" : " unlocked");
        // A null look means that the lookup itself must return null. The loop moves on here
        // because the name check below would dereference that result.
        if (!c.look) {
            EXPECT_EQ(data, nullptr) << what;
            continue;
        }
        ASSERT_NE(data, nullptr) << what;
        EXPECT_EQ(data->gameObject().name, c.look) << what;
    }

    // Water falls back on its element when the plain-and-water list has none.
    m.unLockedTilesList.clear();
    EXPECT_EQ(m.GetUnlockedTile(TileType::Water)->gameObject().name, "Water level 0");
    // A stored level above the top reads as the top level, said once.
    world.store().SetInt("element_5_level_", 7);
    // Clearing first makes the count below cover just the two calls that follow: two reads of the
    // stored 7 must leave one line, not two.
    Log::Clear();
    EXPECT_EQ(m.GetUnlockedTile(TileType::Trees)->gameObject().name, "Trees level 2");
    EXPECT_EQ(m.GetUnlockedTile(TileType::Trees)->gameObject().name, "Trees level 2");
    EXPECT_EQ(Log::Lines().size(), 1u);
    // A level the element's list does not reach gives no visual, said once.
    m.GetElementByTileType(TileType::Trees)->tileDataList.resize(2);
    world.store().SetInt("element_5_level_", 2);
    Log::Clear();
    EXPECT_EQ(m.GetUnlockedTile(TileType::Trees), nullptr);
    EXPECT_EQ(Log::Lines().size(), 1u);
}

TEST(MergeControllerCopy, ACopyKeepsItsValuesAndAHexagonListOfItsOwn) {
    Lookups world;
    MergeGamePlay& original = *world.merge;
    original.numberOfItemInMergeTutorial = 9;
    GameObject& copyObject = world.engine.scene().Instantiate(original.gameObject());
    MergeGamePlay& copy = *copyObject.GetComponent<MergeGamePlay>();
    EXPECT_EQ(copy.numberOfItemInMergeTutorial, 9);
    EXPECT_EQ(copy.mergePosControllerList, original.mergePosControllerList);
    EXPECT_EQ(copy.allElementList.size(), original.allElementList.size());
    // The copy must have a separate hexagon list, otherwise tiles added through one controller
    // would show up in the other.
    EXPECT_NE(copy._tilesList.get(), original._tilesList.get());
    EXPECT_TRUE(copy.tiles().empty());

    // Once a level has handed its list over, a copy shares that list too.
    std::vector<Ref<TileInformation>> level;
    // From here the controller points at the caller's list instead of one of its own, so the
    // second copy is expected to hold the address of level.
    original.InitializeMergeGame(1, level, 10);
    MergeGamePlay& second =
        *world.engine.scene().Instantiate(original.gameObject()).GetComponent<MergeGamePlay>();
    EXPECT_EQ(second._tilesList, &level);
}

}  // namespace
}  // namespace hex
