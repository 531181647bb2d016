/*
 * Turns a map's JSON file into a MapDef and back, and replaces the file on disk. LoadMap first
 * asks the innermost LoadedMaps guard of its thread, then reads and checks the document through
 * one JsonReader, and fills *out only when the whole map has passed. MapFileText rounds the
 * numbers and fixes the order of the fields, and WriteMapFile puts that text in place through a
 * temporary file. In both directions the y component of the stored origin is world z.
 */
#include "game/format/map_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

#include "game/format/json_reader.h"
#include "game/model/hex_coord.h"

namespace hex {
namespace {

using nlohmann::json;

// Rounds to `decimals` places; a negative zero is written as zero.
double Rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // The float 1.732f widens to about 1.73199999; at six decimals it becomes 1732000 / 1000000
    // and so prints as 1.732.
    const double r = std::round(value * scale) / scale;
    return r == 0.0 ? 0.0 : r;
}

// The grid cells a map's hexagons take so far: a flat table with open
// addressing, one block for thousands of hexagons (the loader reads every map
// at each start), kept at most half full.
class CellSet {
public:
    // False when the cell was taken already. Columns and rows are within
    // +-100,000, as the reader checks.
    bool Insert(int col, int row) {
        // Column in the high half, row in the low half. With the offset of 1048576 both lie
        // between 948576 and 1148576, so neither goes negative nor spills into the other.
        const uint64_t key = (uint64_t(uint32_t(col + kOffset)) << 32) | uint32_t(row + kOffset);
        // Growing comes before placing: Place needs a table that is not empty, and a free slot to
        // end its search. With 1024 slots the 513th cell doubles the table.
        if (2 * (count_ + 1) > slots_.size()) Grow();
        if (!Place(key)) return false;
        ++count_;
        return true;
    }

private:
    static constexpr int kOffset = 1 << 20;  // keeps every key above the empty slot's 0

    // Linear probing from the hashed slot to the key itself or the first empty slot. The mask
    // works because the size is a power of two. count_ stays untouched, so that Grow can place old
    // keys again.
    bool Place(uint64_t key) {
        const size_t mask = slots_.size() - 1;
        // The low bits of the product depend on the row alone; folding in the high half keeps the
        // cells of one row from all starting at the same slot.
        const uint64_t hash = key * 0x9E3779B97F4A7C15ull;
        for (size_t i = (hash ^ (hash >> 32)) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == key) return false;
            if (slots_[i] == 0) {
                slots_[i] = key;
                return true;
            }
        }
    }

    void Grow() {
        std::vector<uint64_t> old(slots_.empty() ? 1024 : 2 * slots_.size(), 0);
        // After the swap `old` holds the former keys and slots_ the larger zeroed table. Each key
        // is placed anew, since its slot depends on the table's size.
        old.swap(slots_);
        for (uint64_t key : old) {
            if (key != 0) Place(key);
        }
    }

    std::vector<uint64_t> slots_;
    size_t count_ = 0;
};

// The innermost live guard of this thread, or null when maps come from their files.
thread_local LoadedMaps* loadedMaps = nullptr;

}  // namespace

LoadedMaps::LoadedMaps(Finder find) : find_(std::move(find)), previous_(loadedMaps) {
    loadedMaps = this;
}

// Guards must end in the reverse order of their making, on the thread that made them, as scoped
// locals do: each one puts back the pointer it found.
LoadedMaps::~LoadedMaps() {
    loadedMaps = previous_;
}

glm::vec3 MapDef::Position(const HexDef& h) const {
    const HexCoord cell{h.col, h.row};
    return {cell.CenterX(origin.x, hexSizeX), h.height, cell.CenterZ(origin.y, hexSizeZ)};
}

bool LoadMap(const std::string& path, MapDef* out, std::string* error) {
    if (loadedMaps) {
        if (const MapDef* held = loadedMaps->Find(path)) {
            *out = *held;
            return true;
        }
    }
    // Declared out here because the document returned may live in it, and `root` refers to that
    // document to the end.
    json storage;
    const json* document = ReadJsonDocument(path, &storage, error);
    if (!document) return false;
    const json& root = *document;
    JsonReader r(path, error);
    MapDef m;
    m.file = path;
    // Single reads go unchecked: a fault stays in the reader, stops the loops below through
    // r.ok(), and fails the load at the end.
    r.Number(root, "", "hexSizeX", 0.01, 100.0, &m.hexSizeX);
    r.Number(root, "", "hexSizeZ", 0.01, 100.0, &m.hexSizeZ);
    r.Number(root, "", "hexRadius", 0.01, 100.0, &m.hexRadius);
    glm::vec3 origin(0.0f);
    r.Vec3(root, "", "origin", &origin, false);
    // The origin's height is dropped here, and MapFileText writes it as 0.
    m.origin = {origin.x, origin.z};
    const json* areas = r.Array(root, "", "areas", 1, 1000);
    // One set for the whole map, so a cell taken twice is found across areas too.
    CellSet cells;
    std::string hat;  // a hexagon's place in the file, for its faults
    for (size_t a = 0; areas && a < areas->size() && r.ok(); ++a) {
        const json& area = (*areas)[a];
        const std::string at = "/areas/" + std::to_string(a);
        AreaDef ad;
        r.String(area, at, "name", &ad.name);
        const json* hexes = r.Array(area, at, "hexes", 1, 200000);
        if (hexes) ad.hexes.reserve(hexes->size());
        for (size_t i = 0; hexes && i < hexes->size() && r.ok(); ++i) {
            const json& h = (*hexes)[i];
            // For area 2, hexagon 15 this gives /areas/2/hexes/15. Reusing one string spares an
            // allocation for each hexagon.
            hat.assign(at).append("/hexes/").append(std::to_string(i));
            HexDef hd;
            r.Number(h, hat, "col", -100000.0, 100000.0, &hd.col);
            r.Number(h, hat, "row", -100000.0, 100000.0, &hd.row);
            r.Number(h, hat, "y", -100.0, 100.0, &hd.height);
            r.LandType(h, hat, "type", &hd.type);
            // r.ok() comes first: a column or row that failed its range check must not reach the
            // key packing.
            if (r.ok() && !cells.Insert(hd.col, hd.row)) {
                r.Fail(hat, "a grid cell no other hexagon of the map takes");
            }
            ad.hexes.push_back(hd);
        }
        m.areas.push_back(std::move(ad));
    }
    if (!r.ok()) return false;
    *out = std::move(m);
    return true;
}

std::string MapFileText(const MapDef& map) {
    // The ordered kind keeps keys in the order they are set, so the order of the lines below is
    // the order in the file.
    nlohmann::ordered_json root;
    root["hexSizeX"] = Rounded(map.hexSizeX, 6);
    root["hexSizeZ"] = Rounded(map.hexSizeZ, 6);
    root["hexRadius"] = Rounded(map.hexRadius, 6);
    root["origin"] = {Rounded(map.origin.x, 6), 0.0, Rounded(map.origin.y, 6)};
    nlohmann::ordered_json areas = nlohmann::ordered_json::array();
    for (const AreaDef& area : map.areas) {
        nlohmann::ordered_json hexes = nlohmann::ordered_json::array();
        for (const HexDef& h : area.hexes) {
            nlohmann::ordered_json hex;
            hex["col"] = h.col;
            hex["row"] = h.row;
            hex["y"] = Rounded(h.height, 3);
            hex["type"] = TileTypeName(h.type);
            hexes.push_back(std::move(hex));
        }
        nlohmann::ordered_json a;
        a["name"] = area.name;
        a["hexes"] = std::move(hexes);
        areas.push_back(std::move(a));
    }
    root["areas"] = std::move(areas);
    return root.dump(1) + "\n";
}

bool WriteMapFile(const std::string& path, const MapDef& map, std::string* error) {
    // Written beside the target and renamed over it, so a failed run never
    // leaves a half-written map where the game reads it.
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << MapFileText(map);
        // Closing flushes what is still buffered, so the one check after it covers a failed open,
        // write or flush.
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            *error = path + ": cannot be written";
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        *error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace hex
