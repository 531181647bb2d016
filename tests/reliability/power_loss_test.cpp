// The bot plays level after level on a save file behind a file layer that
// loses power: at a random write or sync inside frames, inside the commit of a
// level-end save, or right after that commit returned. What was not synced is
// then dropped, kept in part, or kept in another order, and the next game
// starts on what is left. After every loss the file must open with nothing set
// aside and hold exactly the store after some frame's commit: the last one
// that returned, or the one being written when power went (so every key holds
// a value some frame wrote, and a won level is saved whole or not at all).
// Frames whose commit had returned and that are missing count as lost; the
// save promises none.
//
// HEXLAND_POWER_LOSSES sets the number of losses (60 unless given),
// HEXLAND_POWER_LOSS_SEED the seed of their moments and kinds.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <deque>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>

#include "app/automation/bot.h"
#include "app/automation/runner.h"
#include "app/game_host.h"
#include "platform/backends/sqlite/sqlite_store.h"
#include "platform/core/log.h"
#include "reliability/child_process.h"
#include "reliability/save_tracker.h"
#include "support/power_loss_vfs.h"

namespace hex::reliability {
namespace {

namespace fs = std::filesystem;
using power_loss::Loss;
using power_loss::PowerLossVfs;

enum class Moment { InsideFrames, InsideLevelEndCommit, AfterLevelEndCommit, Count };

const char* NameOf(Moment m) {
    switch (m) {
        case Moment::InsideFrames:
            return "inside frames";
        case Moment::InsideLevelEndCommit:
            return "inside a level-end commit";
        case Moment::AfterLevelEndCommit:
            return "right after a level-end commit";
        case Moment::Count:
            break;
    }
    return "";
}

constexpr Loss kLosses[] = {Loss::DropAll, Loss::KeepSome, Loss::Reorder, Loss::KeepAll};
// Committed frames remembered, to tell how many were lost.
constexpr size_t kHistory = 2000;

bool IsLandRecord(const std::string& key) {
    return key.rfind("state_", 0) == 0 && key.find("_hexagon_id_") != std::string::npos;
}

// Whether `now` changes a land record of `before`: only the level-end save does.
bool WritesLand(const StoreMap& now, const StoreMap& before) {
    for (const auto& [key, value] : now) {
        if (!IsLandRecord(key)) continue;
        auto it = before.find(key);
        if (it == before.end() || it->second != value) return true;
    }
    return false;
}

app::HostConfig GameConfig(const std::string& save, uint64_t seed) {
    app::HostConfig config;
    config.seed = seed;
    config.savePath = save;
    config.dataDir = DataDir();
    return config;
}

struct Tally {
    int losses[static_cast<int>(Moment::Count)] = {};
    int kinds[std::size(kLosses)] = {};
    int commitsCut = 0;      // power went inside a commit, which failed
    int inFlightLanded = 0;  // ... and the file held that frame all the same
    int levelEndsCut = 0;    // a level-end commit failed so, and its level was not saved
    int levelEndsKept = 0;   // a level-end commit returned before power went, and was found saved
    int framesLost = 0;      // frames whose commit had returned, missing after a loss
    long levelsWon = 0;
    std::vector<std::string> findings;
};

class PowerLossTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        vfs_ = &PowerLossVfs::Install();
        dir_ = fs::temp_directory_path() / ("hexland-power-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        save_ = (dir_ / "save.db").string();
    }
    void TearDown() override {
        vfs_->SetFreeSpace(-1);
        std::mt19937_64 rng(0);
        EXPECT_TRUE(vfs_->Recover(Loss::KeepAll, rng)) << "a file was left open";
        Log::SetEcho(true);
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // One game on the file until power goes at `moment`, and the check of what is left.
    void LoseOnce(int cycle, Moment moment, std::mt19937_64& rng, Tally& tally);

    PowerLossVfs* vfs_ = nullptr;
    fs::path dir_;
    std::string save_;
    StoreMap onDisk_;       // what the file held when the game started
    long levelEndOps_ = 8;  // file operations the last level-end commit took
};

void PowerLossTest::LoseOnce(int cycle, Moment moment, std::mt19937_64& rng, Tally& tally) {
    const size_t kind = rng() % std::size(kLosses);
    const Loss loss = kLosses[kind];
    auto finding = [&](const std::string& what) {
        tally.findings.push_back("loss " + std::to_string(cycle) + " (" + NameOf(moment) + ", " +
                                 power_loss::NameOf(loss) + "): " + what);
    };
    std::deque<StoreMap> committed{onDisk_};  // the file after each commit that returned
    StoreMap inFlight;                        // the store of the frame being committed
    bool committing = false;
    bool levelEnd = false;  // that frame is a level-end save
    bool loseAfterCommit = false;
    long opsBefore = 0;
    bool commitCut = false;         // the last commit failed with the power gone
    bool levelEndReturned = false;  // a level-end commit returned last
    if (moment == Moment::InsideFrames) vfs_->LoseAt(1 + static_cast<long>(rng() % 30));
    {
        app::GameHost host;
        std::string error;
        ASSERT_TRUE(host.Start(GameConfig(save_, rng() % 1000000), &error)) << error;
        Engine& engine = host.engine();
        Store& store = engine.Get<Store>();
        // Late runs after the game's writes of a frame and before its commit.
        const int before = engine.AddHook(Phase::Late, [&] {
            committing = !vfs_->lost() && store.hasPending();
            if (!committing) return;
            inFlight = store.Entries();
            levelEnd = WritesLand(inFlight, committed.back());
            opsBefore = vfs_->operations();
            if (!levelEnd) return;
            if (moment == Moment::InsideLevelEndCommit) {
                vfs_->LoseAt(1 +
                             static_cast<long>(rng() % static_cast<uint64_t>(levelEndOps_ + 1)));
                opsBefore = 0;
            } else if (moment == Moment::AfterLevelEndCommit) {
                loseAfterCommit = true;
            }
        });
        // Registered after the store's own commit at the end of the frame.
        const int after = engine.AddHook(Phase::EndOfFrame, [&] {
            if (!committing) return;
            committing = false;
            if (store.hasPending()) {
                commitCut = vfs_->lost();  // the commit failed: power went inside it
                return;
            }
            committed.push_back(inFlight);
            if (committed.size() > kHistory) committed.pop_front();
            levelEndReturned = levelEnd;
            if (levelEnd) levelEndOps_ = std::max(1L, vfs_->operations() - opsBefore);
            if (loseAfterCommit) vfs_->LoseNow();
        });
        std::ostringstream out;
        app::Runner runner(host, out);
        app::BotOptions options;
        options.stop = [&] { return vfs_->lost(); };
        app::Bot bot(runner, host, out, options);
        if (!bot.Play(8, &error)) finding(error);
        tally.levelsWon += bot.levelsPlayed();
        if (!vfs_->lost()) {
            finding("the moment never came in eight levels (" + std::to_string(vfs_->operations()) +
                    " operations)");
            vfs_->LoseNow();
        }
        engine.RemoveHook(before);
        engine.RemoveHook(after);
        // The game is torn down with the power gone: its last commits fail.
    }
    ++tally.losses[static_cast<int>(moment)];
    ++tally.kinds[kind];
    ASSERT_TRUE(vfs_->Recover(loss, rng)) << "a file of the game was left open";

    SqliteStoreBackend reopened(save_);
    if (!reopened.setAsidePath().empty()) {
        finding("the file was set aside as damaged");
        onDisk_.clear();
        return;
    }
    if (!reopened.writable()) finding("the file could not be opened for writing");
    const StoreMap found = reopened.LoadAll();
    onDisk_ = found;
    if (commitCut) {
        ++tally.commitsCut;
        if (found == inFlight) {
            ++tally.inFlightLanded;
            return;
        }
        if (levelEnd && found == committed.back()) ++tally.levelEndsCut;
    } else if (levelEndReturned && found == committed.back()) {
        ++tally.levelEndsKept;
    }
    for (size_t back = 0; back < committed.size(); ++back) {
        if (found == committed[committed.size() - 1 - back]) {
            tally.framesLost += static_cast<int>(back);
            if (back > 0)
                finding(std::to_string(back) + " frames were lost after their commit returned");
            return;
        }
    }
    finding("the file matches no committed frame: " + DescribeDifference(committed.back(), found));
}

TEST_F(PowerLossTest, TheSaveSurvivesPowerLossesAtAnyMoment) {
    const int losses = static_cast<int>(EnvNumber("HEXLAND_POWER_LOSSES", 60));
    std::mt19937_64 rng(static_cast<uint64_t>(EnvNumber("HEXLAND_POWER_LOSS_SEED", 1)));
    Tally tally;
    for (int cycle = 1; cycle <= losses && !HasFatalFailure(); ++cycle) {
        const auto moment = static_cast<Moment>((cycle - 1) % static_cast<int>(Moment::Count));
        LoseOnce(cycle, moment, rng, tally);
        if (tally.findings.size() > 20) break;
    }
    std::ostringstream summary;
    summary << "power-loss test: " << losses << " losses (" << tally.losses[0] << " inside frames, "
            << tally.losses[1] << " inside a level-end commit, " << tally.losses[2]
            << " right after one; " << tally.kinds[0] << " with unsynced writes dropped, "
            << tally.kinds[1] << " kept in part, " << tally.kinds[2] << " reordered and cut, "
            << tally.kinds[3] << " all kept); " << tally.commitsCut << " commits cut short ("
            << tally.inFlightLanded << " found whole all the same, " << tally.levelEndsCut
            << " level-end saves not made); " << tally.levelEndsKept
            << " level-end saves found after their commit returned; " << tally.framesLost
            << " frames lost after their commit returned; " << tally.levelsWon << " levels won; "
            << tally.findings.size() << " findings";
    std::cout << summary.str() << std::endl;
    for (const std::string& f : tally.findings) ADD_FAILURE() << f;
    // The level-end moments were reached: the test sees the save it is there to check.
    if (losses >= 3) {
        EXPECT_GT(tally.levelEndsKept, 0);
    }
}

// The entries of the file as another reader sees them while the game plays on it.
StoreMap ReadEntries(const std::string& path) {
    StoreMap out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM entries", -1, &rows, nullptr);
        while (rows && sqlite3_step(rows) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
            switch (sqlite3_column_int(rows, 1)) {
                case 0:
                    out[key] = static_cast<int32_t>(sqlite3_column_int(rows, 2));
                    break;
                case 1:
                    out[key] = static_cast<float>(sqlite3_column_double(rows, 2));
                    break;
                default:
                    out[key] =
                        std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, 2)));
                    break;
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return out;
}

// The disk fills up in the middle of the commit of a level-end save: the
// commit fails and is rolled back, the file keeps the frame before it (never
// half of the level), the game plays on with the level in memory, and once
// space returns the next commit saves the whole level.
TEST_F(PowerLossTest, ALevelEndSaveOnAFullDiskLandsWholeOnceSpaceReturns) {
    // The space left when the commit begins: none, a part of its first page,
    // its first page and a part of the second.
    for (const int64_t space : {0, 100, 4130}) {
        SCOPED_TRACE(space);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(save_ + suffix);
        enum class Step { Playing, Full, SpaceBack, Done } step = Step::Playing;
        StoreMap before;    // the file before the level-end commit
        StoreMap levelEnd;  // the store of the level-end frame
        int fullFrames = 0;
        long writesAtLevelEnd = 0;
        const long refusedBefore = vfs_->counts().full;
        {
            app::GameHost host;
            std::string error;
            ASSERT_TRUE(host.Start(GameConfig(save_, 5), &error)) << error;
            Engine& engine = host.engine();
            Store& store = engine.Get<Store>();
            const int late = engine.AddHook(Phase::Late, [&] {
                if (step != Step::Playing || !store.hasPending()) return;
                if (!WritesLand(store.Entries(), before)) return;
                levelEnd = store.Entries();
                writesAtLevelEnd = vfs_->counts().writes;
                vfs_->SetFreeSpace(space);
                step = Step::Full;
            });
            const int end = engine.AddHook(Phase::EndOfFrame, [&] {
                switch (step) {
                    case Step::Playing:
                        if (!store.hasPending()) before = store.Entries();
                        break;
                    case Step::Full:
                        if (fullFrames == 0 && space > 0) {
                            // The commit was cut in the middle: some of its pages were written.
                            EXPECT_GT(vfs_->counts().writes, writesAtLevelEnd);
                        }
                        // The bot plays on (the end panel, continue, the next level) meanwhile.
                        EXPECT_TRUE(store.failing());
                        EXPECT_EQ(ReadEntries(save_), before) << "frame " << fullFrames;
                        if (++fullFrames == 60) {
                            vfs_->SetFreeSpace(-1);
                            step = Step::SpaceBack;
                        }
                        break;
                    case Step::SpaceBack: {
                        EXPECT_FALSE(store.failing());
                        const StoreMap file = ReadEntries(save_);
                        EXPECT_EQ(file, store.Entries());
                        for (const auto& [key, value] : levelEnd) {
                            if (IsLandRecord(key) || key == "level" || key == "coins") {
                                EXPECT_EQ(file.count(key), 1u) << key;
                            }
                        }
                        step = Step::Done;
                        break;
                    }
                    case Step::Done:
                        break;
                }
            });
            std::ostringstream out;
            app::Runner runner(host, out);
            app::BotOptions options;
            options.stop = [&] { return step == Step::Done; };
            app::Bot bot(runner, host, out, options);
            EXPECT_TRUE(bot.Play(3, &error)) << error;
            engine.RemoveHook(late);
            engine.RemoveHook(end);
        }
        vfs_->SetFreeSpace(-1);
        EXPECT_EQ(step, Step::Done);
        EXPECT_GT(vfs_->counts().full, refusedBefore);
    }
}

}  // namespace
}  // namespace hex::reliability
