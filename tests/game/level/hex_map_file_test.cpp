/*
 * Runs the map command and its separate stages on small JSON descriptions and checks the maps and
 * messages that come out. On the main path a description is written to a scratch folder, the
 * command turns it into a map file, and the game's own loader reads that file back for comparison.
 * Other tests call the reader, the builder and the text writer directly to look at cell types,
 * exact bytes or error text. The fixture keeps one folder and one pair of output streams for a
 * test, so the streams must be examined before the command runs again.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "game/level/hex_map_file.h"
#include "platform/core/log.h"
#include "support/scratch_dir.h"

namespace hex {
namespace {

namespace fs = std::filesystem;

// Two areas of 4 x 3 with water painted three ways; rows 6 and 7 belong to no area.
constexpr const char* kDescription = R"({
  "rows": 8, "columns": 4,
  "hexSizeX": 1.732, "hexSizeZ": 1.5, "hexRadius": 1.0,
  "origin": [2, 0, -3],
  "minY": 0.0, "maxY": 0.12, "seed": 5,
  "fixedHeights": {"Water": 0.0},
  "areas": [
    {"name": "North", "rows": [0, 2],
     "paint": [{"type": "Water", "rect": {"columns": [2, 3], "rows": [1, 2]}},
               {"type": "NONE", "cells": [[0, 0]]}]},
    {"name": "South", "rows": [3, 5], "default": "V2",
     "paint": [{"type": "Water", "cells": [[0, 4]]}]}
  ]
})";

// Binary mode keeps line endings as they are on disk, so two results can be compared byte for
// byte. A file that cannot be opened reads as an empty string rather than an error, which is why
// the seed test asserts the command's status before it compares.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HexMapFileTest : public ::testing::Test {
protected:
    // Removing the folder first clears what an interrupted run may have left; remove_all accepts a
    // path that does not exist. The log echo is off during the test and TearDown turns it on
    // again.
    void SetUp() override {
        Log::SetEcho(false);
        dir = test::ScratchDirPath("hexland-map");
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        Log::SetEcho(true);
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned. Writing the same name again replaces the old content, which the
    // table-driven tests rely on.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    // Both streams are emptied first, so out and err hold the text of the latest run alone. The
    // tests expect status 0 for success, 1 for a file that cannot be read or is faulty, and 2 for
    // a wrong command line.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunMapCommand(args, out, err);
    }
    fs::path dir;
    std::ostringstream out, err;
};

TEST_F(HexMapFileTest, WritesAMapTheGameLoadsInAreaAndGridOrder) {
    const std::string description = Write("small.desc.json", kDescription);
    const std::string output = (dir / "small.json").string();
    ASSERT_EQ(Run({description, "-o", output}), 0) << err.str();

    MapDef map;
    std::string error;
    ASSERT_TRUE(LoadMap(output, &map, &error)) << error;
    EXPECT_FLOAT_EQ(map.hexSizeX, 1.732f);
    // The description gives three numbers, [2, 0, -3]; the loaded map keeps the first and the
    // third as a pair.
    EXPECT_EQ(map.origin, glm::vec2(2.0f, -3.0f));
    ASSERT_EQ(map.areas.size(), 2u);
    EXPECT_EQ(map.areas[0].name, "North");
    EXPECT_EQ(map.areas[1].name, "South");
    // The NONE cell makes no hexagon; the rows outside the areas make none either.
    ASSERT_EQ(map.areas[0].hexes.size(), 11u);
    // Three rows of four columns with nothing left out. Both size checks are ASSERTs because the
    // code below indexes into these lists.
    ASSERT_EQ(map.areas[1].hexes.size(), 12u);

    // The expected North area is worked out here by hand rule, row by row and column by column.
    // The rectangle of columns 2 to 3 and rows 1 to 2 gives four Water cells; North names no
    // default, so the other cells must come out as V1.
    std::vector<TileType> expectedTypes;
    std::vector<std::pair<int, int>> expectedCells;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            if (row == 0 && col == 0) continue;
            expectedCells.push_back({col, row});
            expectedTypes.push_back(row >= 1 && col >= 2 ? TileType::Water : TileType::V1);
        }
    }
    // Comparing by position checks the order in the file as well as the content: with [0, 0]
    // skipped, hexagon 0 is column 1 of row 0 and hexagon 3 is column 0 of row 1.
    for (size_t i = 0; i < map.areas[0].hexes.size(); ++i) {
        const HexDef& h = map.areas[0].hexes[i];
        SCOPED_TRACE("North hexagon " + std::to_string(i));
        EXPECT_EQ(std::make_pair(h.col, h.row), expectedCells[i]);
        EXPECT_EQ(h.type, expectedTypes[i]);
    }
    for (const AreaDef& area : map.areas) {
        for (const HexDef& h : area.hexes) {
            if (h.type == TileType::Water) {
                // Water has a fixed height, so it must match exactly; the other types get a height
                // somewhere between minY and maxY.
                EXPECT_EQ(h.height, 0.0f);
            } else {
                EXPECT_GE(h.height, 0.0f);
                EXPECT_LE(h.height, 0.12f);
            }
        }
    }
    // South starts at row 3 and a row holds four hexagons, so index 4 is the first cell of row 4.
    // The cells in a description are counted on the whole grid, not from the area's first row.
    EXPECT_EQ(map.areas[1].hexes[4].type, TileType::Water);  // [0, 4]
    EXPECT_EQ(map.areas[1].hexes[0].type, TileType::V2);
    EXPECT_EQ(map.areas[1].hexes[0].row, 3);
}

TEST_F(HexMapFileTest, OneSeedWritesTheSameBytesAndAnotherSeedOnlyOtherHeights) {
    const std::string description = Write("small.desc.json", kDescription);
    const fs::path a = dir / "a.json", b = dir / "b.json", c = dir / "c.json";
    // The first run takes seed 5 from the description. The second gives the same 5 as an option
    // and must change nothing; the third overrides it with 6. The three runs also vary the order
    // of the arguments and use both -o and --output.
    ASSERT_EQ(Run({description, "-o", a.string()}), 0) << err.str();
    ASSERT_EQ(Run({"--seed", "5", "-o", b.string(), description}), 0) << err.str();
    ASSERT_EQ(Run({description, "--output", c.string(), "--seed", "6"}), 0) << err.str();
    EXPECT_EQ(ReadAll(a), ReadAll(b));
    EXPECT_NE(ReadAll(a), ReadAll(c));

    MapDef ma, mc;
    std::string error;
    ASSERT_TRUE(LoadMap(a.string(), &ma, &error)) << error;
    ASSERT_TRUE(LoadMap(c.string(), &mc, &error)) << error;
    for (size_t i = 0; i < ma.areas.size(); ++i) {
        // Stops before the inner loop would index past the end of the second map's list.
        ASSERT_EQ(ma.areas[i].hexes.size(), mc.areas[i].hexes.size());
        for (size_t j = 0; j < ma.areas[i].hexes.size(); ++j) {
            EXPECT_EQ(ma.areas[i].hexes[j].type, mc.areas[i].hexes[j].type);
            EXPECT_EQ(ma.areas[i].hexes[j].col, mc.areas[i].hexes[j].col);
        }
    }
}

// Every map beside a description, shipped or a test fixture, is what its
// description builds today.
TEST_F(HexMapFileTest, EveryMapIsWhatItsDescriptionBuilds) {
    std::vector<fs::path> descriptions;
    std::vector<fs::path> folders = {fs::path(HEXLAND_SOURCE_DIR) / "data" / "maps"};
    // A fixture folder counts when it has a maps folder of its own, so a new fixture's maps are
    // picked up without a change here.
    for (const auto& fixture :
         fs::directory_iterator(fs::path(HEXLAND_SOURCE_DIR) / "tests" / "data")) {
        if (fs::is_directory(fixture.path() / "maps")) folders.push_back(fixture.path() / "maps");
    }
    for (const fs::path& folder : folders) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The suffix .desc.json is 10 characters long, and a longer name is required so that
            // something is left to name the map.
            if (name.size() > 10 && name.ends_with(".desc.json"))
                descriptions.push_back(entry.path());
        }
    }
    // Guards against a search that finds nothing, which would let the loop below pass without a
    // comparison.
    ASSERT_GE(descriptions.size(), 2u);
    for (const fs::path& path : descriptions) {
        SCOPED_TRACE(path.string());
        MapDescription description;
        MapDef map;
        std::string error;
        ASSERT_TRUE(ReadMapDescription(path.string(), &description, &error)) << error;
        ASSERT_TRUE(BuildMap(description, &map, &error)) << error;
        const std::string name = path.filename().string();
        // Swaps the suffix and stays in the same folder: valley.desc.json has 16 characters, the
        // first 6 are kept, and the result is valley.json.
        const fs::path built = path.parent_path() / (name.substr(0, name.size() - 10) + ".json");
        // The map is built in memory and compared as text, so a change in number format or layout
        // makes a stored map stale just as a change in content does.
        EXPECT_EQ(MapFileText(map), ReadAll(built))
            << built.string() << " is stale: run scripts/make-maps.sh";
    }
}

TEST_F(HexMapFileTest, TheFixtureMapHasFourAreasOf35) {
    MapDef map;
    std::string error;
    // The macro has to be a string literal, since it is joined to the path by literal
    // concatenation.
    ASSERT_TRUE(LoadMap(HEXLAND_TEST_DATA_DIR "/maps/valley.json", &map, &error)) << error;
    ASSERT_EQ(map.areas.size(), 4u);
    for (const AreaDef& area : map.areas) {
        EXPECT_EQ(area.hexes.size(), 35u) << area.name;
    }
}

// Cells that a disc of radius 1 paints, on the grid whose odd rows are shifted to +x.
TEST_F(HexMapFileTest, DiscsPaintHexagonNeighboursAndStopAtTheirArea) {
    // In an even row the neighbours above and below sit at col - 1 and col, in an odd row at col
    // and col + 1. For [0, 5] the full disc would also hold column -1, which is off the grid, and
    // [0, 6] and [1, 6], which lie below the area's last row 5; four cells remain.
    const struct {
        int col, row;
        std::set<std::pair<int, int>> cells;
    } cases[] = {
        {2, 2, {{2, 2}, {1, 2}, {3, 2}, {1, 1}, {2, 1}, {1, 3}, {2, 3}}},  // even row
        {2, 3, {{2, 3}, {1, 3}, {3, 3}, {2, 2}, {3, 2}, {2, 4}, {3, 4}}},  // odd row
        {0, 5, {{0, 5}, {1, 5}, {0, 4}, {1, 4}}},  // the area's edges cut it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("disc at " + std::to_string(c.col) + ", " + std::to_string(c.row));
        const std::string text = R"({"rows": 7, "columns": 5, "hexSizeX": 1, "hexSizeZ": 1,
            "hexRadius": 1, "minY": 0, "maxY": 0, "areas": [{"name": "A", "rows": [1, 5],
            "paint": [{"type": "Water", "disc": {"center": [)" +
                                 std::to_string(c.col) + ", " + std::to_string(c.row) +
                                 R"(], "radius": 1}}]}]})";
        MapDescription d;
        std::string error;
        ASSERT_TRUE(ReadMapDescription(Write("disc.json", text), &d, &error)) << error;
        const std::vector<TileType> types = d.CellTypes();
        std::set<std::pair<int, int>> water;
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                // The types cover the whole grid row by row, five to a row, so cell [2, 3] is at
                // index 17.
                const TileType t = types[static_cast<size_t>(row * 5 + col)];
                if (t == TileType::Water) water.insert({col, row});
                // Rows 0 and 6 lie outside the area's rows 1 to 5 and must stay NONE.
                if (row == 0 || row == 6) {
                    EXPECT_EQ(t, TileType::NONE);
                }
            }
        }
        EXPECT_EQ(water, c.cells);
    }
}

TEST_F(HexMapFileTest, FaultyDescriptionsNameTheFileAndThePlace) {
    // Valid fields shared by the cases, ending in a comma so that a case can append its own. With
    // 4 rows and 3 columns the highest indices are 3 and 2, the limits that the messages quote.
    const std::string grid =
        R"("rows": 4, "columns": 3, "hexSizeX": 1, "hexSizeZ": 1, "hexRadius": 1,
        "minY": 0, "maxY": 1, )";
    // Broken JSON is reported by line and column, both counted from 1: in the first case the
    // closing brace is the 12th character of the second line. Faults in well-formed JSON are
    // reported by a path whose list indices count from 0, so cells/1 is the second cell. Row
    // limits for painted cells are those of the area, not of the grid.
    const struct {
        std::string text;
        std::string message;  // after "<file>: "
    } cases[] = {
        {"{\"rows\": 4,\n \"columns\" }", "line 2, column 12: expected valid JSON"},
        {"{\"rows\": 1e400}",
         "line 1, column 10: expected valid JSON with numbers of at most 1e308 in size"},
        {"{" + grid + R"("areas": []})", "/areas: expected a list of 1 to 1000 areas"},
        {"{" + grid + R"("area": []})", "/area: expected no such field"},
        {R"({"rows": 0, "columns": 3})", "/rows: expected a whole number from 1 to 10000"},
        {R"({"rows": 4, "columns": 3, "hexSizeX": 1, "hexSizeZ": 1, "hexRadius": 1, "minY": 0,
             "maxY": -1, "areas": [{"name": "A", "rows": [0, 1]}]})",
         "/maxY: expected a number no lower than minY"},
        {"{" + grid + R"("areas": [{"name": "A", "rows": [0, 4]}]})",
         "/areas/0/rows: expected [first, last] with 0 <= first <= last <= 3"},
        {"{" + grid + R"("areas": [{"name": "A", "rows": [0, 1]}, {"name": "B", "rows": [1, 2]}]})",
         "/areas/1/rows: expected rows no other area takes (row 1 is in area 0)"},
        {"{" + grid + R"("areas": [{"name": "A", "rows": [0, 1], "default": "Lava"}]})",
         "/areas/0/default: expected a land type"},
        {"{" + grid + R"("areas": [{"name": "A", "rows": [0, 1],
            "paint": [{"type": "Water", "cells": [[1, 1], [3, 0]]}]}]})",
         "/areas/0/paint/0/cells/1: expected a cell [column, row] with column 0 to 2 and row 0 to "
         "1"},
        {"{" + grid + R"("areas": [{"name": "A", "rows": [2, 3],
            "paint": [{"type": "Water", "cells": [[0, 1]]}]}]})",
         "/areas/0/paint/0/cells/0: expected a cell [column, row] with column 0 to 2 and row 2 to "
         "3"},
        {"{" + grid + R"("areas": [{"name": "A", "rows": [0, 1],
            "paint": [{"type": "Water", "cells": [[0, 0]], "disc": {"center": [0, 0], "radius": 1}}]}]})",
         "/areas/0/paint/0: expected exactly one of \"cells\", \"rect\" or \"disc\""},
        {"{" + grid + R"("areas": [{"name": "A", "rows": [0, 1],
            "paint": [{"type": "Water", "rect": {"columns": [2, 1], "rows": [0, 1]}}]}]})",
         "/areas/0/paint/0/rect/columns: expected [first, last] with 0 <= first <= last <= 2"},
        {"{" + grid + R"("seed": -3, "areas": [{"name": "A", "rows": [0, 1]}]})",
         "/seed: expected a whole number from 0"},
        {"{" + grid + R"("fixedHeights": {"Sea": 0}, "areas": [{"name": "A", "rows": [0, 1]}]})",
         "/fixedHeights/Sea: expected a land type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = Write("bad.desc.json", c.text);
        MapDescription d;
        std::string error;
        EXPECT_FALSE(ReadMapDescription(path, &d, &error));
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix and allows further detail after it.
        EXPECT_EQ(error.rfind(path + ": " + c.message, 0), 0u) << error;
        // The message must fit on one line, as the command prints it followed by a single line
        // break.
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // The command reports the same line and writes nothing.
        const fs::path output = dir / "never.json";
        EXPECT_EQ(Run({path, "-o", output.string()}), 1);
        EXPECT_EQ(err.str(), error + "\n");
        EXPECT_FALSE(fs::exists(output));
    }
}

// Such a description never passes through ReadMapDescription, so BuildMap has to check the rows
// itself. With 3 rows the last valid index is 2 and the area ends at 3; the file field takes the
// place of the path in the message.
TEST_F(HexMapFileTest, ADescriptionMadeInCodeWithABandOffTheGridIsRefused) {
    MapDescription d;
    d.file = "made-in-code";
    d.rows = 3;
    d.columns = 2;
    d.areas.push_back({"A", 1, 3, TileType::V1, {}});
    MapDef map;
    std::string error;
    EXPECT_FALSE(BuildMap(d, &map, &error));
    EXPECT_EQ(error,
              "made-in-code: /areas/0/rows: expected [first, last] with 0 <= first <= last <= 2");
}

TEST_F(HexMapFileTest, CommandLineUsage) {
    const std::string description = Write("small.desc.json", kDescription);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string errorPart;  // empty: nothing on standard error
    } cases[] = {
        {{"--help"}, 0, ""},
        {{}, 2, "missing DESCRIPTION.json"},
        {{description}, 2, "missing -o OUT.json"},
        {{description, "-o"}, 2, "-o needs a value"},
        {{description, "-o", "x.json", "--seed", "12a"}, 2, "--seed expects a whole number"},
        {{description, "-o", "x.json", "--seed", "-1"}, 2, "--seed expects a whole number"},
        {{description, "-o", "x.json", "--fast"}, 2, "unknown option --fast"},
        {{description, description, "-o", "x.json"}, 2, "one description at a time"},
        {{(dir / "missing.json").string(), "-o", "x.json"}, 1, "missing.json: cannot be read"},
    };
    for (const auto& c : cases) {
        // An empty argument list has no last element, so it gets a label of its own.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        EXPECT_EQ(Run(c.args), c.status);
        if (c.errorPart.empty()) {
            EXPECT_EQ(err.str(), "");
            EXPECT_NE(out.str().find("Usage: hexland-map DESCRIPTION.json -o OUT.json"),
                      std::string::npos);
        } else {
            const std::string message = err.str();
            EXPECT_NE(message.find(c.errorPart), std::string::npos) << message;
            // A usage error is one line, with no help text printed after it.
            EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        }
    }
}

}  // namespace
}  // namespace hex
