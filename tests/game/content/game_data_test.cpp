/*
 * Loads whole data folders through LoadGameData and checks both the data that comes back and the
 * wording of refusals. Apart from the first test, which reads the project's own data, the tests
 * damage or replace files in a scratch copy of the test data, made anew before each test and
 * removed after it. Two tests put documents or maps held in memory in place of files, through
 * guard objects that work only while they are in scope. They spoil the file on disk first, so that
 * a successful load proves the held copy was used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/content/game_data.h"
#include "game/format/json_reader.h"
#include "game/format/map_format.h"
#include "support/scratch_dir.h"

namespace hex::content {
namespace {

namespace fs = std::filesystem;

class GameDataTest : public ::testing::Test {
protected:
    // Can be called again within a test to get a fresh copy. The old folder has to go first,
    // because fs::copy reports an error for files that already exist.
    void SetUp() override {
        dir = test::ScratchDirPath("hexland-data");
        fs::remove_all(dir);
        fs::copy(fs::path(HEXLAND_TEST_DATA_DIR), dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // loader finds the complete text. A name may contain a folder, as in maps/valley.json, if the
    // copy already has it.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    fs::path dir;
};

TEST_F(GameDataTest, ShippedDataLoads) {
    GameData data;
    std::string error;
    ASSERT_TRUE(LoadGameData(fs::path(HEXLAND_SOURCE_DIR) / "data", &data, &error)) << error;
    // Fatal, as the lines below index the first element; the same goes for the check on the
    // states.
    ASSERT_GE(data.elements.size(), 4u);
    EXPECT_EQ(data.elements[0].tileType, TileType::Trees);
    EXPECT_EQ(data.elements[0].chain.size(), 3u);
    ASSERT_FALSE(data.states.empty());
    const StateDef& s = data.states[0];
    EXPECT_GE(s.levels.size(), 3u);
    EXPECT_GE(s.map.areas.size(), 3u);
    // Collected over all areas: a single water hexagon anywhere on the map is enough.
    bool water = false;
    for (const AreaDef& a : s.map.areas) {
        EXPECT_GE(a.hexes.size(), 15u);
        EXPECT_LE(a.hexes.size(), 40u);
        for (const HexDef& h : a.hexes) water = water || h.type == TileType::Water;
    }
    EXPECT_TRUE(water);
}

TEST_F(GameDataTest, FaultsNameTheFileThePlaceAndWhatWasExpected) {
    const struct {
        const char* file;
        const char* text;
        const char* message;  // after the folder
    } cases[] = {
        {"tuning.json", "{\"neighborChangeSpeed\": 6,\n \"oops\" }",
         "tuning.json: line 2, column 9: expected valid JSON"},
        {"elements.json",
         R"({"elements": [{"name": "Trees", "tileType": "Tree", "chain": ["a"], "detectorSize": 3,
            "cardTitle": "T", "initialPrice": 1}]})",
         "elements.json: /elements/0/tileType: expected a land type"},
        {"elements.json",
         R"({"elements": [{"name": "Trees", "tileType": "Trees", "chain": [], "detectorSize": 3,
            "cardTitle": "T", "initialPrice": 1}]})",
         "elements.json: /elements/0/chain: expected a list of 1 to 8 entries"},
        {"states.json",
         R"({"states": [{"name": "S", "map": "valley.json", "levels": [{"elmentsInLevel": 0,
            "cardsPerStar": 1, "camFOV": 60}]}]})",
         "states.json: /states/0/levels/0/elmentsInLevel: expected a whole number from 1 to 50"},
        {"states.json",
         R"({"states": [{"name": "S", "map": "../secret.json", "levels": [{"elmentsInLevel": 1,
            "cardsPerStar": 1, "camFOV": 60}]}]})",
         "states.json: /states/0/map: expected a file name inside data/maps"},
        {"states.json",
         R"({"states": [{"name": "S", "map": "valley.json", "levels": [{"elmentsInLevel": 1,
            "cardsPerStar": 100, "camFOV": 60, "elements": ["Trees", "Tree"]}]}]})",
         "states.json: /states/0/levels/0/elements/1: expected the name of an element "
         "(\"Trees\", \"Water\""},
        {"elements.json",
         R"({"elements": [{"name": "Trees", "tileType": "Trees", "chain": ["a"], "detectorSize": 3,
            "cardTitle": "T", "initialPrice": 1000}]})",
         "elements.json: /elements/0/initialPrice: expected at most the first level's money per "
         "star"},
        {"maps/valley.json", R"({"hexSizeX": 1.7, "hexSizeZ": 1.5, "hexRadius": 1,
            "areas": [{"name": "A", "hexes": [{"col": 0, "row": 0, "y": 0, "type": "V1"},
                                              {"col": 0, "row": 0, "y": 0, "type": "V1"}]}]})",
         "maps/valley.json: /areas/0/hexes/1: expected a grid cell no other hexagon of the map "
         "takes"},
    };
    for (const auto& c : cases) {
        // Restores the files damaged by the previous case; otherwise its fault could be reported
        // in place of the one under test.
        SetUp();
        Write(c.file, c.text);
        GameData data;
        std::string error;
        EXPECT_FALSE(LoadGameData(dir.string(), &data, &error)) << c.file;
        // Joining with the path operator puts the folder and a separator before the message, just
        // as the loader's text begins with the file's full path.
        const std::string expected = (dir / c.message).string();
        // Only the beginning is compared, so an expected text may stop early, as the one that
        // breaks off inside the list of element names does.
        EXPECT_EQ(error.substr(0, expected.size()), expected);
    }
}

// The refusal of an unknown element lists the known names: an authored name
// with a line break in it stays on the message's one line.
TEST_F(GameDataTest, TheKnownElementNamesOfARefusalStayOnOneLine) {
    std::ifstream in(dir / "elements.json");
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string elements((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = R"("name": "Water tower")";
    // Without this check a missing name would make replace throw on npos instead of failing with a
    // clear message.
    ASSERT_NE(elements.find(name), std::string::npos);
    // In a raw string the \n is a backslash and an n, so the file stays valid JSON and the line
    // break appears only in the parsed name.
    elements.replace(elements.find(name), name.size(), R"("name": "Water\ntower")");
    Write("elements.json", elements);
    Write("states.json", R"({"states": [{"name": "S", "map": "valley.json", "levels": [
        {"elmentsInLevel": 1, "cardsPerStar": 100, "camFOV": 60, "elements": ["Tree"]}]}]})");
    GameData data;
    std::string error;
    EXPECT_FALSE(LoadGameData(dir.string(), &data, &error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The name has to be listed with its break written as an escape, not dropped or cut short.
    EXPECT_NE(error.find(R"("Water\ntower")"), std::string::npos) << error;
}

TEST_F(GameDataTest, AMissingFileIsNamed) {
    fs::remove(dir / "tuning.json");
    GameData data;
    std::string error;
    EXPECT_FALSE(LoadGameData(dir.string(), &data, &error));
    // There is no place to name inside a file that cannot be opened, so the reason follows the
    // path directly.
    EXPECT_EQ(error, (dir / "tuning.json").string() + ": cannot be read (missing or not readable)");
}

// Documents parsed already stand in for their files while the guard lives:
// the loader reads them instead of the disk, the other files from the disk,
// and refuses a held document exactly as it would the file.
TEST_F(GameDataTest, ParsedDocumentsStandInForTheirFiles) {
    const std::string tuning = (dir / "tuning.json").string();
    std::ifstream in(tuning);
    // Parsed before the file is overwritten, since the disk copy is useless from then on.
    nlohmann::json held = nlohmann::json::parse(in);
    held["neighborChangeSpeed"] = 9.5;
    Write("tuning.json", "not JSON at all");
    const auto load = [&](GameData* data, std::string* error) {
        // The guard lasts for one load and is gone when the lambda returns. It matches on the
        // exact path string the loader asks for, and it hands out a pointer to held, so later
        // changes to held show in the next load.
        const ParsedJsonFiles parsed([&](const std::string& path) -> const nlohmann::json* {
            return path == tuning ? &held : nullptr;
        });
        return LoadGameData(dir.string(), data, error);
    };
    GameData data;
    std::string error;
    ASSERT_TRUE(load(&data, &error)) << error;
    EXPECT_FLOAT_EQ(data.tuning.neighborChangeSpeed, 9.5f);
    EXPECT_FALSE(data.states.empty());

    held["neighborChangeSpeed"] = -1;
    EXPECT_FALSE(load(&data, &error));
    // A search with rfind from position 0 succeeds only at the very start, so this checks a prefix
    // and leaves the range's numbers open.
    EXPECT_EQ(error.rfind(tuning + ": /neighborChangeSpeed: expected a number from", 0), 0u)
        << error;
    // Without the guard the file itself is read again.
    EXPECT_FALSE(LoadGameData(dir.string(), &data, &error));
    // The n could begin null, so the parser gives up at the second character, the o.
    EXPECT_EQ(error, tuning + ": line 1, column 2: expected valid JSON");
}

// Maps read already stand in for their files while the guard lives, and are
// checked against the states as a map read from its file is; a map the guard
// does not hold is read from its file, and its faults name that file.
TEST_F(GameDataTest, ReadMapsStandInForTheirFiles) {
    const std::string valley = (dir / "maps" / "valley.json").string();
    MapDef held;
    std::string error;
    ASSERT_TRUE(LoadMap(valley, &held, &error)) << error;
    // Makes sure that area 0 exists and that cutting the map to one area below really shortens it.
    ASSERT_GE(held.areas.size(), 4u);
    // A mark that tells the held map from the one in the file.
    held.areas[0].name = "Held";
    Write("maps/valley.json", "not JSON at all");
    // Passing null makes the guard hold nothing, so the map has to come from its file.
    const auto load = [&](const MapDef* map, GameData* data) {
        const LoadedMaps maps([&](const std::string& path) -> const MapDef* {
            return path == valley ? map : nullptr;
        });
        return LoadGameData(dir.string(), data, &error);
    };
    GameData data;
    ASSERT_TRUE(load(&held, &data)) << error;
    EXPECT_EQ(data.states[0].map.areas[0].name, "Held");
    EXPECT_EQ(data.states[0].map.areas.size(), held.areas.size());

    MapDef small = held;
    // One area is now fewer than the state's levels. The fault is laid to states.json, because the
    // map is sound by itself and only the two together do not fit.
    small.areas.resize(1);
    EXPECT_FALSE(load(&small, &data));
    EXPECT_EQ(error, (dir / "states.json").string() +
                         ": /states/0/levels: expected no more levels than the map valley.json "
                         "has areas (1)");

    const std::string readFromFile = valley + ": line 1, column 2: expected valid JSON";
    // A guard that holds nothing and no guard at all must lead to the same message.
    EXPECT_FALSE(load(nullptr, &data));
    EXPECT_EQ(error, readFromFile);
    EXPECT_FALSE(LoadGameData(dir.string(), &data, &error));
    EXPECT_EQ(error, readFromFile);
}

}  // namespace
}  // namespace hex::content
