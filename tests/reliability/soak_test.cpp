// The bot plays many levels in a row from a fresh store file, through the
// tutorials and on across states: no level may soft-lock, the program must end
// cleanly with no sanitizer report, and its resident memory must stay flat
// across the scene loads, apart from what the growing store itself holds.
//
// HEXLAND_SOAK_LEVELS sets the number of levels (20 unless given),
// HEXLAND_DATA_DIR the game's data folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "reliability/child_process.h"

namespace hex::reliability {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Memory the process may gain after the warm-up, besides its store: allocator
// caches and the log's bounded history settle within it.
constexpr long kSlackKb = 8 * 1024;
// What one more stored key may cost in memory: the key and value in the store's
// map and the bot's copy of it, and the file's page cache; about 0.6 kB measured,
// and about 1.9 kB with the sanitizer's redzones and bookkeeping.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPerStoredKeyBytes = 3 * 1024;
#else
constexpr long kPerStoredKeyBytes = 1024;
#endif

// The sanitizer's freed-memory quarantine is kept small, so that the resident
// memory measures what the game holds rather than the quarantine filling up.
std::string SanitizerOptions() {
    const char* given = std::getenv("ASAN_OPTIONS");
    std::string options = given && *given ? std::string(given) + ":" : std::string();
    return "ASAN_OPTIONS=" + options + "quarantine_size_mb=4";
}

struct LevelMark {
    long n = 0;
    long rssKb = 0;
    long storeKeys = 0;
};

TEST(SoakTest, TheBotPlaysLevelsInARowWithFlatMemory) {
    ASSERT_TRUE(fs::exists(HEXLAND_BINARY_DIR "/hexland")) << "build the hexland target first";
    const long levels = EnvNumber("HEXLAND_SOAK_LEVELS", 20);
    const fs::path dir = fs::temp_directory_path() / ("hexland-soak-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string errPath = (dir / "soak.err").string();

    ChildProcess game;
    std::string why;
    ASSERT_TRUE(game.Start(
        {HEXLAND_BINARY_DIR "/hexland", "--headless", "--save", (dir / "soak.db").string(),
         "--seed", "7", "--data", DataDir(), "--script", "-"},
        errPath, &why, {SanitizerOptions()}))
        << why;
    game.Write("bot " + std::to_string(levels) + "\n");
    game.CloseInput();

    std::vector<LevelMark> marks;
    std::string line;
    std::string softLock;
    bool done = false;
    const auto deadline = Clock::now() + std::chrono::seconds(120 + 2 * levels);
    while (game.ReadLine(&line, deadline)) {
        const json parsed = json::parse(line, nullptr, false);
        if (!parsed.is_object()) continue;
        const std::string kind = parsed.value("bot", "");
        if (kind == "saved") {
            marks.push_back(
                {parsed.value("n", 0L), parsed.value("rssKb", 0L), parsed.value("storeKeys", 0L)});
            const LevelMark& m = marks.back();
            if (m.n % 50 == 0 || m.n == 1 || m.n == levels) {
                std::cout << "soak: level " << m.n << ": resident " << m.rssKb << " kB, store keys "
                          << m.storeKeys << std::endl;
            }
        } else if (kind == "soft-lock") {
            softLock = "level " + std::to_string(parsed.value("level", -1)) + " of state " +
                       std::to_string(parsed.value("state", -1));
        } else if (kind == "done") {
            done = true;
        }
    }
    if (!game.outputEnded()) game.Kill();
    const int status = game.Wait();
    const std::string err = ReadTextFile(errPath);

    EXPECT_EQ(softLock, "") << "a soft-lock; the bot's report:\n" << err;
    EXPECT_EQ(SanitizerReport(err), "") << err;
    EXPECT_EQ(status, 0) << err;
    EXPECT_TRUE(done) << "the bot did not finish its " << levels << " levels";
    ASSERT_EQ(static_cast<long>(marks.size()), levels);
    for (size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i].n, static_cast<long>(i) + 1);

    // Measured from the end of the warm-up: the tutorials, the first loads and
    // the allocator's first growth.
    const LevelMark& reference =
        marks[std::min<size_t>(marks.size() - 1, std::max<size_t>(marks.size() / 10, 4))];
    long peakKb = 0;
    for (const LevelMark& m : marks) {
        if (m.n >= reference.n) peakKb = std::max(peakKb, m.rssKb);
    }
    const long allowedKb =
        kSlackKb + kPerStoredKeyBytes * (marks.back().storeKeys - reference.storeKeys) / 1024;
    EXPECT_LE(peakKb - reference.rssKb, allowedKb)
        << "resident memory grew from " << reference.rssKb << " kB at level " << reference.n
        << " to " << peakKb << " kB";
    std::cout << "soak: " << marks.size() << " levels; resident " << marks.front().rssKb
              << " kB after the first, " << reference.rssKb << " kB at level " << reference.n
              << ", at most " << peakKb << " kB after it; " << marks.back().storeKeys
              << " store keys at the end" << std::endl;
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace hex::reliability
