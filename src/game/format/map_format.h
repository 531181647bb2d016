#pragma once
// The map file (data/maps/*.json): one state's map, its areas in order, each
// with its hexagons in order, as the hex map command writes it and the game
// reads it.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/model/tile_type.h"

namespace hex {

// One hexagon of a map, on the staggered grid of the map tool.
struct HexDef {
    int col = 0;
    int row = 0;
    float height = 0.0f;
    TileType type{};  // V1 stands for any plain land
};

struct AreaDef {
    std::string name;
    std::vector<HexDef> hexes;
};

// A level map: the areas in order, each with its hexagons in order.
struct MapDef {
    std::string file;
    float hexSizeX = 1.732f;  // column spacing along x
    float hexSizeZ = 1.5f;    // row spacing along z
    float hexRadius = 1.0f;   // circumradius of one hexagon
    glm::vec2 origin{0.0f};   // world x, z of column 0, row 0
    std::vector<AreaDef> areas;

    // World position (x, z at the hexagon's height) of a grid cell.
    glm::vec3 Position(const HexDef& h) const;
};

// Reads one map file (the map tool's output).
bool LoadMap(const std::string& path, MapDef* out, std::string* error);

// Maps read already that LoadMap takes on this thread instead of reading their
// files, while this guard lives: `find` gives the map held for a path, or null
// to read the file. The data fuzz target, which changes one file at a time,
// reads only a map it changed (ParsedJsonFiles does the same for documents).
class LoadedMaps {
public:
    using Finder = std::function<const MapDef*(const std::string& path)>;
    explicit LoadedMaps(Finder find);
    ~LoadedMaps();
    LoadedMaps(const LoadedMaps&) = delete;
    LoadedMaps& operator=(const LoadedMaps&) = delete;

    const MapDef* Find(const std::string& path) const { return find_ ? find_(path) : nullptr; }

private:
    Finder find_;
    LoadedMaps* previous_;
};

// The map file's text: sizes to six decimals, heights to three, one trailing line break.
std::string MapFileText(const MapDef& map);

// Writes the map file; false with one line on failure.
bool WriteMapFile(const std::string& path, const MapDef& map, std::string* error);

}  // namespace hex
