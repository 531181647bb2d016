// The command line: every option's value is read or refused in one line.

#include "app/options.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hex::app {
namespace {

TEST(Options, ReadsEveryKindOfValue) {
    Options o;
    std::string error;
    ASSERT_TRUE(
        ParseOptions({"--window", "720x1280", "--display", "1", "--seed", "42", "--save", "s.db",
                      "--screenshot", "p.png", "--after", "2.5", "--fullscreen", "--msaa", "8"},
                     &o, &error))
        << error;
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
    EXPECT_EQ(o.display, 1);
    // A separate flag records that a seed was given, since the number alone could not tell a
    // chosen seed from a default one.
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.savePath, "s.db");
    EXPECT_EQ(o.screenshot, "p.png");
    EXPECT_DOUBLE_EQ(o.screenshotAfter, 2.5);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.msaa, 8);
    Options defaults;
    // The option accepts only 0, 2, 4 or 8, so -1 cannot come from the command line and marks a
    // sample count nobody chose.
    EXPECT_EQ(defaults.msaa, -1);
    EXPECT_FALSE(defaults.showFps);
    // This parses into the options already filled above, so showFps is checked as false on the
    // untouched defaults first.
    ASSERT_TRUE(ParseOptions({"--fps"}, &o, &error)) << error;
    EXPECT_TRUE(o.showFps);
}

TEST(Options, RefusesABadLineInOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // A value starting with a dash, like -1, still counts as the option's value and gets the range
    // message. Headless with a screenshot has two faults, as it also lacks a script or replay, and
    // the screenshot one must be reported. Recording does not count as a source of commands, so it
    // fails like bare --headless.
    const Case cases[] = {
        {{"--window", "10x10"}, "--window needs WIDTHxHEIGHT in pixels, from 64x64, not '10x10'"},
        {{"--window"}, "--window needs a value (see --help)"},
        {{"--display", "-1"}, "--display needs a display number from 0, not '-1'"},
        {{"--display", "second"}, "--display needs a display number from 0, not 'second'"},
        {{"--msaa", "3"}, "--msaa needs 0, 2, 4 or 8 samples, not '3'"},
        {{"--seed", "1e3"}, "--seed needs a whole number from 0, not '1e3'"},
        {{"--after", "nan"}, "--after needs seconds from 0 to 3600, not 'nan'"},
        {{"--headless", "--screenshot", "p.png"},
         "--screenshot needs the window (drop --headless)"},
        {{"--script", "a", "--replay", "b"}, "--script and --replay cannot be used together"},
        {{"--fly"}, "unknown option '--fly' (see --help)"},
        {{"--save", ""}, "--save needs the path of a file, not an empty one"},
        {{"--headless"},
         "--headless needs --script FILE (--script - reads commands, bot LEVELS among them, from "
         "standard input) or --replay FILE"},
        {{"--headless", "--record", "r.jsonl"},
         "--headless needs --script FILE (--script - reads commands, bot LEVELS among them, from "
         "standard input) or --replay FILE"},
    };
    for (const Case& c : cases) {
        // Fresh options and an empty error for each case keep an earlier message from satisfying a
        // later comparison.
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, &o, &error)) << c.message;
        EXPECT_EQ(error, c.message);
    }
}

TEST(Options, AFolderIsNoSaveFile) {
    const std::string dir = ::testing::TempDir();
    Options o;
    std::string error;
    EXPECT_FALSE(ParseOptions({"--save", dir}, &o, &error));
    // The suggested path is joined by std::filesystem, so a trailing slash on the temporary folder
    // is not doubled in the expected text.
    EXPECT_EQ(error, "--save: " + dir + " is a folder; give the path of a file (for example " +
                         (std::filesystem::path(dir) / "save.db").string() + ")");
    // Each call needs its own options, because a script and a replay together are refused. Here a
    // lone dash is a valid value, meaning standard input.
    Options script, replay;
    EXPECT_TRUE(ParseOptions({"--headless", "--script", "-"}, &script, &error)) << error;
    EXPECT_TRUE(ParseOptions({"--headless", "--replay", "r.jsonl"}, &replay, &error)) << error;
}

}  // namespace
}  // namespace hex::app
