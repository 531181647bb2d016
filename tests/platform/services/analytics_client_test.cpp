/*
 * Checks that the analytics client turns game progress into ordered events and that its file
 * backend appends each one as a JSON line at once. The client keeps events in memory with or
 * without a backend, so some tests read them there and others read the file back through Lines and
 * Events. Initialize must come first, or progression calls are refused. The file tests work in a
 * scratch folder that is rebuilt for each test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/analytics_client.h"
#include "support/scratch_dir.h"

namespace hex {
namespace {

// A fresh folder per test, removed after.
class AnalyticsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::ScratchDirPath("hexland-analytics");
        // A run that died before TearDown may have left a file, and new events would be appended
        // to it.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "analytics.jsonl").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::vector<std::string> Lines() const {
        std::ifstream in(path_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The file's lines as JSON objects without their time stamps; a line that
    // does not parse fails the test.
    std::vector<nlohmann::json> Events() const {
        std::vector<nlohmann::json> out;
        for (const std::string& line : Lines()) {
            // With exceptions off, a bad line gives a discarded value, which the next check
            // reports with its text.
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
            EXPECT_TRUE(j.contains("time") && j["time"].is_string()) << line;
            // The time differs between runs, so it is checked and then dropped to let whole events
            // be compared.
            j.erase("time");
            out.push_back(j);
        }
        return out;
    }

    std::filesystem::path dir_;
    std::string path_;
};

using nlohmann::json;

TEST(AnalyticsClientTest, RecordsInitialiseAndProgressionEventsInOrder) {
    AnalyticsClient client;
    client.Initialize();
    client.ProgressionEvent(ProgressionStatus::Start, "Level0");
    // A score of 0 must be written, while calls without a score leave the field out.
    client.ProgressionEvent(ProgressionStatus::Complete, "Level0", 0);
    client.ProgressionEvent(ProgressionStatus::Fail, "Level12");
    std::vector<json> seen;
    for (const AnalyticsEvent& e : client.TakeEvents()) seen.push_back(ToJson(e));
    EXPECT_EQ(seen, (std::vector<json>{
                        {{"event", "initialize"}},
                        {{"event", "progression"}, {"status", "start"}, {"progression", "Level0"}},
                        {{"event", "progression"},
                         {"status", "complete"},
                         {"progression", "Level0"},
                         {"score", 0}},
                        {{"event", "progression"}, {"status", "fail"}, {"progression", "Level12"}},
                    }));
    EXPECT_TRUE(client.events().empty());
}

// Three of the four calls are refused: one too early, a second Initialize, and a status outside
// the enum. The accepted call logs nothing, so three lines and one event remain.
TEST(AnalyticsClientTest, RefusedCallsLogOneLineEachAndSendNothing) {
    AnalyticsClient client;
    Log::Clear();
    client.ProgressionEvent(ProgressionStatus::Start, "Level0");  // before Initialize
    client.Initialize();
    client.Initialize();
    client.ProgressionEvent(static_cast<ProgressionStatus>(7), "Level0");
    EXPECT_EQ(Log::Lines().size(), 3u);
    ASSERT_EQ(client.events().size(), 1u);
    EXPECT_EQ(client.events()[0].event, "initialize");
}

TEST_F(AnalyticsFileTest, EachEventIsOneJsonLineAppendedAcrossRuns) {
    // Each pass builds a new client on the same path, as a restarted game would. With three events
    // per run, events[3] is the second initialize and events[4] the start of Level1.
    for (int run = 0; run < 2; ++run) {
        AnalyticsClient client(std::make_unique<FileAnalyticsBackend>(path_));
        client.Initialize();
        client.ProgressionEvent(ProgressionStatus::Start, "Level" + std::to_string(run));
        client.ProgressionEvent(ProgressionStatus::Complete, "Level" + std::to_string(run), 40);
    }
    const std::vector<json> events = Events();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0], (json{{"event", "initialize"}}));
    EXPECT_EQ(events[4],
              (json{{"event", "progression"}, {"status", "start"}, {"progression", "Level1"}}));
    EXPECT_EQ(events[5], (json{{"event", "progression"},
                               {"status", "complete"},
                               {"progression", "Level1"},
                               {"score", 40}}));
    EXPECT_EQ(std::filesystem::status(path_).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

class AnalyticsKillTest : public AnalyticsFileTest, public ::testing::WithParamInterface<int> {};

// The child reports and is killed at once, with no chance to flush anything.
TEST_P(AnalyticsKillTest, EveryEventSurvivesAKillRightAfterIt) {
    const int events = GetParam();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must not return into googletest, or the remaining tests would run twice. SIGKILL
    // cannot be caught, so no destructor or stream flush runs. Should kill fail, exit code 3 makes
    // the parent's signal check fail.
    if (child == 0) {
        Log::SetEcho(false);
        AnalyticsClient client(std::make_unique<FileAnalyticsBackend>(path_));
        client.Initialize();
        for (int i = 0; i < events; ++i) {
            client.ProgressionEvent(ProgressionStatus::Start, "Level" + std::to_string(i));
        }
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const std::vector<json> written = Events();
    // One line more than the parameter, for initialize: with 4 there are 5 lines and the last
    // names Level3.
    ASSERT_EQ(written.size(), static_cast<size_t>(events + 1));
    EXPECT_EQ(written.back()["progression"], "Level" + std::to_string(events - 1));
}

INSTANTIATE_TEST_SUITE_P(Counts, AnalyticsKillTest, ::testing::Values(1, 4));

TEST_F(AnalyticsFileTest, ALineCutOffByAnEarlierCrashDoesNotSwallowTheNextEvent) {
    {
        // The inner block closes the stream, so the cut line, which has no newline, is in the file
        // before the client opens it.
        std::ofstream out(path_);
        out << R"({"event":"initialize"})"
            << "\n"
            << R"({"event":"progre)";
    }
    AnalyticsClient client(std::make_unique<FileAnalyticsBackend>(path_));
    client.Initialize();
    client.ProgressionEvent(ProgressionStatus::Start, "Level3");
    const std::vector<std::string> lines = Lines();
    // The old initialize, the cut line, the new initialize and the start of Level3: new events
    // begin on a line of their own and the broken text stays as it was.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], R"({"event":"progre)");
    for (size_t i : {2u, 3u}) {
        EXPECT_FALSE(json::parse(lines[i], nullptr, false).is_discarded()) << lines[i];
    }
}

TEST_F(AnalyticsFileTest, AnUnwritableFileLogsOnceAndTheGamePlaysOn) {
    // The folder "missing" does not exist, so the file cannot be opened. Three events give one log
    // line, not three, and the client still keeps them all.
    AnalyticsClient client(
        std::make_unique<FileAnalyticsBackend>((dir_ / "missing" / "analytics.jsonl").string()));
    Log::Clear();
    client.Initialize();
    client.ProgressionEvent(ProgressionStatus::Start, "Level0");
    client.ProgressionEvent(ProgressionStatus::Complete, "Level0", 0);
    EXPECT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(client.events().size(), 3u);
}

TEST_F(AnalyticsFileTest, TheDefaultFileLivesInThePlayersDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Later `old` only tells an
    // unset variable from an empty one.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    const std::string path = DefaultAnalyticsPath();
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(path, (dir_ / "hexland" / "analytics.jsonl").string());
}

}  // namespace
}  // namespace hex
