// Saved progress as an old version, a tool or a hand edit may leave it: the
// input decodes into (key, type, value) rows, mostly under the game's real
// keys and with values around and far outside their ranges, written into a
// save file. The game then starts headless on that file (with the shipped
// data, read once), taps play and runs until the board fills (half a second
// at most). It must not crash, and it
// must not lock up: unless the second level's play button is waiting for the
// card panel, play starts and the board fills.

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>

#include "fuzz_support.h"
#include "game_play.h"
#include "platform/core/log.h"

namespace hex::fuzz {
namespace {

// The number of the game's land types (NONE and the twelve lands).
constexpr int kTileTypes = 13;
// Half a second of the headless clock at most: a level starts and its board
// fills within 12 frames of the tap, and the play stops there, since what runs
// after that is the same for every save.
constexpr int kFramesAfterTap = 15;

// A whole number near the edges that matter to the game, or any at all.
int32_t InterestingInt(FuzzedDataProvider& in) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    static constexpr int32_t kEdges[] = {-2, -1, 0,  1,   2,   3,       4,    5,
                                         12, 13, 99, 100, 101, 1000000, kMin, kMax};
    if (in.ConsumeBool()) return in.PickValueInArray(kEdges);
    return in.ConsumeIntegral<int32_t>();
}

std::string NumberText(FuzzedDataProvider& in, int32_t smallRange) {
    if (in.ConsumeBool()) return std::to_string(in.ConsumeIntegralInRange<int32_t>(0, smallRange));
    return std::to_string(InterestingInt(in));
}

std::string PickKey(FuzzedDataProvider& in) {
    static const char* const kPlain[] = {"level",
                                         "stateID",
                                         "coins",
                                         "unlockElementPercentage_",
                                         "mergeTutorial_",
                                         "enterCardGameAtStart_",
                                         "enterCardPanelTutprial_",
                                         "cardPanelTutorial_",
                                         "vibration",
                                         "sound",
                                         "retrylevel",
                                         "tutorialDone",
                                         "sfxVolume",
                                         "musicVolume",
                                         "power",
                                         "offlineEarnings",
                                         "lastlogindate",
                                         "offlinedate",
                                         "firsttimeentry",
                                         "initialClawID",
                                         "initialClawPrice"};
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0:
        case 1:
            return in.PickValueInArray(kPlain);
        case 2:
        case 3:
            return "element_" + NumberText(in, kTileTypes) + "_level_";
        case 4:
            return "state_" + NumberText(in, 2) + "_hexagon_id_" + NumberText(in, 200) + "type_";
        default:
            return in.ConsumeRandomLengthString(40);
    }
}

// Writes one row with a value of the declared type, or now and then of another.
void BindRow(FuzzedDataProvider& in, sqlite3_stmt* insert) {
    const std::string key = PickKey(in);
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int type = in.ConsumeIntegralInRange(0, 3);
    const bool mismatched = type == 3;
    sqlite3_bind_int(insert, 2, mismatched ? in.ConsumeIntegralInRange(-1, 3) : type);
    switch (mismatched ? in.ConsumeIntegralInRange(0, 4) : type) {
        case 0:
            sqlite3_bind_int(insert, 3, InterestingInt(in));
            break;
        case 1:
            sqlite3_bind_double(insert, 3, static_cast<double>(in.ConsumeFloatingPoint<float>()));
            break;
        case 2: {
            const std::string text = in.ConsumeRandomLengthString(64);
            sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        case 3:
            sqlite3_bind_int64(insert, 3, in.ConsumeIntegral<int64_t>());
            break;
        default:
            sqlite3_bind_null(insert, 3);
            break;
    }
}

void WriteSave(FuzzedDataProvider& in, const std::string& path) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "cannot make the save file");
    const char* setup =
        "PRAGMA application_id = 1212504113;"
        "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
        "BEGIN;";
    Check(sqlite3_exec(db, setup, nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)",
                       -1, &insert, nullptr);
    const int rows = in.ConsumeIntegralInRange(0, 40);
    for (int i = 0; i < rows && in.remaining_bytes() > 0; ++i) {
        BindRow(in, insert);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// With HEXLAND_FUZZ_SHOW set, prints the rows an input decodes into, to
// tell what a found input stores.
void ShowRows(const std::string& path) {
    if (!std::getenv("HEXLAND_FUZZ_SHOW")) return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT quote(key), type, quote(value) FROM entries", -1, &rows,
                       nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        std::cerr << "row " << sqlite3_column_text(rows, 0) << " type "
                  << sqlite3_column_int(rows, 1) << " value " << sqlite3_column_text(rows, 2)
                  << "\n";
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
}

void PlayOn(const std::string& savePath, uint64_t seed) {
    app::HostConfig config;
    config.headless = true;
    config.seed = seed;
    config.savePath = savePath;
    const PlayReport play = PlayBriefly(config, SharedShippedData(), kFramesAfterTap, true);
    Check(play.playButton, play.cardPanelAtStart
                               ? "the card panel opened at the start gives no way back to play"
                               : "the main menu shows no play button");
    if (play.playWaits) return;
    Check(play.playing, "play did not start half a second after the tap");
    Check(play.boardHoldsItem, "play started with an empty board");
}

}  // namespace
}  // namespace hex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hex::fuzz;
    static const std::string dir = [] {
        hex::Log::SetEcho(false);
        return MakeScratchDir("values");
    }();
    FuzzedDataProvider in(data, size);
    const uint64_t seed = in.ConsumeIntegral<uint8_t>();
    const std::string path = dir + "/save.db";
    WriteSave(in, path);
    ShowRows(path);
    PlayOn(path, seed);
    EmptyDir(dir);
    hex::Log::Clear();
    return 0;
}
