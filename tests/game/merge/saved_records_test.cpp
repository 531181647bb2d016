/*
 * Checks how the controller's saved values are written to and read from the store: element levels,
 * land kinds per hexagon, tutorial flags and unlock progress. Most tests seed a key directly, call
 * a getter or setter, and compare the result or the raw record. The keys are written out in full,
 * so a change to their format, which would orphan existing saves, fails here. The last test covers
 * which controller the static instance refers to.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "game/merge/merge_game_play.h"
#include "game/model/game_preferences.h"
#include "platform/store/memory_backend.h"
#include "platform/store/store.h"

namespace hex {
namespace {

// Gives each test a new engine with an in-memory store, so records never carry over from one test
// to the next.
class SavedRecordsTest : public ::testing::Test {
protected:
    SavedRecordsTest()
        : store(engine.Install<Store>(engine, std::make_unique<MemoryStoreBackend>())),
          game(engine.scene().CreateObject("MergeGamePlay").AddComponent<MergeGamePlay>()) {}

    // The engine must stay the first member. Members are initialized in declaration order, and
    // both references below are bound to objects created through it.
    Engine engine;
    Store& store;
    MergeGamePlay& game;
};

TEST_F(SavedRecordsTest, AnEmptyStoreOpensTheFirstSixElementsAndNothingElse) {
    const int expected[] = {-1, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1};
    // The index is the type number: 0 is NONE and reads -1, 1 to 6 are open at level 0, and 7 to
    // 12 are locked at -1. A new tile type needs another entry in the table.
    for (int n = 0; n <= kLastTileTypeNumber; ++n) {
        EXPECT_EQ(game.GetElementLevel(static_cast<TileType>(n)), expected[n]) << n;
    }
    EXPECT_EQ(game.GetUnlockElementPercentage(), 0);
    EXPECT_FALSE(game.IsMergeTutorialDone());
    EXPECT_FALSE(game.IsEnterToCardAtStart());
    EXPECT_FALSE(game.IsEnterCardPanelTutorialDone());
    EXPECT_FALSE(game.IsCardTutorialDone());
    EXPECT_EQ(game.LoadLandType(17), TileType::NONE);
    // Reading a missing record must not write its default back, so the store is still empty after
    // all the getters above.
    EXPECT_TRUE(store.Entries().empty());
}

TEST_F(SavedRecordsTest, StoredElementLevelsReadRaisedToZeroOnlyForTheFirstSix) {
    struct Case {
        TileType type;
        int stored;
        int read;
    };
    const Case cases[] = {
        {TileType::Water, -1, 0},
        {TileType::Water, 2, 2},
        {TileType::WaterStorage, -7, 0},
        {TileType::Trees, 1, 1},
        {TileType::Tractor, -1, -1},
        {TileType::Tractor, 0, 0},
        {TileType::Farm, 2, 2},
        {TileType::Farm, -7, -7},
        {TileType::NONE, -1, -1},
        {TileType::NONE, 1, 1},
        // Above the top level (a damaged save): the top level.
        {TileType::Water, 9, 2},
        {TileType::Farm, 2147483647, 2},
    };
    // The lower bound depends on the type while the upper one does not. Water stored as -1 reads
    // 0, but Tractor keeps -1 and Farm even -7; a stored 9 reads 2 for Water, and Farm is capped
    // in the same way.
    for (const auto& c : cases) {
        const std::string key = "element_" + std::to_string(TileTypeNumber(c.type)) + "_level_";
        store.SetInt(key, c.stored);
        EXPECT_EQ(game.GetElementLevel(c.type), c.read) << key << " = " << c.stored;
    }
}

TEST_F(SavedRecordsTest, RaisingALevelStepsUpToTwoAndStaysThere) {
    // From nothing stored: a locked element is unlocked at 0, then climbs.
    const int farmSteps[] = {0, 1, 2, 2};
    for (int expected : farmSteps) {
        game.SetElementLevel(TileType::Farm);
        // The fallback 99 is no valid level, so a record that was never written cannot pass for a
        // correct one.
        EXPECT_EQ(store.GetInt("element_12_level_", 99), expected);
    }
    // An element open from the start is at 0 already.
    game.SetElementLevel(TileType::Water);
    EXPECT_EQ(store.GetInt("element_1_level_", 99), 1);

    struct Case {
        TileType type;
        int stored;
        int after;
    };
    const Case cases[] = {
        {TileType::Tractor, -1, 0}, {TileType::Tractor, 1, 2},     {TileType::Trees, -1, 1},
        {TileType::House, -5, -4},  {TileType::House, INT_MAX, 2},
    };
    // The step starts from the level as read, not as stored. Trees at -1 reads 0 and becomes 1,
    // while Tractor at -1 really is -1 and becomes 0. House goes from -5 to -4, one step and no
    // jump to 0, and INT_MAX ends at 2 instead of overflowing.
    for (const auto& c : cases) {
        const std::string key = "element_" + std::to_string(TileTypeNumber(c.type)) + "_level_";
        store.SetInt(key, c.stored);
        game.SetElementLevel(c.type);
        EXPECT_EQ(store.GetInt(key, 99), c.after) << key << " from " << c.stored;
    }
}

TEST_F(SavedRecordsTest, LandRecordsAreKeyedByTheStateAtTheMomentOfTheCall) {
    GamePreferences::SetState(engine, 2);
    game.SaveLandType(105, TileType::Farm);
    // The key joins the state and the hexagon ID, with nothing between the ID and "type_". The
    // value is the type's number, 12 for Farm.
    EXPECT_EQ(store.GetInt("state_2_hexagon_id_105type_", 0), 12);
    EXPECT_EQ(game.LoadLandType(105), TileType::Farm);

    GamePreferences::SetState(engine, 1);
    game.SaveLandType(7, TileType::House);
    GamePreferences::SetState(engine, 0);
    // Hexagon 7 was saved under state 1, so under state 0 it has no record and reads as NONE.
    EXPECT_EQ(game.LoadLandType(7), TileType::NONE);
    game.SaveLandType(7, TileType::Trees);
    GamePreferences::SetState(engine, 1);
    // Saving Trees for the same hexagon in state 0 must leave the House of state 1 untouched.
    EXPECT_EQ(game.LoadLandType(7), TileType::House);
    EXPECT_EQ(store.GetInt("state_0_hexagon_id_7type_", 0), 5);
}

// A newer engine (another game in the same process) changes nothing: the
// records go to the store of the engine whose scene holds the controller.
TEST_F(SavedRecordsTest, RecordsGoToTheStoreOfTheControllersOwnEngine) {
    GamePreferences::SetState(engine, 3);
    // Created after the fixture's engine, so code that used the latest engine instead of the
    // controller's own would write to the wrong store. The states differ, 3 against 1, so a state
    // read from the wrong engine would also change the key.
    Engine newer;
    Store& other = newer.Install<Store>(newer, std::make_unique<MemoryStoreBackend>());
    GamePreferences::SetState(newer, 1);
    game.SaveLandType(9, TileType::Farm);
    game.SetMergeTutorialDone();
    EXPECT_EQ(store.GetInt("state_3_hexagon_id_9type_", 0), 12);
    EXPECT_EQ(game.LoadLandType(9), TileType::Farm);
    EXPECT_TRUE(game.IsMergeTutorialDone());
    EXPECT_EQ(other.Entries().size(), 1u) << "only the newer engine's own state";
    EXPECT_EQ(GamePreferences::GetState(engine), 3);
    EXPECT_EQ(GamePreferences::GetState(newer), 1);
}

TEST_F(SavedRecordsTest, ALandRecordOutsideTheKindsReadsBackWithoutHarm) {
    store.SetInt("state_0_hexagon_id_3type_", 99);
    const TileType read = game.LoadLandType(3);
    // Unlike levels, land kinds are not brought into range: 99 comes back as it was stored, and
    // the name falls back to a form that shows the number. Callers must expect values outside the
    // named kinds.
    EXPECT_EQ(TileTypeNumber(read), 99);
    EXPECT_EQ(TileTypeName(read), "TileType(99)");
}

TEST_F(SavedRecordsTest, TutorialFlagsAreDoneAboveZeroAndTheirSettersStoreOne) {
    struct Flag {
        const char* key;
        std::function<bool()> read;
        std::function<void()> set;
    };
    MergeGamePlay& g = game;
    // Keys are matched letter by letter, so enterCardPanelTutprial_ has to keep this spelling for
    // stored flags to be found.
    const Flag flags[] = {
        {"mergeTutorial_", [&g] { return g.IsMergeTutorialDone(); },
         [&g] { g.SetMergeTutorialDone(); }},
        {"enterCardGameAtStart_", [&g] { return g.IsEnterToCardAtStart(); },
         [&g] { g.SetEnterToCardAtStart(1); }},
        {"enterCardPanelTutprial_", [&g] { return g.IsEnterCardPanelTutorialDone(); },
         [&g] { g.SetEnterCardPanelTutoriaDone(); }},
        {"cardPanelTutorial_", [&g] { return g.IsCardTutorialDone(); },
         [&g] { g.SetCardTutorialDone(); }},
    };
    // The test is "above zero", not "nonzero": 2 counts as done and -1 does not.
    const std::pair<int, bool> reads[] = {{0, false}, {1, true}, {2, true}, {-1, false}};
    for (const auto& f : flags) {
        for (const auto& [stored, done] : reads) {
            store.SetInt(f.key, stored);
            EXPECT_EQ(f.read(), done) << f.key << " = " << stored;
        }
        // The loop leaves -1 in the record. Starting again from 0 shows that the 1 read below came
        // from the setter.
        store.SetInt(f.key, 0);
        f.set();
        EXPECT_EQ(store.GetInt(f.key, 0), 1) << f.key;
    }
}

TEST_F(SavedRecordsTest, TheCardPanelFlagAndTheUnlockProgressStoreTheValueGiven) {
    // This setter stores its argument as given, so 5 stays 5 and 0 clears the flag again. The
    // other tutorial setters take no argument and store 1.
    game.SetEnterToCardAtStart(5);
    EXPECT_EQ(store.GetInt("enterCardGameAtStart_", 0), 5);
    game.SetEnterToCardAtStart(0);
    EXPECT_FALSE(game.IsEnterToCardAtStart());

    game.SetUnlockElementPercentage(57);
    EXPECT_EQ(store.GetInt("unlockElementPercentage_", 0), 57);
    EXPECT_EQ(game.GetUnlockElementPercentage(), 57);
}

TEST_F(SavedRecordsTest, TheLatestControllerHoldsTheSlotUntilItIsDestroyed) {
    EXPECT_EQ(MergeGamePlay::instance.get(), &game);
    GameObject& second = engine.scene().CreateObject("MergeGamePlay 2");
    MergeGamePlay& newer = second.AddComponent<MergeGamePlay>();
    EXPECT_EQ(MergeGamePlay::instance.get(), &newer);

    // A template is not a controller of the scene and does not take the slot.
    GameObject& prefab = engine.scene().CreateTemplate("prefab");
    prefab.AddComponent<MergeGamePlay>();
    EXPECT_EQ(MergeGamePlay::instance.get(), &newer);

    // The slot does not fall back to the first controller, although that one is still alive. After
    // the newest is destroyed, instance is empty until another controller is added to the scene.
    engine.scene().Destroy(second);
    EXPECT_FALSE(MergeGamePlay::instance);
    EXPECT_EQ(MergeGamePlay::instance.get(), nullptr);
}

}  // namespace
}  // namespace hex
