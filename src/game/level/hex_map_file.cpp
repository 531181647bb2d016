/*
 * Builds a map by running the authoring components in an engine of its own and reading the
 * finished scene back, then offers this as a command. RunMapCommand parses the arguments, reads
 * the description, calls BuildMap and writes the file. BuildMap lets GridGenerator lay out and
 * dress the grid in one engine step, regroups the visuals by area, lets GenerateParentForHexa wrap
 * them in a second step, and collects the hexagons. The pairing of hexagons with types relies on
 * both being in row order.
 */
#include "game/level/hex_map_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/level/generate_parent_for_hexa.h"
#include "game/level/grid_generator.h"
#include "game/model/hex_coord.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "platform/core/engine.h"
#include "platform/scene3d/mesh_renderer.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// One land visual template per type for each of the generator's two sets.
GameObject& VisualTemplate(Scene& scene, TileType type, bool unlocked) {
    GameObject& visual = scene.CreateTemplate(TileTypeName(type) + (unlocked ? "" : " locked"));
    // GenerateTile finds a template by this type; the name plays no part in the search.
    visual.AddComponent<TileData>().type = type;
    MeshRenderer& renderer = visual.AddComponent<MeshRenderer>();
    renderer.mesh = MeshKind::HexPrism;
    renderer.color = unlocked ? glm::vec4(1.0f) : MeshRenderer::FromSrgb(0x9E9E9E);
    return visual;
}

// Row and column of a hexagon from its place on the staggered grid.
std::pair<int, int> GridCell(const MapDescription& d, const glm::vec3& position) {
    // Odd rows are shifted by half a column, so the column cannot be had by dividing x alone. The
    // origin and sizes are narrowed to float just as BuildMap does for the generator, so both work
    // with the same grid.
    const HexCoord cell = HexCoord::Nearest(
        position.x, position.z, static_cast<float>(d.originX), static_cast<float>(d.originZ),
        static_cast<float>(d.hexSizeX), static_cast<float>(d.hexSizeZ));
    return {cell.column, cell.row};
}

const char kUsage[] =
    "Usage: hexland-map DESCRIPTION.json -o OUT.json [--seed N]\n"
    "Builds a hex map from a description with the grid generator and the hexagon\n"
    "wrapping, and writes the map file the game loads. The same seed writes the\n"
    "same bytes.\n"
    "\n"
    "  -o, --output FILE  where to write the map file (required)\n"
    "  --seed N           the random seed of the heights (default: the description's)\n"
    "  -h, --help         show this help\n";

}  // namespace

// Returns false with the reason in *error and leaves *out untouched if a check fails. The order of
// the stages is fixed: each one consumes the objects that the one before left in the scene.
bool BuildMap(const MapDescription& d, MapDef* out, std::string* error) {
    // The reader checks these; a description made in code is checked here too,
    // because the bands index the grid.
    for (size_t a = 0; a < d.areas.size(); ++a) {
        const MapAreaDescription& area = d.areas[a];
        if (area.firstRow < 0 || area.firstRow > area.lastRow || area.lastRow >= d.rows) {
            *error = d.file + ": /areas/" + std::to_string(a) +
                     "/rows: expected [first, last] with 0 <= first <= last <= " +
                     std::to_string(d.rows - 1);
            return false;
        }
    }
    Engine engine;
    // The seed must be set before the first step, since the generator draws the heights there.
    engine.random().Seed(d.seed);
    Scene& scene = engine.scene();

    // The prefab carries no TileInformation, so GenerateGrid adds one to each copy; the types are
    // written into these later.
    GameObject& prefab = scene.CreateTemplate("Hexagon");
    prefab.AddComponent<MeshRenderer>().mesh = MeshKind::HexPrism;
    GameObject& start = scene.CreateObject("StartingPoint");
    start.transform().SetPosition(
        {static_cast<float>(d.originX), 0.0f, static_cast<float>(d.originZ)});

    GameObject& generatorObject = scene.CreateObject("GridGenerator");
    GridGenerator& generator = generatorObject.AddComponent<GridGenerator>();
    // All fields are filled before the step below, because Start reads them to generate the grid.
    generator.hexPrefab = Ref<GameObject>(&prefab);
    generator.startingPoint = Ref<GameObject>(&start);
    generator.rows = d.rows;
    generator.columns = d.columns;
    generator.hexSizeX = static_cast<float>(d.hexSizeX);
    generator.hexSizeZ = static_cast<float>(d.hexSizeZ);
    generator.minY = static_cast<float>(d.minY);
    generator.maxY = static_cast<float>(d.maxY);
    // Only the numbered land types get a template, one in each set; GenerateTile returns for NONE
    // before it looks for one.
    for (int n = 1; n <= kLastTileTypeNumber; ++n) {
        generator.unlocked_Tiles.emplace_back(
            &VisualTemplate(scene, static_cast<TileType>(n), true));
        generator.locked_Tiles.emplace_back(
            &VisualTemplate(scene, static_cast<TileType>(n), false));
    }
    engine.Step(kFrame);  // the generator lays out the grid at its first frame

    // A copy of the child list, in spawn order, so hexagons[i] and types[i] mean the same cell. It
    // stays usable by index while visuals are moved about further down.
    const std::vector<GameObject*> hexagons = generatorObject.transform().children();
    const std::vector<TileType> types = d.CellTypes();
    // Unequal counts would make the shared index run past one list or put types on the wrong
    // cells.
    if (hexagons.size() != types.size()) {
        *error = d.file + ": the grid generator made " + std::to_string(hexagons.size()) +
                 " hexagons, expected rows x columns = " + std::to_string(types.size());
        return false;
    }
    for (size_t i = 0; i < hexagons.size(); ++i) {
        hexagons[i]->GetComponent<TileInformation>()->type = types[i];
        // Flat types (water) replace the random height; the draw was made anyway,
        // so painting a cell never moves the heights of the others.
        if (auto it = d.fixedHeights.find(types[i]); it != d.fixedHeights.end()) {
            // Only the height is replaced; x and z must stay, because GridCell later finds the
            // cell from them.
            Transform& t = hexagons[i]->transform();
            const glm::vec3 p = t.position();
            t.SetPosition({p.x, static_cast<float>(it->second), p.z});
        }
    }
    generator.unlockedtype = true;
    // Dressing needs the types set above and must come before the visuals are handed to the areas.
    generator.Calculate();

    // Each area's visuals become loose children of an area object, which the
    // wrapping turns into hexagons.
    std::vector<Ref<GameObject>> areaObjects;
    for (const MapAreaDescription& area : d.areas) {
        GameObject& areaObject = scene.CreateObject(area.name);
        for (int row = area.firstRow; row <= area.lastRow; ++row) {
            for (int column = 0; column < d.columns; ++column) {
                const size_t index = static_cast<size_t>(row) * static_cast<size_t>(d.columns) +
                                     static_cast<size_t>(column);
                // Child 0 is the visual that Calculate has just added. Cells of type NONE were not
                // dressed, so they hand nothing over and leave a gap in the area.
                Transform* visual = hexagons[index]->transform().GetChild(0);
                if (types[index] == TileType::NONE || !visual) continue;
                visual->SetParent(&areaObject.transform(), true);
            }
        }
        areaObjects.emplace_back(&areaObject);
    }
    // The visuals in use have left the generator's tree by now, so this removes only the emptied
    // hexagons and the NONE cells.
    scene.Destroy(generatorObject);
    GameObject& wrapperObject = scene.CreateObject("GenerateParentForHexa");
    wrapperObject.AddComponent<GenerateParentForHexa>().tileDataParentsList = areaObjects;
    engine.Step(kFrame);  // the wrapping runs at its first frame

    MapDef map;
    map.file = d.file;
    map.hexSizeX = static_cast<float>(d.hexSizeX);
    map.hexSizeZ = static_cast<float>(d.hexSizeZ);
    map.hexRadius = static_cast<float>(d.hexRadius);
    map.origin = {static_cast<float>(d.originX), static_cast<float>(d.originZ)};
    for (size_t a = 0; a < areaObjects.size(); ++a) {
        AreaDef area;
        area.name = d.areas[a].name;
        // After the wrapping, the area's direct children are the new hexagons. A child without
        // TileInformation means that the wrapping did not take place for this area.
        for (GameObject* hexagon : areaObjects[a]->transform().children()) {
            const TileInformation* info = hexagon->GetComponent<TileInformation>();
            if (!info) {
                *error =
                    d.file + ": /areas/" + std::to_string(a) + ": its hexagons were not wrapped";
                return false;
            }
            // The area objects have no parent and are not moved here, so a position local to them
            // can be compared with the grid's origin.
            const glm::vec3 position = hexagon->transform().localPosition();
            const auto [column, row] = GridCell(d, position);
            // The cell is worked out from the position because the new hexagons carry no row or
            // column. The height is the random draw or the fixed height of the type.
            area.hexes.push_back({column, row, position.y, info->type});
        }
        if (area.hexes.empty()) {
            *error = d.file + ": /areas/" + std::to_string(a) +
                     ": expected at least one hexagon (every cell of the area is NONE)";
            return false;
        }
        map.areas.push_back(std::move(area));
    }
    *out = std::move(map);
    return true;
}

// Returns 0 on success or after printing the help, 1 when reading, building or writing fails, and
// 2 when the arguments are wrong.
int RunMapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto usageError = [&err](const std::string& message) {
        err << "hexland-map: " << message << " (see hexland-map --help)\n";
        return 2;
    };
    std::string input, output;
    bool hasSeed = false;
    uint64_t seed = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            out << kUsage;
            return 0;
        }
        if (arg == "-o" || arg == "--output" || arg == "--seed") {
            if (i + 1 >= args.size()) return usageError(arg + " needs a value");
            // The value is taken as it stands, even if it begins with a dash, and the index moves
            // past it. A repeated option overrides the earlier one.
            const std::string& value = args[++i];
            if (arg == "--seed") {
                const char* end = value.data() + value.size();
                const auto parsed = std::from_chars(value.data(), end, seed);
                // from_chars stops at the first character that is not a digit, so "12x" parses as
                // 12 and is caught by the end test. A number too large for 64 bits sets ec.
                if (value.empty() || parsed.ec != std::errc() || parsed.ptr != end) {
                    return usageError("--seed expects a whole number from 0 to 2^64 - 1, not \"" +
                                      value + "\"");
                }
                hasSeed = true;
            } else {
                output = value;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            return usageError("unknown option " + arg);
        } else if (input.empty()) {
            input = arg;
        } else {
            return usageError("one description at a time (got " + input + " and " + arg + ")");
        }
    }
    if (input.empty()) return usageError("missing DESCRIPTION.json");
    if (output.empty()) return usageError("missing -o OUT.json");

    MapDescription description;
    MapDef map;
    std::string error;
    if (!ReadMapDescription(input, &description, &error)) {
        err << error << "\n";
        return 1;
    }
    // The override must happen before BuildMap, which seeds the engine from the description.
    if (hasSeed) description.seed = seed;
    // The second call runs only if the first succeeds, so a failed build does not touch the output
    // file.
    if (!BuildMap(description, &map, &error) || !WriteMapFile(output, map, &error)) {
        err << error << "\n";
        return 1;
    }
    size_t count = 0;
    for (const AreaDef& area : map.areas) count += area.hexes.size();
    out << output << ": " << map.areas.size() << " areas, " << count << " hexagons\n";
    return 0;
}

}  // namespace hex
