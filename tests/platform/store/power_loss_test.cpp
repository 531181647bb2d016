// Power lost at any moment (unsynced writes dropped, kept in part, or landing
// in another order) leaves the save file whole, holding the last commit that
// returned or the one being written, never anything older.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <set>

#include "platform/backends/sqlite/sqlite_store.h"
#include "store_test_support.h"
#include "support/power_loss_vfs.h"

namespace hex {
namespace {

using power_loss::Loss;
using power_loss::PowerLossVfs;

constexpr Loss kLosses[] = {Loss::DropAll, Loss::KeepSome, Loss::Reorder, Loss::KeepAll};

class PowerLossStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        vfs_ = &PowerLossVfs::Install();
    }
    void TearDown() override {
        std::mt19937_64 rng(0);
        EXPECT_TRUE(vfs_->Recover(Loss::KeepAll, rng)) << "a file was left open";
        Log::SetEcho(true);
    }
    PowerLossVfs* vfs_ = nullptr;
    store_test::TempDir dir_;
    std::string path_ = dir_.File("save.db");
};

// How a raw connection sees the file after a loss: the row count of `t`, or -1
// when the table is not there.
int Rows(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* count = nullptr;
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
        rows = sqlite3_column_int(count, 0);
    }
    sqlite3_finalize(count);
    sqlite3_close(db);
    return rows;
}

TEST_F(PowerLossStoreTest, TheLayerLosesWhatWasNeverSynced) {
    // A write-ahead log that is synced only at checkpoints, as with
    // synchronous=NORMAL: a commit that returned is still only in the page cache.
    for (const Loss loss : {Loss::DropAll, Loss::KeepAll}) {
        SCOPED_TRACE(power_loss::NameOf(loss));
        std::filesystem::remove_all(dir_.path());
        std::filesystem::create_directories(dir_.path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                               "CREATE TABLE t (x);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const long syncs = vfs_->counts().syncs;
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(vfs_->counts().syncs, syncs) << "the commit was synced";
        vfs_->LoseNow();
        sqlite3_close(db);
        std::mt19937_64 rng(1);
        ASSERT_TRUE(vfs_->Recover(loss, rng));
        EXPECT_EQ(Rows(path_), loss == Loss::KeepAll ? 1 : -1);
    }
}

TEST_F(PowerLossStoreTest, ACommitThatReturnedSurvivesEveryKindOfLoss) {
    std::mt19937_64 rng(3);
    for (const Loss loss : kLosses) {
        SCOPED_TRACE(power_loss::NameOf(loss));
        for (int round = 0; round < 8; ++round) {
            {
                SqliteStoreBackend backend(path_);
                ASSERT_TRUE(
                    backend.Commit({{"level", int32_t{round}}, {"coins", int32_t{round * 10}}}));
                ASSERT_TRUE(backend.Commit(
                    {{"level", int32_t{round + 1}}, {"name", std::string(3000, 'n')}}));
                vfs_->LoseNow();
            }
            ASSERT_TRUE(vfs_->Recover(loss, rng));
            SqliteStoreBackend reopened(path_);
            EXPECT_EQ(reopened.setAsidePath(), "");
            const auto entries = reopened.LoadAll();
            EXPECT_EQ(entries,
                      (std::map<std::string, StoreValue>{{"coins", int32_t{round * 10}},
                                                         {"level", int32_t{round + 1}},
                                                         {"name", std::string(3000, 'n')}}));
        }
    }
    EXPECT_EQ(store_test::CountLogLines("damaged"), 0) << store_test::LogText();
}

constexpr int kKeys = 30;

std::string Text(int32_t frame, int key) {
    // Frames of several pages each, so that the log fills and is checkpointed
    // into the file now and then.
    return std::to_string(frame) + ":" + std::string(1500, static_cast<char>('a' + key % 26));
}

std::map<std::string, StoreValue> Frame(int32_t frame) {
    std::map<std::string, StoreValue> batch;
    for (int k = 0; k < kKeys; ++k) batch["text" + std::to_string(k)] = Text(frame, k);
    batch["frame"] = frame;
    return batch;
}

// The frame every key holds, or -1 when they disagree.
int32_t FrameHeldByAllKeys(const std::map<std::string, StoreValue>& entries) {
    auto it = entries.find("frame");
    if (it == entries.end()) return entries.empty() ? 0 : -1;
    const int32_t frame = std::get<int32_t>(it->second);
    return entries == Frame(frame) ? frame : -1;
}

TEST_F(PowerLossStoreTest, PowerLostAtAnyWriteOrSyncLeavesTheLastReturnedCommitOrTheOneInFlight) {
    std::mt19937_64 rng(11);
    int32_t onDisk = 0;
    int inFlightLanded = 0;
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        const Loss loss = kLosses[rng() % std::size(kLosses)];
        int32_t returned = onDisk;
        int32_t inFlight = -1;
        {
            SqliteStoreBackend backend(path_);
            ASSERT_TRUE(backend.writable());
            vfs_->LoseAt(1 + static_cast<long>(rng() % 400));
            for (int32_t frame = onDisk + 1; inFlight < 0; ++frame) {
                // A commit that returned is kept even when a checkpoint after it was cut.
                if (backend.Commit(Frame(frame))) {
                    returned = frame;
                    if (vfs_->lost()) break;
                } else {
                    inFlight = frame;
                }
            }
        }
        ASSERT_TRUE(vfs_->Recover(loss, rng));
        SqliteStoreBackend reopened(path_);
        ASSERT_EQ(reopened.setAsidePath(), "") << power_loss::NameOf(loss);
        onDisk = FrameHeldByAllKeys(reopened.LoadAll());
        if (onDisk == inFlight) {
            ++inFlightLanded;
        } else {
            ASSERT_EQ(onDisk, returned) << power_loss::NameOf(loss) << ", in flight " << inFlight;
        }
    }
    EXPECT_EQ(store_test::CountLogLines("damaged"), 0) << store_test::LogText();
    // Some losses came after the last write of a commit and before its sync returned.
    EXPECT_GT(inFlightLanded, 0);
}

}  // namespace
}  // namespace hex
