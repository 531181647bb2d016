// Kills the game with SIGKILL while the bot plays it on a store file, at start-up,
// inside frames, right at a level-end save and right at a reload, restarts it
// on the same file and checks after every kill: the file opens and nothing is
// set aside; it holds exactly the store after the last frame the game announced
// or the one before (every key a value some frame wrote, a won level saved
// whole or not at all); the level-end writes of one frame agree with one
// another; and the restarted game reaches the main menu.
//
// HEXLAND_KILLS sets the number of kills (20 unless given), HEXLAND_KILL_SEED
// the seed of the kill moments, HEXLAND_DATA_DIR the game's data folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "reliability/child_process.h"
#include "reliability/save_tracker.h"

namespace hex::reliability {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using std::chrono::microseconds;
using std::chrono::milliseconds;

enum class Moment { StartUp, InsideFrames, LevelEndSave, Reload, Count };

const char* NameOf(Moment m) {
    switch (m) {
        case Moment::StartUp:
            return "at start-up";
        case Moment::InsideFrames:
            return "inside frames";
        case Moment::LevelEndSave:
            return "at a level-end save";
        case Moment::Reload:
            return "at a reload";
        case Moment::Count:
            return "at the restart after it";
    }
    return "";
}

std::vector<std::string> GameCommand(const std::string& save, uint64_t seed) {
    return {HEXLAND_BINARY_DIR "/hexland", "--headless", "--save",  save,       "--seed",
            std::to_string(seed),          "--data",     DataDir(), "--script", "-"};
}

bool Contains(const std::string& line, const char* text) {
    return line.find(text) != std::string::npos;
}

// Tallies of the whole run.
struct Tally {
    int kills[static_cast<int>(Moment::Count)] = {};
    int lastFrameLanded = 0;  // the file held the last announced frame
    int lastFrameCut = 0;     // the kill came before the last announced frame landed
    int levelEndLanded = 0;   // the last announced frame was a level-end save, and it landed
    int levelEndCut = 0;      // ... and it did not land
    int restarts = 0;
    int restartsAtMenu = 0;
    int levelsSaved = 0;
    std::vector<std::string> findings;
};

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hexland-kill-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        save_ = (dir_ / "save.db").string();
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // One kill of the bot's run at `moment`, and the check of the file after it.
    void KillOnce(int cycle, Moment moment, std::mt19937_64& rng, Tally& tally);
    // The restart on the same file: it must open it and reach the main menu.
    void Restart(int cycle, uint64_t seed, Tally& tally);

    void Finding(int cycle, Moment moment, const std::string& what, Tally& tally) {
        tally.findings.push_back("kill " + std::to_string(cycle) + " (" + NameOf(moment) +
                                 "): " + what);
        // The file as the cycle found it, to start a reproduction from.
        std::error_code ignored;
        fs::copy_file(dir_ / "before.db", dir_ / ("finding-" + std::to_string(cycle) + ".db"),
                      fs::copy_options::skip_existing, ignored);
    }

    fs::path dir_;
    std::string save_;
};

void KillTest::KillOnce(int cycle, Moment moment, std::mt19937_64& rng, Tally& tally) {
    StoreMap committed;
    std::string why;
    if (!ReadStoreFile(save_, &committed, &why)) {
        Finding(cycle, moment, "before the run: " + why, tally);
        return;
    }
    std::error_code ignored;
    fs::copy_file(save_, dir_ / "before.db", fs::copy_options::overwrite_existing, ignored);

    const uint64_t seed = rng() % 1000000;
    const std::string errPath = (dir_ / "run.err").string();
    ChildProcess game;
    ASSERT_TRUE(game.Start(GameCommand(save_, seed), errPath, &why)) << why;
    game.Write("bot 1000000\n");
    SaveTracker tracker(committed);
    std::string line;
    auto until = [&](Clock::time_point deadline,
                     const std::function<bool(const std::string&)>& stop) {
        while (game.ReadLine(&line, deadline)) {
            tracker.Take(line);
            if (stop && stop(line)) return true;
        }
        return false;
    };
    const auto patience = Clock::now() + std::chrono::seconds(60);
    bool reached = true;
    switch (moment) {
        case Moment::StartUp:
            // While the store opens and the first scene is built.
            until(game.started() + microseconds(rng() % 50000), {});
            break;
        case Moment::InsideFrames:
            reached = until(patience, [](const std::string& l) { return Contains(l, "\"menu\""); });
            until(Clock::now() + microseconds(rng() % 300000), {});
            break;
        case Moment::LevelEndSave:
            // The announcement comes just before the commit of its frame.
            reached = until(patience, [](const std::string& l) {
                return Contains(l, "\"write\"") && Contains(l, "hexagon_id_");
            });
            // Half of these kills come at once, so that some land inside the commit.
            if (rng() % 2 == 0) std::this_thread::sleep_for(microseconds(rng() % 1000));
            break;
        case Moment::Reload: {
            // The scene loads again 0.1 s of game time after continue.
            const int skip = static_cast<int>(rng() % 2);
            int seen = 0;
            reached = until(patience, [&](const std::string& l) {
                return Contains(l, "\"continue\"") && seen++ >= skip;
            });
            std::this_thread::sleep_for(microseconds(rng() % 5000));
            break;
        }
        case Moment::Count:
            break;
    }
    game.Kill();
    until(Clock::now() + std::chrono::seconds(10), {});
    const int status = game.Wait();
    ++tally.kills[static_cast<int>(moment)];
    tally.levelsSaved += tracker.levelsSaved();

    const std::string err = ReadTextFile(errPath);
    if (!reached) Finding(cycle, moment, "the moment to kill at never came", tally);
    if (status != -SIGKILL)
        Finding(cycle, moment,
                "the game ended by itself, status " + std::to_string(status) + ": " + err, tally);
    if (const std::string report = SanitizerReport(err); !report.empty())
        Finding(cycle, moment, report, tally);
    for (const std::string& f : tracker.findings()) Finding(cycle, moment, f, tally);

    StoreMap found;
    if (!ReadStoreFile(save_, &found, &why)) {
        Finding(cycle, moment, "after the kill: " + why, tally);
        return;
    }
    if (found == tracker.latest()) {
        ++tally.lastFrameLanded;
        if (tracker.lastWriteWasLevelEnd()) ++tally.levelEndLanded;
    } else if (found == tracker.previous()) {
        ++tally.lastFrameCut;
        if (tracker.lastWriteWasLevelEnd()) ++tally.levelEndCut;
    } else {
        Finding(
            cycle, moment,
            "the store matches no announced frame: " + DescribeDifference(tracker.latest(), found) +
                " (seed " + std::to_string(seed) + ")",
            tally);
    }
    Restart(cycle, seed + 1, tally);
}

void KillTest::Restart(int cycle, uint64_t seed, Tally& tally) {
    const std::string errPath = (dir_ / "restart.err").string();
    ChildProcess game;
    std::string why;
    ASSERT_TRUE(game.Start(GameCommand(save_, seed), errPath, &why)) << why;
    game.Write("frames 3\ndump\n");
    game.CloseInput();
    json dump;
    std::string line;
    while (game.ReadLine(&line, Clock::now() + std::chrono::seconds(60))) {
        json parsed = json::parse(line, nullptr, false);
        if (parsed.is_object() && parsed.contains("visible")) dump = std::move(parsed);
    }
    const int status = game.Wait();
    ++tally.restarts;
    const std::string err = ReadTextFile(errPath);
    if (status != 0)
        Finding(cycle, Moment::Count,
                "the restart ended with status " + std::to_string(status) + ": " + err, tally);
    if (const std::string report = SanitizerReport(err); !report.empty())
        Finding(cycle, Moment::Count, "restart: " + report, tally);
    if (!dump.is_object()) {
        Finding(cycle, Moment::Count, "the restart printed no state: " + err, tally);
        return;
    }
    const json visible = dump.value("visible", json::array());
    bool atMenu = false;
    for (const json& name : visible)
        atMenu = atMenu || name == "mainPanel" || name == "cardGamepanel";
    if (atMenu) {
        ++tally.restartsAtMenu;
    } else {
        Finding(cycle, Moment::Count, "the restart did not reach the main menu: " + visible.dump(),
                tally);
    }
    const json log =
        dump.contains("events") ? dump["events"].value("log", json::array()) : json::array();
    for (const json& logLine : log) {
        if (Contains(logLine.get<std::string>(), "damaged")) {
            Finding(cycle, Moment::Count, "restart: " + logLine.get<std::string>(), tally);
        }
    }
}

TEST_F(KillTest, TheSaveSurvivesKillsAtAnyMoment) {
    ASSERT_TRUE(fs::exists(HEXLAND_BINARY_DIR "/hexland")) << "build the hexland target first";
    const int kills = static_cast<int>(EnvNumber("HEXLAND_KILLS", 20));
    std::mt19937_64 rng(static_cast<uint64_t>(EnvNumber("HEXLAND_KILL_SEED", 1)));
    Tally tally;
    for (int cycle = 1; cycle <= kills && !HasFatalFailure(); ++cycle) {
        const auto moment = static_cast<Moment>((cycle - 1) % static_cast<int>(Moment::Count));
        KillOnce(cycle, moment, rng, tally);
        if (tally.findings.size() > 20) break;
    }
    std::ostringstream summary;
    summary << "kill test: " << kills << " kills (" << tally.kills[0] << " at start-up, "
            << tally.kills[1] << " inside frames, " << tally.kills[2] << " at a level-end save, "
            << tally.kills[3] << " at a reload); the last announced frame landed "
            << tally.lastFrameLanded << " times and was cut " << tally.lastFrameCut
            << " times (level-end saves: " << tally.levelEndLanded << " landed, "
            << tally.levelEndCut << " cut); " << tally.restartsAtMenu << " of " << tally.restarts
            << " restarts reached the main menu; " << tally.levelsSaved << " levels won and saved; "
            << tally.findings.size() << " findings";
    std::cout << summary.str() << std::endl;
    for (const std::string& f : tally.findings) ADD_FAILURE() << f;
    if (!tally.findings.empty()) std::cout << "store copies kept in " << dir_.string() << std::endl;
    EXPECT_EQ(tally.restartsAtMenu, tally.restarts);
}

}  // namespace
}  // namespace hex::reliability
