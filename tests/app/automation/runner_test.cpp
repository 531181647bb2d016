/*
 * Drives a headless game host with text commands and checks what comes back: a status, dumps
 * written as JSON, and error text that names the offending line. A test starts a host first, then
 * hands it a whole script through RunScript or a stream of commands through RunInteractive. Frames
 * and game state carry over between runs on one host. The last test also records a run to a file
 * and replays it on a second host.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/automation/input_log.h"
#include "app/automation/runner.h"
#include "app/game_host.h"
#include "platform/input/input.h"

namespace hex::app {
namespace {

// Equal seeds and equal input must give equal boards, which the replay test relies on; it passes
// its own seed.
HostConfig Headless(uint64_t seed = 7) {
    HostConfig config;
    config.seed = seed;
    config.dataDir = std::string(HEXLAND_TEST_DATA_DIR);
    return config;
}

TEST(RunnerTest, ScriptsDumpAndCheckTheGame) {
    GameHost host;
    std::string error;
    ASSERT_TRUE(host.Start(Headless(), &error)) << error;
    std::ostringstream out, err;
    const int status = RunScript(host,
                                 "frames 2\n"
                                 "expect visible contains mainPanel\n"
                                 "expect store.level == null\n"
                                 "dump\n",
                                 out, err);
    EXPECT_EQ(status, 0) << err.str();
    // The whole output is parsed as one JSON value, so passing expectations must print nothing.
    // Frame 2 also shows that Start runs no frame of its own.
    const nlohmann::json dump = nlohmann::json::parse(out.str());
    EXPECT_EQ(dump["frame"], 2);
    EXPECT_TRUE(dump["board"].is_array());
}

// --fps switches the saved frame counter setting on before the first scene.
TEST(RunnerTest, TheFrameCounterOptionShowsTheCounterFromTheFirstFrame) {
    for (const bool option : {false, true}) {
        GameHost host;
        HostConfig config = Headless();
        config.showFps = option;
        std::string error;
        ASSERT_TRUE(host.Start(config, &error)) << error;
        std::ostringstream out, err;
        // With the option off the key must be missing from the store, not merely 0.
        const std::string check =
            option ? "expect visible contains fpsCounter\nexpect store.fpsCounter == 1\n"
                   : "expect visible !contains fpsCounter\nexpect store !contains fpsCounter\n";
        EXPECT_EQ(RunScript(host, "frames 2\n" + check, out, err), 0) << err.str();
    }
}

TEST(RunnerTest, AFailedExpectationAndABadLineStopTheRun) {
    GameHost host;
    std::string error;
    ASSERT_TRUE(host.Start(Headless(), &error)) << error;
    std::ostringstream out, err;
    // A failed expectation gives status 1, a line that cannot be carried out gives 2. Searching
    // from position 0 compares only the start of the message, so the value found is left open.
    EXPECT_EQ(RunScript(host, "frames 1\nexpect frame == 99\n", out, err), 1);
    EXPECT_EQ(err.str().rfind("line 2: expected frame == 99, found ", 0), 0u) << err.str();
    // A string stream keeps what was written before, so every exact comparison needs a new one.
    std::ostringstream err2;
    EXPECT_EQ(RunScript(host, "wait 1\nfly away\n", out, err2), 2);
    EXPECT_EQ(err2.str(), "line 2: unknown command 'fly'\n");
    // A target that cannot be found is a fault of the script, as a bad line is.
    std::ostringstream err3;
    EXPECT_EQ(RunScript(host, "tap ui:noSuchThing\n", out, err3), 2);
    EXPECT_EQ(err3.str(), "line 1: there is no object named noSuchThing\n");
    std::ostringstream err4;
    EXPECT_EQ(RunScript(host, "frames 1\ndrag slot:0 hex:99999\n", out, err4), 2);
    EXPECT_EQ(err4.str(), "line 2: there is no hexagon 99999\n");
    std::ostringstream err5;
    EXPECT_EQ(RunScript(host, "tap slot:999\n", out, err5), 2);
    EXPECT_EQ(err5.str(), "line 1: there is no board position 999\n");
    // Read one line at a time, the run goes on after it and ends with 2.
    std::istringstream in("tap ui:noSuchThing\nexpect frame == 99999\nframes 1\n");
    std::ostringstream out6, err6;
    // Neither the failed expectation on the second line, worth 1 by itself, nor the good third
    // line replaces the 2 from the first.
    EXPECT_EQ(RunInteractive(host, in, out6, err6), 2);
}

TEST(RunnerTest, InteractiveCommandsRunAsTheyAreRead) {
    GameHost host;
    std::string error;
    ASSERT_TRUE(host.Start(Headless(), &error)) << error;
    std::istringstream in("frames 3\ndump\nframes 2\ndump\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunInteractive(host, in, out, err), 0);
    std::istringstream lines(out.str());
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(nlohmann::json::parse(first)["frame"], 3);
    // The second dump continues from the first: 3 + 2 = 5 frames.
    EXPECT_EQ(nlohmann::json::parse(second)["frame"], 5);
}

TEST(RunnerTest, ARecordedRunReplaysToTheSameState) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("hexland-record-" + std::to_string(::getpid()) + ".jsonl"))
                                 .string();
    const char* script = "frames 2\ntap ui:startButton\nwait 2\ndrag slot:1 slot:2\nwait 0.5\n";
    // Declared outside the block so that the dump outlives the first host, which is gone before
    // the replay starts.
    nlohmann::json recorded;
    {
        GameHost host;
        std::string error;
        ASSERT_TRUE(host.Start(Headless(11), &error)) << error;
        InputRecorder recorder;
        ASSERT_TRUE(recorder.Open(path, 11, true, &error)) << error;
        std::ostringstream out, err;
        ASSERT_EQ(RunScript(host, script, out, err, &recorder), 0) << err.str();
        // The script still waits after its last drag, so the log is closed with the final frame
        // count.
        recorder.Close(host.engine().time().frameCount);
        StateDumper dumper;
        recorded = dumper.Dump(host.engine(), false);
    }
    InputLog log;
    std::string error;
    ASSERT_TRUE(ReadInputLog(path, &log, &error)) << error;
    EXPECT_EQ(log.seed, 11u);
    GameHost host;
    // The seed comes from the log, and 11 differs from the default 7, so a lost seed would show.
    ASSERT_TRUE(host.Start(Headless(log.seed), &error)) << error;
    ReplayInput(host, log);
    StateDumper dumper;
    const nlohmann::json replayed = dumper.Dump(host.engine(), false);
    EXPECT_EQ(replayed["board"], recorded["board"]);
    EXPECT_EQ(replayed["frame"], recorded["frame"]);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace hex::app
