#include "app/automation/bot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/automation/runner.h"
#include "app/game_host.h"
#include "platform/backends/sqlite/sqlite_store.h"

namespace hex::app {
namespace {

using nlohmann::json;

HostConfig Headless(const std::string& savePath = {}) {
    HostConfig config;
    config.seed = 7;
    config.savePath = savePath;
    config.dataDir = std::string(HEXLAND_TEST_DATA_DIR);
    return config;
}

std::vector<json> BotLines(const std::string& out, const std::string& kind) {
    std::vector<json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        json parsed = json::parse(line, nullptr, false);
        if (parsed.is_object() && parsed.value("bot", "") == kind)
            lines.push_back(std::move(parsed));
    }
    return lines;
}

// A stored integer, with the game's own default of 0 for an absent key.
int StoredInt(GameHost& host, const std::string& key) {
    return host.engine().Get<Store>().GetInt(key, 0);
}

constexpr const char* kTutorialsDone =
    "set-int mergeTutorial_ 1\nset-int enterCardPanelTutprial_ 1\nset-int cardPanelTutorial_ 1\n";

TEST(BotTest, PlaysLevelsFromEveryKindOfStartingStore) {
    const struct {
        const char* start;  // runner commands before the reload
        long levels;
        int state;  // where the store stands after the last continue
        int level;
    } cases[] = {
        // A first-time player: the guided merges, the drop, then the card
        // panel and the guided first upgrade that level 1 waits for.
        {"", 2, 0, 2},
        // Through the last level of the state into the next state.
        {"", 5, 1, 1},
        {kTutorialsDone, 2, 0, 2},
        // The last level was won and saved but the game closed before continue:
        // the load moves on to the next state, whose first level is played.
        {"set-int level 4\nset-int mergeTutorial_ 1\nset-int enterCardPanelTutprial_ 1\n"
         "set-int cardPanelTutorial_ 1\n",
         1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "bot " + std::to_string(c.levels));
        GameHost host;
        std::string error;
        ASSERT_TRUE(host.Start(Headless(), &error)) << error;
        std::ostringstream out, err;
        const std::string script =
            std::string(c.start) + "reload\nbot " + std::to_string(c.levels) + "\n";
        ASSERT_EQ(RunScript(host, script, out, err), 0) << err.str();
        EXPECT_EQ(StoredInt(host, "stateID"), c.state);
        EXPECT_EQ(StoredInt(host, "level"), c.level);
        EXPECT_EQ(StoredInt(host, "mergeTutorial_"), 1);
        EXPECT_EQ(BotLines(out.str(), "saved").size(), static_cast<size_t>(c.levels));
        EXPECT_EQ(BotLines(out.str(), "done").size(), 1u);
        if (c.levels >= 2) {
            EXPECT_EQ(StoredInt(host, "cardPanelTutorial_"), 1);
        }
    }
}

TEST(BotTest, AnnouncedWritesAddUpToTheCommittedFile) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("hexland-bot-" + std::to_string(::getpid()) + ".db"))
                                 .string();
    std::filesystem::remove(path);
    std::string out;
    {
        GameHost host;
        std::string error;
        ASSERT_TRUE(host.Start(Headless(path), &error)) << error;
        std::ostringstream text, err;
        // The coins are written just before the bot begins, so not committed yet.
        const std::string script = std::string(kTutorialsDone) + "reload\nset-int coins 5\nbot 3\n";
        ASSERT_EQ(RunScript(host, script, text, err), 0) << err.str();
        out = text.str();
    }
    const auto start = BotLines(out, "start");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_TRUE(start[0].contains("store"));
    json expected = start[0]["store"];
    EXPECT_EQ(expected.value("coins", 0), 5);
    for (const json& line : BotLines(out, "write")) expected.update(line["keys"]);
    json stored = json::object();
    {
        SqliteStoreBackend file(path);
        for (const auto& [key, value] : file.LoadAll()) stored[key] = StoreValueJson(value);
    }
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(stored.value("level", 0), 3);
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) std::filesystem::remove(path + suffix);
}

TEST(BotTest, ALevelNotWonWithinItsBudgetIsASoftLockWithItsState) {
    GameHost host;
    std::string error;
    ASSERT_TRUE(host.Start(Headless(), &error)) << error;
    std::ostringstream out;
    Runner runner(host, out);
    BotOptions options;
    options.levelBudgetSeconds = 3.0;  // too short to win any level
    Bot bot(runner, host, out, options);
    EXPECT_FALSE(bot.Play(1, &error));
    EXPECT_EQ(error,
              "bot: level 0 of state 0 was not won within 3 game seconds (a soft-lock; its "
              "state is in the dump above)");
    EXPECT_EQ(bot.levelsPlayed(), 0);
    const auto locks = BotLines(out.str(), "soft-lock");
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_TRUE(locks[0]["dump"]["board"].is_array());
    EXPECT_GE(locks[0]["dump"]["frame"].get<int>(), 90);
}

}  // namespace
}  // namespace hex::app
