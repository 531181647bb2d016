/*
 * Loads levels through the real level generator in a small headless game and checks what the
 * player would see and what the board receives. A test puts saved values into the store, or
 * changes the game data, and then calls Load, which builds the scene and runs the first frames.
 * After that it reads each hexagon's look from the name of its visual, the hexagons in play from
 * the level's stage list, and the decisions taken from the store and the log. The saved values
 * must be in place before Load, because the level is chosen while it runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/merge/board_fixture.h"

namespace hex {
namespace {

using testing_board::BoardWorld;

// A loaded level: the world after the generator's and the level's first frames.
struct Loaded : BoardWorld {
    explicit Loaded(content::GameData gameData = testing_board::TestData())
        : BoardWorld(std::move(gameData)) {}
    // ASSERT_TRUE can only be used in a function that returns nothing, so the loaded level is
    // fetched through level() instead of being returned here.
    void Load() {
        Build();
        Step(2);
        ASSERT_TRUE(LevelInfo::instance);
    }
    LevelInfo& level() { return *LevelInfo::instance.get(); }
    // Every hexagon of the loaded map, area by area.
    std::vector<TileInformation*> Hexagons() {
        // The order is that of the areas and of the children within them, so index i belongs to
        // the hexagon with ID i + 1.
        std::vector<TileInformation*> out;
        for (const Ref<GameObject>& area : level().areaList) {
            for (GameObject* hexagon : area->transform().children()) {
                out.push_back(hexagon->GetComponent<TileInformation>());
            }
        }
        return out;
    }
    std::vector<TileInformation*> Area(int a) {
        std::vector<TileInformation*> out;
        // An area number outside the list throws here instead of reading past its end.
        for (GameObject* hexagon :
             level().areaList.at(static_cast<size_t>(a))->transform().children()) {
            out.push_back(hexagon->GetComponent<TileInformation>());
        }
        return out;
    }
    std::vector<TileInformation*> Stage() {
        std::vector<TileInformation*> out;
        // Stage and Area both give plain pointers, so comparing them checks that the same hexagons
        // are in play, in the same order and without repeats.
        for (const Ref<TileInformation>& tile : level().landsInStage)
            out.push_back(tile.even_if_destroyed());
        return out;
    }
    // Matches a whole line, not a part of one. BoardWorld clears the log when it is constructed,
    // so lines from an earlier world in the same test do not count.
    bool Logged(const std::string& line) {
        const auto& lines = Log::Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

TEST(LevelLoading, AFreshStoreLoadsTheFirstAreaLockedAndTheRestHidden) {
    Loaded world;
    world.Load();
    LevelInfo& level = world.level();
    EXPECT_EQ(world.levels->stateID, 0);
    EXPECT_EQ(world.levels->levelIndex(), 0);
    EXPECT_EQ(world.levels->numberOfAllLevels, 3);
    EXPECT_EQ(level.levelCurrent, 0);

    // IDs count every hexagon of the map, area by area, from 1.
    const std::vector<TileInformation*> all = world.Hexagons();
    // The areas hold 4, 3 and 2 hexagons, so they take IDs 1 to 4, 5 to 7 and 8 to 9. Later tests
    // use these numbers in their store keys.
    ASSERT_EQ(all.size(), 9u);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->ID, static_cast<int>(i) + 1);

    // The first area's authored kinds pick their locked looks; V1 any plain one.
    const std::vector<TileInformation*> first = world.Area(0);
    EXPECT_EQ(world.Stage(), first);
    for (TileInformation* tile : first) {
        const std::string look = BoardWorld::LookOf(*tile);
        if (tile->type == TileType::V1) {
            EXPECT_TRUE(look == "locked V1" || look == "locked V2" || look == "locked V3") << look;
        } else {
            EXPECT_EQ(look, "locked " + TileTypeName(tile->type));
        }
        EXPECT_TRUE(tile->meshCollider()) << "the current area takes the land ray cast";
        EXPECT_EQ(tile->gameObject().tag, "Land");
    }
    // Areas still to come have no collider, so the land ray cast cannot hit them.
    for (int a : {1, 2}) {
        for (TileInformation* tile : world.Area(a)) {
            EXPECT_EQ(BoardWorld::LookOf(*tile), "later area");
            EXPECT_FALSE(tile->meshCollider());
        }
    }
    // The first level keeps its authored previous view, and hands its list on.
    const LevelInfo& authored = *world.levels->currentLeveList[0];
    EXPECT_EQ(level.previousAreaCam, authored.previousAreaCam);
    // Compares addresses: the board works on the level's own list, not on a copy.
    EXPECT_EQ(world.merge->_tilesList, &level.landsInStage);
    // The first level of the test data has two elements, which gives the IDs 0 and 1.
    EXPECT_EQ(world.merge->_currentElementIDList, (std::vector<int>{0, 1}));
}

TEST(LevelLoading, EarlierAreasShowTheirSavedLandOrTheEarlierLook) {
    Loaded world;
    // Level 1 plays the second area, IDs 5 to 7. That makes IDs 1 to 4 earlier land and IDs 8 and
    // 9 later land.
    world.store().SetInt("level", 1);
    world.store().SetInt("state_0_hexagon_id_1type_", TileTypeNumber(TileType::Trees));
    world.store().SetInt("state_0_hexagon_id_5type_", TileTypeNumber(TileType::Water));
    // This saved level is what makes hexagon 1 show level 2 of its Trees; the next test stores
    // none and expects level 0.
    world.store().SetInt("element_5_level_", 2);
    world.Load();
    const std::vector<TileInformation*> all = world.Hexagons();
    const char* expected[] = {"Trees level 2", "earlier area", "earlier area",
                              "earlier area",  "land Water",   nullptr,
                              nullptr,         "later area",   "later area"};
    for (size_t i = 0; i < all.size(); ++i) {
        if (!expected[i]) continue;  // a locked look drawn at random
        EXPECT_EQ(BoardWorld::LookOf(*all[i]), expected[i]) << i + 1;
    }
    // A hexagon of the current area with a saved land keeps it and is still played.
    EXPECT_EQ(world.Stage(), world.Area(1));
    // From the second level on, the previous view is the camera position of the level before it,
    // here level 0 of state 0.
    EXPECT_EQ(world.level().previousAreaCam, world.levels->LevelOf(0, 0)->cameraPos);
}

TEST(LevelLoading, SavedPlainLandShowsPeopleOneTimeInThree) {
    Loaded world;
    // Hexagon 3 is authored as Water, so this also shows that the saved type replaces the authored
    // one.
    for (int id : {1, 2, 3}) {
        world.store().SetInt("state_0_hexagon_id_" + std::to_string(id) + "type_",
                             TileTypeNumber(TileType::V2));
    }
    // A hexagon with Trees serves as the contrast: it must keep its own look in all the loads and
    // never show people.
    world.store().SetInt("state_0_hexagon_id_4type_", TileTypeNumber(TileType::Trees));
    world.Load();
    int people = 0, plain = 0;
    constexpr int kLoads = 400;
    for (int load = 0; load < kLoads; ++load) {
        // Draws the looks again on the same world, which is far cheaper than building a new one
        // 400 times.
        world.level().LoadCurrentLand();
        const std::vector<TileInformation*> first = world.Area(0);
        for (int i = 0; i < 3; ++i) {
            const std::string look = BoardWorld::LookOf(*first[static_cast<size_t>(i)]);
            if (StartsWith(look, "people")) ++people;
            if (look == "land V2") ++plain;
        }
        EXPECT_EQ(BoardWorld::LookOf(*first[3]), "Trees level 0");
    }
    // Every look drawn for the three hexagons must be one of the two kinds; a third kind would
    // leave the sum below 1200.
    EXPECT_EQ(people + plain, 3 * kLoads);
    const double share = static_cast<double>(people) / (3 * kLoads);
    // One in three of 1200 draws is 400. The limits allow 337 to 467, about four standard
    // deviations (of some 16 draws) to either side, so chance alone should hardly ever cross them.
    EXPECT_GT(share, 0.28);
    EXPECT_LT(share, 0.39);
}

TEST(LevelLoading, LeavingTheCardPanelRebuildsTheLandWithoutDoublingIt) {
    Loaded world;
    world.Load();
    // Raised twice, because a list or a visual that is added to instead of replaced would grow
    // with each exit.
    for (int exit = 0; exit < 2; ++exit) UIController::OnExitCardPanel.Raise();
    EXPECT_EQ(world.Stage(), world.Area(0));
    for (TileInformation* tile : world.Hexagons()) {
        EXPECT_EQ(tile->transform().childCount(), 1u) << tile->ID;
    }
}

TEST(LevelLoading, ASavedLevelPastTheStateMovesOnAsContinueWould) {
    // The last level was won and the game closed before Continue: the load
    // stores level 0 of the next state, so no won level is played twice. A
    // pass of the campaign is counted after its last state only.
    content::GameData two = testing_board::TestData();
    // The second state is a copy of the first and also has three levels, so a saved level of 3 or
    // more is past the end in both.
    two.states.push_back(two.states[0]);
    two.states[1].id = 1;
    struct Case {
        int states, state, level;
        int nextState, passes;
    };
    // With one state, state 0 is also the last, so finishing it counts a pass. With two, state 0
    // counts none and state 1 counts one. State numbers keep rising beyond the list: 3 modulo 2 is
    // 1, the last state again, so it moves to 4 and counts a pass.
    const Case cases[] = {
        {1, 0, 3, 1, 1}, {1, 0, 7, 1, 1}, {2, 0, 3, 1, 0}, {2, 1, 3, 2, 1}, {2, 3, 5, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " level " + std::to_string(c.level));
        Loaded world(c.states == 1 ? testing_board::TestData() : two);
        world.store().SetInt("stateID", c.state);
        world.store().SetInt("level", c.level);
        world.Load();
        // The fallback of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(world.store().GetInt("level", -1), 0);
        EXPECT_EQ(world.store().GetInt("stateID", -1), c.nextState);
        EXPECT_EQ(world.store().GetInt("campaignPasses", 0), c.passes);
        EXPECT_EQ(world.levels->stateID, c.nextState);
        EXPECT_EQ(world.levels->levelIndex(), 0);
        EXPECT_EQ(world.level().levelCurrent, 0);
        EXPECT_EQ(world.Stage(), world.Area(0));
        EXPECT_TRUE(world.Logged("Every level of state " + std::to_string(c.state) +
                                 " is won; moving on to the next state"));
    }
}

TEST(LevelLoading, StoredStatesAndLevelsOutOfRangeStillLoadALevel) {
    struct Case {
        int state;
        int level;
        int loadedArea;
        const char* logged;  // the line the load writes, or null for none
    };
    // The data has one state, so saved state 1 replays state 0 as pass 2 and saved state 5 as pass
    // 6. A negative state or level falls back to the first one.
    const Case cases[] = {
        {1, 1, 1, "Campaign pass 2: state 0"},
        {5, 0, 0, "Campaign pass 6: state 0"},
        {-2, 0, 0, "Saved state -2 names no state; playing state 0"},
        {0, -1, 0, "Level is not available"},
    };
    for (const Case& c : cases) {
        Loaded world;
        world.store().SetInt("stateID", c.state);
        world.store().SetInt("level", c.level);
        world.Load();
        EXPECT_EQ(world.Stage(), world.Area(c.loadedArea)) << c.logged;
        EXPECT_TRUE(world.Logged(c.logged)) << c.logged;
        EXPECT_EQ(world.levels->stateID, c.state) << "the saved state is kept to count on from";
        // The fallback 99 occurs in none of the cases, so a key that had been removed would show
        // up here.
        EXPECT_EQ(world.store().GetInt("stateID", 99), c.state) << "the store is not written";
        EXPECT_EQ(world.store().GetInt("level", 99), c.level);
        EXPECT_FALSE(world.merge->_currentElementIDList.empty());
    }
}

TEST(LevelLoading, ALevelWithNoAreaOfItsOwnPlaysTheLastArea) {
    content::GameData data = testing_board::TestData();
    // The extra level makes index 3 valid. Without it, a saved 3 would count as past the state and
    // move on to the next one.
    data.states[0].levels.push_back(data.states[0].levels.back());  // four levels, three areas
    Loaded world(data);
    world.store().SetInt("level", 3);
    world.Load();
    // The level number stays 3 while the area played is limited to 2, the last one on the map.
    EXPECT_EQ(world.level().levelCurrent, 3) << "the win still moves past this level";
    EXPECT_EQ(world.Stage(), world.Area(2));
    EXPECT_TRUE(world.Logged("Level 3 names no area of the map; playing area 2"));
    for (TileInformation* tile : world.Area(1))
        EXPECT_EQ(BoardWorld::LookOf(*tile), "earlier area");
}

}  // namespace
}  // namespace hex
