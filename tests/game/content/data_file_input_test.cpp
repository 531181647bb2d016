// Data files that once broke the loader's promise of one line naming the file
// and the place: the fuzzed inputs under fuzz/regressions/data_files/, as
// readable cases.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/content/game_data.h"
#include "support/scratch_dir.h"

namespace hex::content {
namespace {

namespace fs = std::filesystem;

class DataFileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::ScratchDirPath("hexland-data-input");
        Reset();
    }
    void TearDown() override { fs::remove_all(dir); }
    void Reset() {
        fs::remove_all(dir);
        fs::copy(fs::path(HEXLAND_TEST_DATA_DIR), dir, fs::copy_options::recursive);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    fs::path dir;
};

TEST_F(DataFileInputTest, EveryFaultIsOneLineNamingTheFileAndThePlace) {
    const std::string levels =
        R"("levels": [{"elmentsInLevel": 1, "cardsPerStar": 1, "camFOV": 60}])";
    const struct {
        const char* file;
        std::string text;
        std::string message;  // the whole message after the folder
    } cases[] = {
        // A number beyond a double made the parser throw past the loader.
        {"tuning.json", "{\"neighborChangeSpeed\": 6,\n \"controlSpeed\": -1e309}",
         "tuning.json: line 2, column 18: expected valid JSON with numbers of at most 1e308 in "
         "size"},
        {"maps/valley.json", "[1e400]",
         "maps/valley.json: line 1, column 2: expected valid JSON with numbers of at most 1e308 in "
         "size"},
        // Authored text inside a message is quoted with its escapes.
        {"maps/valley.json",
         R"({"hexSizeX": 1.7, "hexSizeZ": 1.5, "hexRadius": 1,
             "areas": [{"name": "A", "hexes": [{"col": 0, "row": 0, "y": 0, "type": "Tr\nees"}]}]})",
         "maps/valley.json: /areas/0/hexes/0/type: expected a land type (Water, V1, V2, V3, Trees, "
         "WaterStorage, Tractor, House, Electricity, Factory, Vehicle or Farm), not \"Tr\\nees\""},
        // A map name is a plain file name: no line breaks, no hidden NUL, no folders.
        {"states.json", R"({"states": [{"name": "S", "map": "val\nley.json", )" + levels + "}]}",
         "states.json: /states/0/map: expected a file name inside data/maps"},
        {"states.json",
         R"({"states": [{"name": "S", "map": "valley.json\u0000.txt", )" + levels + "}]}",
         "states.json: /states/0/map: expected a file name inside data/maps"},
        {"states.json", R"({"states": [{"name": "S", "map": "./valley.json", )" + levels + "}]}",
         "states.json: /states/0/map: expected a file name inside data/maps"},
    };
    for (const auto& c : cases) {
        Reset();
        Write(c.file, c.text);
        GameData data;
        std::string error;
        EXPECT_FALSE(LoadGameData(dir.string(), &data, &error)) << c.file;
        EXPECT_EQ(error, (dir / c.message).string());
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(DataFileInputTest, ALargeButFiniteNumberStillLoads) {
    // The edge of the new refusal: 1e308 is a double, so the file parses and
    // the range check of the field speaks instead.
    Write("tuning.json", "{\"neighborChangeSpeed\": 1e308}");
    GameData data;
    std::string error;
    EXPECT_FALSE(LoadGameData(dir.string(), &data, &error));
    EXPECT_EQ(
        error,
        (dir / "tuning.json: /neighborChangeSpeed: expected a number from 0.01 to 1000").string());
}

}  // namespace
}  // namespace hex::content
