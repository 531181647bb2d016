// The shipped campaign, played whole by the bot from a fresh save: every level
// is won, every element is unlocked and every upgrade bought on the way, every
// area fits the view of its level, and the campaign ends in a completed pass.

#include "app/automation/campaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "app/automation/runner.h"
#include "app/game_host.h"
#include "game/camera/camera_manager.h"
#include "game/content/game_data.h"
#include "game/level/level_generator.h"
#include "game/level/level_info.h"
#include "game/model/game_preferences.h"
#include "platform/store/store.h"

namespace hex::app {
namespace {

// The shipped campaign, played with a fixed seed.
HostConfig CampaignConfig() {
    HostConfig config;
    config.seed = 7;
    config.dataDir = HEXLAND_SOURCE_DIR "/data";
    return config;
}

TEST(CampaignTest, TheShippedContentIsACampaignOfSixStatesAndFortyLevels) {
    content::GameData data;
    std::string error;
    ASSERT_TRUE(content::LoadGameData(HEXLAND_SOURCE_DIR "/data", &data, &error)) << error;
    ASSERT_GE(data.states.size(), 6u);
    size_t levels = 0;
    std::set<std::string> maps;
    for (const content::StateDef& state : data.states) {
        SCOPED_TRACE(state.name);
        EXPECT_TRUE(maps.insert(state.mapFile).second) << "each state has a map of its own";
        EXPECT_GE(state.map.areas.size(), 5u);
        EXPECT_LE(state.map.areas.size(), 8u);
        for (const AreaDef& area : state.map.areas) {
            EXPECT_GE(area.hexes.size(), 20u) << area.name;
            EXPECT_LE(area.hexes.size(), 60u) << area.name;
            const auto land =
                std::count_if(area.hexes.begin(), area.hexes.end(),
                              [](const HexDef& h) { return h.type != TileType::Water; });
            EXPECT_GE(land, 12) << area.name << ": land to claim";
        }
        levels += state.levels.size();
        // A state starts gently: its first level asks for no more elements than its last.
        EXPECT_LE(state.levels.front().elementsInLevel, state.levels.back().elementsInLevel);
    }
    EXPECT_GE(levels, 40u);
    EXPECT_EQ(data.states.front().levels.front().elementsInLevel, 2);
    EXPECT_GE(data.states.back().levels.back().elementsInLevel, 5);
}

TEST(CampaignTest, TheBotPlaysTheWholeCampaignFromAFreshSave) {
    const HostConfig config = CampaignConfig();
    GameHost host;
    std::string error;
    ASSERT_TRUE(host.Start(config, &error)) << error;
    std::ostringstream out;
    Runner runner(host, out);
    CampaignReport report;
    const bool played = PlayCampaign(runner, host, &report, &error);
    std::ostringstream table;
    PrintCampaignReport(report, table);
    ASSERT_TRUE(played) << error << "\n" << table.str();

    EXPECT_GE(report.levels.size(), 40u);
    int previousState = -1;
    for (const CampaignLevel& level : report.levels) {
        SCOPED_TRACE("level " + std::to_string(level.n));
        EXPECT_GE(level.areaHexes, 20);
        EXPECT_LE(level.areaHexes, 60);
        EXPECT_EQ(level.outOfView, 0) << "every hexagon of the area shows on the open land";
        EXPECT_GE(level.stars, 1);
        EXPECT_GT(level.reward, 0);
        EXPECT_GE(level.state, previousState);
        previousState = level.state;
    }
    ASSERT_EQ(report.elements.size(), 9u);
    for (const CampaignElement& element : report.elements) {
        SCOPED_TRACE(element.name);
        EXPECT_GE(element.firstSeen, 1) << "every element is played";
        EXPECT_GE(element.unlocked, 0) << "every element is unlocked";
        EXPECT_GE(element.upgrade[1], 1) << "both upgrades are bought by a player who plays on";
    }
    // The end of the campaign: a pass is counted and the first state comes again.
    EXPECT_EQ(report.passes, 1);
    EXPECT_EQ(host.engine().Get<Store>().GetInt("level", -1), 0);
    EXPECT_EQ(host.engine().Get<Store>().GetInt("stateID", -1),
              static_cast<int>(report.levels.back().state) + 1);
    EXPECT_NE(table.str().find("every element unlocked by level"), std::string::npos)
        << table.str();
}

// A load builds the template (a whole map) of the level it plays only. A game
// resumed in a later state plays that state's map, and winning a state's last
// level brings the next state's map with the next load.
TEST(CampaignTest, ALoadBuildsTheLevelItPlaysOnly) {
    const HostConfig config = CampaignConfig();
    GameHost host;
    std::string error;
    ASSERT_TRUE(host.Start(config, &error)) << error;
    const content::GameData& data = host.data();
    ASSERT_GE(data.states.size(), 5u);
    const auto expectPlaying = [&](size_t state, size_t level) {
        SCOPED_TRACE("state " + std::to_string(state) + ", level " + std::to_string(level));
        const LevelGenerator* generator = LevelGenerator::Instance.get();
        ASSERT_NE(generator, nullptr);
        ASSERT_EQ(generator->stateList.size(), data.states.size());
        for (size_t s = 0; s < data.states.size(); ++s) {
            const State& built = generator->stateList[s];
            EXPECT_EQ(built.levelCount, static_cast<int>(data.states[s].levels.size()));
            std::vector<size_t> templates;
            for (size_t l = 0; l < built.levelList.size(); ++l) {
                if (built.levelList[l].even_if_destroyed()) templates.push_back(l);
            }
            EXPECT_EQ(templates, s == state ? std::vector<size_t>{level} : std::vector<size_t>{})
                << "state " << s;
        }
        const LevelInfo* played = LevelInfo::instance.get();
        ASSERT_NE(played, nullptr);
        EXPECT_EQ(played->levelCurrent, static_cast<int>(level));
        const MapDef& map = data.states[state].map;
        ASSERT_EQ(played->areaList.size(), map.areas.size());
        ASSERT_LT(level, map.areas.size());
        EXPECT_EQ(played->areaList[level]->name, map.areas[level].name);
        EXPECT_EQ(played->landsInStage.size(), map.areas[level].hexes.size());
    };
    const auto run = [&](const std::string& script) {
        std::ostringstream out, err;
        ASSERT_EQ(RunScript(host, script, out, err), 0) << err.str();
    };
    run("frames 3\n");
    expectPlaying(0, 0);

    const size_t last = data.states[3].levels.size() - 1;
    run("set-int mergeTutorial_ 1\nset-int enterCardPanelTutprial_ 1\n"
        "set-int cardPanelTutorial_ 1\nset-int coins 500\nset-int stateID 3\nset-int level " +
        std::to_string(last) + "\nreload\nframes 3\n");
    expectPlaying(3, last);
    run("bot 1\nframes 3\n");
    EXPECT_EQ(host.engine().Get<Store>().GetInt("stateID", -1), 4);
    EXPECT_EQ(host.engine().Get<Store>().GetInt("level", -1), 0);
    expectPlaying(4, 0);
    run("bot 1\nframes 3\n");
    EXPECT_EQ(host.engine().Get<Store>().GetInt("stateID", -1), 4);
    EXPECT_EQ(host.engine().Get<Store>().GetInt("level", -1), 1);
    expectPlaying(4, 1);
}

// A state chosen after the scene was built (before its first frame) still
// gets its level templates: they are built when the level generator starts.
TEST(CampaignTest, AStateChosenAfterTheLoadIsBuiltWhenItsLevelStarts) {
    const HostConfig config = CampaignConfig();
    GameHost host;
    std::string error;
    ASSERT_TRUE(host.Start(config, &error)) << error;
    host.engine().Get<Store>().SetInt("stateID", 2);
    std::ostringstream out;
    Runner runner(host, out);
    runner.Frames(3);
    const LevelInfo* played = LevelInfo::instance.get();
    ASSERT_NE(played, nullptr);
    const MapDef& map = host.data().states[2].map;
    ASSERT_EQ(played->areaList.size(), map.areas.size());
    EXPECT_EQ(played->areaList[0]->name, map.areas[0].name);
    EXPECT_EQ(played->landsInStage.size(), map.areas[0].hexes.size());
}

// Panning stays over the map of the state being played, not the first state's.
TEST(CampaignTest, ThePanBoundsAreThoseOfThePlayedStatesMap) {
    content::GameData data;
    std::string error;
    ASSERT_TRUE(content::LoadGameData(HEXLAND_TEST_DATA_DIR, &data, &error)) << error;
    content::StateDef second = data.states[0];
    second.id = 1;
    float farthest = 0.0f;
    for (AreaDef& area : second.map.areas) {
        for (HexDef& hex : area.hexes) {
            hex.row += 40;  // a map that lies far beyond the first one
            farthest = std::max(farthest, second.map.Position(hex).z);
        }
    }
    data.states.push_back(second);
    const content::Tuning tuning = data.tuning;
    HostConfig config;
    config.seed = 7;
    GameHost host;
    ASSERT_TRUE(host.Start(config, std::move(data), &error)) << error;
    host.engine().Get<Store>().SetInt("stateID", 1);
    host.Reload();
    std::ostringstream out;
    Runner runner(host, out);
    runner.Frames(3);
    const CameraManager* camera = CameraManager::instance.get();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->max_Z, farthest + tuning.playCameraOffset.z + tuning.panMargin);
}

}  // namespace
}  // namespace hex::app
