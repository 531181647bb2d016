// A process killed at any moment leaves the last committed frame whole and
// nothing of the frame it was writing.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "platform/backends/sqlite/sqlite_store.h"
#include "store_test_support.h"

namespace hex {
namespace {

constexpr int kIntKeys = 40;
constexpr int kStringKeys = 40;

std::string Text(int32_t frame, int key) {
    // Long enough that one frame spans many pages of the file.
    return std::to_string(frame) + ":" + std::string(400, static_cast<char>('a' + key % 26));
}

// Writes frame after frame, each one commit, telling the parent after each.
[[noreturn]] void WriteFramesForever(const std::string& path, int reportFd) {
    Store store(OpenSqliteStore(path));
    for (int32_t frame = store.GetInt("frame", 0) + 1;; ++frame) {
        for (int k = 0; k < kIntKeys; ++k) store.SetInt("int" + std::to_string(k), frame);
        for (int k = 0; k < kStringKeys; ++k)
            store.SetString("text" + std::to_string(k), Text(frame, k));
        store.SetFloat("float", static_cast<float>(frame) + 0.5f);
        store.SetInt("frame", frame);
        store.Commit();
        if (store.hasPending() || ::write(reportFd, &frame, sizeof frame) != sizeof frame)
            ::_exit(3);
    }
}

// Every key of one frame: the frame, or -1 when the keys disagree.
int32_t FrameHeldByAllKeys(const Store& store) {
    std::set<int32_t> frames;
    for (int k = 0; k < kIntKeys; ++k) frames.insert(store.GetInt("int" + std::to_string(k), -1));
    const int32_t frame = store.GetInt("frame", -1);
    for (int k = 0; k < kStringKeys; ++k) {
        frames.insert(store.GetString("text" + std::to_string(k), "") == Text(frame, k) ? frame
                                                                                        : -1);
    }
    frames.insert(store.GetFloat("float", 0.0f) == static_cast<float>(frame) + 0.5f ? frame : -1);
    frames.insert(frame);
    return frames.size() == 1 ? frame : -1;
}

TEST(StoreCrashTest, AKilledWriterLeavesExactlyItsLastCommittedFrame) {
    Log::SetEcho(false);
    Log::Clear();
    store_test::TempDir dir;
    const std::string path = dir.File("save.db");
    // Kill at varying moments after an acknowledged frame, on the same file, so
    // the kill lands in different places: between frames, inside a commit,
    // inside a checkpoint of the log into the file. The moment changes where
    // the kill lands, never what must hold.
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            WriteFramesForever(path, fds[1]);
        }
        ::close(fds[1]);
        int32_t lastAcknowledged = 0;
        for (int i = 0; i < 1 + round % 5 * 6; ++i) {
            ASSERT_EQ(::read(fds[0], &lastAcknowledged, sizeof lastAcknowledged),
                      sizeof lastAcknowledged);
        }
        ::usleep(static_cast<useconds_t>(round * 97));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Frames the writer finished after the last read.
        for (int32_t later = 0; ::read(fds[0], &later, sizeof later) == sizeof later;)
            lastAcknowledged = later;
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        Store reopened(OpenSqliteStore(path));
        const int32_t frame = FrameHeldByAllKeys(reopened);
        EXPECT_GE(frame, lastAcknowledged);
        // At most the frame it was writing when killed may have landed after the last report.
        EXPECT_LE(frame, lastAcknowledged + 1);
    }
    EXPECT_EQ(store_test::CountLogLines("damaged"), 0) << store_test::LogText();
    Log::SetEcho(true);
}

}  // namespace
}  // namespace hex
