// Save files the game cannot write: it keeps playing with its values in memory.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/backends/sqlite/sqlite_store.h"
#include "store_test_support.h"

namespace hex {
namespace {

using store_test::CountLogLines;
using store_test::LogText;
using store_test::RunInChild;
using store_test::TempDir;

// DropRoot returns this text and ExpectPassed compares a report with it, so a child that keeps
// root ends as a skipped test and not as a failed one.
constexpr const char* kCannotDropRoot = "cannot become an ordinary user";

// Root writes anywhere, so a child that checks a read-only folder becomes an
// ordinary user first.
std::string DropRoot() {
    // An empty string means success here, as it does for a child's whole report. An ordinary user
    // needs no change.
    if (::geteuid() != 0) return {};
    constexpr uid_t kNobody = 65534;
    // The group goes first: once setuid has given up root, the process may no longer change its
    // group.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return kCannotDropRoot;
    return {};
}

// Returns from the function it stands in, so it fits only where a string is returned, as in the
// lambdas given to RunInChild. The report carries the condition's text and the log, and an empty
// report means that no check failed.
#define CHILD_CHECK(condition) \
    if (!(condition)) return std::string("failed: " #condition "\n") + LogText()

class UnwritableStoreTest : public ::testing::Test {
protected:
    // The log is shared by the tests of this process, so it is emptied first. The checks on the
    // exact number of lines depend on that.
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }
    // The permissions replace the old ones, so the owner loses write access too. Read and execute
    // stay, which lets a file in the folder be found and opened while no new one can be created.
    void MakeFolderReadOnly() {
        std::filesystem::permissions(
            dir.path(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    }
    // Checks a child's report; a child that could not give up root skips the test.
    static void ExpectPassed(const std::string& report) {
        // The skip returns from this helper and not from the test that called it, so statements
        // after ExpectPassed still run.
        if (report == kCannotDropRoot) GTEST_SKIP() << report;
        EXPECT_EQ(report, "");
    }
    // Declared before path, whose initializer asks it for a file name.
    TempDir dir;
    std::string path = dir.File("save.db");
};

TEST_F(UnwritableStoreTest, AReadOnlyFolderGivesOneMessageAndTheGamePlaysOnInMemory) {
    MakeFolderReadOnly();
    const std::string report = RunInChild([&]() -> std::string {
        if (std::string failure = DropRoot(); !failure.empty()) return failure;
        Store store(OpenSqliteStore(path));
        // Five failing commits in a row: the single log line expected below shows that the message
        // does not come back with each frame.
        for (int frame = 1; frame <= 5; ++frame) {
            store.SetInt("level", frame);
            store.Commit();
        }
        CHILD_CHECK(store.GetInt("level", 0) == 5);
        // The values stay pending after the failed commits, so they are not taken for saved.
        CHILD_CHECK(store.hasPending());
        CHILD_CHECK(Log::Lines().size() == 1);
        CHILD_CHECK(CountLogLines("cannot open " + path + " for writing") == 1);
        CHILD_CHECK(!std::filesystem::exists(path));
        return {};
    });
    ExpectPassed(report);
}

TEST_F(UnwritableStoreTest, AnEarlierSaveInAReadOnlyFolderIsStillReadAndLeftAsItIs) {
    // Characters that mean something in a file: URI.
    path = dir.File("save 50% #1?.db");
    {
        // The inner scope destroys this backend before the file's bytes are taken and the folder
        // is locked.
        SqliteStoreBackend backend(path);
        ASSERT_TRUE(backend.Commit({{"coins", int32_t{70}}}));
    }
    const std::string before = store_test::ReadBytes(path);
    MakeFolderReadOnly();
    const std::string report = RunInChild([&]() -> std::string {
        if (std::string failure = DropRoot(); !failure.empty()) return failure;
        Store store(OpenSqliteStore(path));
        CHILD_CHECK(store.GetInt("coins", 0) == 70);
        store.SetInt("coins", 80);
        store.Commit();
        // The second commit has the same value to write and must add no second message.
        store.Commit();
        CHILD_CHECK(store.GetInt("coins", 0) == 80);
        CHILD_CHECK(Log::Lines().size() == 1);
        CHILD_CHECK(CountLogLines("cannot open " + path + " for writing") == 1);
        return {};
    });
    ExpectPassed(report);
    // Compares whole contents, so even a changed header byte in the save would show.
    EXPECT_EQ(store_test::ReadBytes(path), before);
}

TEST_F(UnwritableStoreTest, AFailingWriteIsReportedOnceAndRetriedUntilItLands) {
    // One MiB, four times the 256 KiB limit set below, so this value cannot fit in the file.
    const std::string big(1 << 20, 'x');
    const std::string report = RunInChild([&]() -> std::string {
        Store store(OpenSqliteStore(path));
        // This first commit runs under the normal limit. The file therefore exists before writes
        // begin to fail, and the later failure comes from writing and not from opening.
        store.SetInt("before", 1);
        store.Commit();
        CHILD_CHECK(!store.hasPending());
        CHILD_CHECK(!store.failing());

        // A file size limit fails writes the way a full disk does.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit normal{};
        ::getrlimit(RLIMIT_FSIZE, &normal);
        rlimit small = normal;
        // Lowers the soft limit alone. The hard limit keeps its value, so the process may raise
        // the soft one again without being root.
        small.rlim_cur = 256 * 1024;
        // As SIGXFSZ is ignored, a write past the limit returns an error to the caller instead of
        // ending the process.
        CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        store.SetString("big", big);
        store.Commit();
        // A small value set while the big one is stuck. It has to wait as well, and the load at
        // the end expects both.
        store.SetInt("after", 2);
        store.Commit();
        CHILD_CHECK(store.hasPending());
        CHILD_CHECK(store.failing());
        CHILD_CHECK(store.GetString("big", "") == big);
        CHILD_CHECK(Log::Lines().size() == 1);
        CHILD_CHECK(CountLogLines("writing " + path + " failed") == 1);

        CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &normal) == 0);
        // Nothing is set again before this commit, so what it writes can come only from the values
        // kept pending.
        store.Commit();
        CHILD_CHECK(!store.hasPending());
        CHILD_CHECK(!store.failing());
        CHILD_CHECK(CountLogLines("writing " + path + " works again") == 1);
        return {};
    });
    ASSERT_EQ(report, "");
    // A new backend in the parent process reads the file, so the values must have reached the disk
    // and not just the child's memory.
    const auto loaded = SqliteStoreBackend(path).LoadAll();
    EXPECT_EQ(loaded, (std::map<std::string, StoreValue>{
                          {"after", int32_t{2}}, {"before", int32_t{1}}, {"big", big}}));
}

}  // namespace
}  // namespace hex
