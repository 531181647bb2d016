#pragma once
// The hex map command: reads a map description, builds the map with the grid
// generator and the hexagon wrapping in a headless scene, and writes the map
// file that the game loads (LoadMap).
//
// A description names the grid (rows, columns, spacing, radius, origin, height
// range, seed) and its areas: each a band of rows with a type map, a default
// type painted over by lists, rectangles and discs of cells of other types.
// Cells are named by [column, row] on the whole grid. With one seed the
// command writes the same bytes every time.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "game/format/map_format.h"
#include "game/model/tile_type.h"

namespace hex {

// Cells of one type painted over an area's default type, later rules over earlier ones.
struct MapCellRule {
    TileType type = TileType::Water;
    std::vector<std::pair<int, int>> cells;  // [column, row] of each listed cell
};

// One area: a band of whole rows of the grid, in map order.
struct MapAreaDescription {
    std::string name;
    int firstRow = 0;  // included
    int lastRow = 0;   // included
    TileType defaultType = TileType::V1;
    std::vector<MapCellRule> rules;
};

// Everything the command needs to build one map.
struct MapDescription {
    std::string file;  // where it was read from, for messages
    int rows = 0;
    int columns = 0;
    double hexSizeX = 1.732;  // column spacing along x
    double hexSizeZ = 1.5;    // row spacing along z
    double hexRadius = 1.0;   // circumradius, written for the game's visuals
    double originX = 0.0;     // world x of column 0, row 0
    double originZ = 0.0;     // world z of column 0, row 0
    double minY = 0.0;        // the random height range, both ends included
    double maxY = 0.0;
    uint64_t seed = 1;
    std::map<TileType, double> fixedHeights;  // types laid flat at one height (water at 0)
    std::vector<MapAreaDescription> areas;

    // The type of every cell, row by row (NONE outside every area); cells outside
    // their area's band are ignored.
    std::vector<TileType> CellTypes() const;
};

// Reads and checks a description file. On a fault returns false with one line
// naming the file, the place in it (a JSON pointer) and what was expected.
bool ReadMapDescription(const std::string& path, MapDescription* out, std::string* error);

// Builds the map in a headless scene seeded with the description's seed: the
// grid generator lays out and dresses the grid with the unlocked visuals, each
// area's visuals are gathered under an area object and wrapped into hexagons,
// and the hexagons are read back in area order and child order. NONE cells
// make no hexagon.
bool BuildMap(const MapDescription& description, MapDef* out, std::string* error);

// The hexland-map command line: DESCRIPTION.json -o OUT.json [--seed N], or
// --help. Returns the exit status (0 done, 1 a faulty file, 2 a usage error).
int RunMapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hex
