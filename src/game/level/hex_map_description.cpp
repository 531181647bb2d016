// Reading and checking a map description for the hex map command.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/format/json_reader.h"
#include "game/level/hex_map_file.h"
#include "game/model/hex_coord.h"

namespace hex {
namespace {

using nlohmann::json;

// A grid is small enough to build in one go and for the game to load.
constexpr int kMaxGridSide = 10000;
// Each side may reach kMaxGridSide, but 10000 x 10000 would be 100000000 cells, so the product has
// a limit of its own.
constexpr long kMaxGridCells = 200000;
constexpr int kMaxDiscRadius = 1000;

// The description's own readers over the shared one: whole numbers, spans and
// cells of the grid, and land types including NONE.
class DescriptionReader : public JsonReader {
public:
    using JsonReader::JsonReader;

    // Like the other readers here, this does nothing once a failure is recorded, so the first
    // error is the one reported, and it leaves *out alone when the value is refused. Both limits
    // are included. A number written as 3.0 is refused too, since the JSON library holds it as a
    // floating-point value.
    void Int(const json& v, const std::string& place, long lo, long hi, int* out) {
        if (!ok()) return;
        if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) {
            Fail(place, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return;
        }
        *out = static_cast<int>(v.get<long long>());
    }

    void Number(const json& v, const std::string& place, double lo, double hi, double* out) {
        if (!ok()) return;
        // The range test is written as a negated "inside", which also refuses NaN, since every
        // comparison with NaN is false.
        if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi)) {
            std::ostringstream range;
            range << "a number from " << lo << " to " << hi;
            Fail(place, range.str());
            return;
        }
        *out = v.get<double>();
    }

    void IntField(const json& object, const std::string& place, const char* key, long lo, long hi,
                  int* out) {
        // Field gives null when the key is absent, so *out keeps its earlier value. The place
        // grows into a path such as "/rows" for the error message.
        if (const json* v = Field(object, place, key, true))
            Int(*v, place + "/" + key, lo, hi, out);
    }

    void NumberField(const json& object, const std::string& place, const char* key, double lo,
                     double hi, double* out, bool required = true) {
        if (const json* v = Field(object, place, key, required)) {
            Number(*v, place + "/" + key, lo, hi, out);
        }
    }

    void Type(const json& v, const std::string& place, TileType* out) {
        if (!ok()) return;
        // Only a string is looked up by name; other values take the same failure path as an
        // unknown name.
        const auto type = v.is_string() ? TileTypeFromName(v.get<std::string>()) : std::nullopt;
        if (!type) {
            Fail(place,
                 "a land type (NONE, Water, V1, V2, V3, Trees, WaterStorage, Tractor, "
                 "House, Electricity, Factory, Vehicle or Farm)");
            return;
        }
        *out = *type;
    }

    // Two whole numbers [a, b] with lo <= a <= b <= hi.
    void Span(const json& v, const std::string& place, int lo, int hi, int* a, int* b) {
        if (!ok()) return;
        // The order of the tests matters: the size is known before an element is touched, and its
        // kind before it is read. Checking the first number against lo and the second against hi
        // is enough, because first <= last covers the other two limits. With lo 0 and hi 9, [3, 7]
        // passes and [7, 3] fails.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() ||
            !v[1].is_number_integer() || v[0].get<long long>() < lo || v[1].get<long long>() > hi ||
            v[0].get<long long>() > v[1].get<long long>()) {
            Fail(place, "[first, last] with " + std::to_string(lo) +
                            " <= first <= last <= " + std::to_string(hi));
            return;
        }
        *a = v[0].get<int>();
        *b = v[1].get<int>();
    }

    // A cell [column, row] inside the columns and the rows first..last.
    void Cell(const json& v, const std::string& place, int columns, int first, int last,
              std::pair<int, int>* out) {
        if (!ok()) return;
        // The column limit is excluded while the last row is included: with 5 columns and rows 2
        // to 4, [4, 4] passes and [5, 4] fails.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() ||
            !v[1].is_number_integer() || v[0].get<long long>() < 0 ||
            v[0].get<long long>() >= columns || v[1].get<long long>() < first ||
            v[1].get<long long>() > last) {
            Fail(place, "a cell [column, row] with column 0 to " + std::to_string(columns - 1) +
                            " and row " + std::to_string(first) + " to " + std::to_string(last));
            return;
        }
        *out = {v[0].get<int>(), v[1].get<int>()};
    }
};

// Turns one paint entry into a plain list of cells, whatever shape it was written in, so CellTypes
// needs no knowledge of shapes. The area's rows must already be read, because they bound the cells
// of each shape.
void ReadRule(DescriptionReader& r, const json& entry, const std::string& at, int columns,
              const MapAreaDescription& area, MapCellRule* rule) {
    if (!r.Object(entry, at, {"type", "cells", "rect", "disc"})) return;
    if (const json* type = r.Field(entry, at, "type", true))
        r.Type(*type, at + "/type", &rule->type);
    // Counting the keys catches both an entry without a shape and one with two or more.
    const int shapes = static_cast<int>(entry.contains("cells")) +
                       static_cast<int>(entry.contains("rect")) +
                       static_cast<int>(entry.contains("disc"));
    if (r.ok() && shapes != 1) {
        r.Fail(at, "exactly one of \"cells\", \"rect\" or \"disc\"");
        return;
    }
    if (const json* cells = r.Field(entry, at, "cells", false)) {
        if (!cells->is_array() || cells->empty()) {
            r.Fail(at + "/cells", "a list of cells [column, row]");
            return;
        }
        for (size_t i = 0; i < cells->size() && r.ok(); ++i) {
            std::pair<int, int> cell;
            r.Cell((*cells)[i], at + "/cells/" + std::to_string(i), columns, area.firstRow,
                   area.lastRow, &cell);
            // A refused cell is still added, as {0, 0}, but the failed reader makes
            // ReadMapDescription drop the whole description.
            rule->cells.push_back(cell);
        }
    }
    if (const json* rect = r.Field(entry, at, "rect", false)) {
        const std::string rat = at + "/rect";
        if (!r.Object(*rect, rat, {"columns", "rows"})) return;
        int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
        if (const json* v = r.Field(*rect, rat, "columns", true)) {
            r.Span(*v, rat + "/columns", 0, columns - 1, &c0, &c1);
        }
        if (const json* v = r.Field(*rect, rat, "rows", true)) {
            r.Span(*v, rat + "/rows", area.firstRow, area.lastRow, &r0, &r1);
        }
        // The ok() test keeps a refused rect from painting with the zeros its limits started from.
        // Columns [2, 4] and rows [1, 2] give six cells: columns 2, 3 and 4 of row 1, then the
        // same of row 2.
        for (int row = r0; r.ok() && row <= r1; ++row) {
            for (int column = c0; column <= c1; ++column) rule->cells.push_back({column, row});
        }
    }
    if (const json* disc = r.Field(entry, at, "disc", false)) {
        const std::string dat = at + "/disc";
        if (!r.Object(*disc, dat, {"center", "radius"})) return;
        std::pair<int, int> center;
        int radius = 0;
        if (const json* v = r.Field(*disc, dat, "center", true)) {
            r.Cell(*v, dat + "/center", columns, area.firstRow, area.lastRow, &center);
        }
        r.IntField(*disc, dat, "radius", 0, kMaxDiscRadius, &radius);
        // A disc is a shape: the part that falls outside the area is cut off.
        for (int row = area.firstRow; r.ok() && row <= area.lastRow; ++row) {
            for (int column = 0; column < columns; ++column) {
                // The scan covers the area's cells and not the disc's, so a large radius costs no
                // more than a small one and no cell outside the grid is produced. A center near
                // the area's edge is fine, but the center itself must lie inside the area.
                if (HexCoord::Distance({column, row}, {center.first, center.second}) <= radius) {
                    rule->cells.push_back({column, row});
                }
            }
        }
    }
}

// Reads one area in a fixed order: the rows come before the paint list, whose cells are checked
// against them. The grid size in d must be set before the call.
void ReadArea(DescriptionReader& r, const json& entry, const std::string& at,
              const MapDescription& d, MapAreaDescription* area) {
    if (!r.Object(entry, at, {"name", "rows", "default", "paint"})) return;
    const json* name = r.Field(entry, at, "name", true);
    // A missing name reaches neither branch, as Field has already been told that the key is
    // required.
    if (name && (!name->is_string() || name->get<std::string>().empty())) {
        r.Fail(at + "/name", "a non-empty text");
    } else if (name) {
        area->name = name->get<std::string>();
    }
    if (const json* rows = r.Field(entry, at, "rows", true)) {
        r.Span(*rows, at + "/rows", 0, d.rows - 1, &area->firstRow, &area->lastRow);
    }
    if (const json* type = r.Field(entry, at, "default", false)) {
        r.Type(*type, at + "/default", &area->defaultType);
    }
    const json* paint = r.Field(entry, at, "paint", false);
    // After a failure the row limits may be unset, so no rule is read against them.
    if (!paint || !r.ok()) return;
    if (!paint->is_array()) {
        r.Fail(at + "/paint", "a list of {\"type\", and \"cells\", \"rect\" or \"disc\"}");
        return;
    }
    for (size_t i = 0; i < paint->size() && r.ok(); ++i) {
        MapCellRule rule;
        ReadRule(r, (*paint)[i], at + "/paint/" + std::to_string(i), d.columns, *area, &rule);
        // Rules keep the order of the file, which decides the result where they overlap, since
        // CellTypes applies them in turn.
        area->rules.push_back(std::move(rule));
    }
}

// Fills d from the root object, grid size first, because the areas are checked against rows and
// columns. Failures are not returned but stay in the reader, and the caller must test ok() before
// it uses d.
void ReadDescription(DescriptionReader& r, const json& root, MapDescription* d) {
    if (!r.Object(root, "",
                  {"rows", "columns", "hexSizeX", "hexSizeZ", "hexRadius", "origin", "minY", "maxY",
                   "seed", "fixedHeights", "areas"})) {
        return;
    }
    r.IntField(root, "", "rows", 1, kMaxGridSide, &d->rows);
    r.IntField(root, "", "columns", 1, kMaxGridSide, &d->columns);
    // The cast comes before the multiplication, so the product is computed as a long. Without ok()
    // the sizes could be ones that were never read.
    if (r.ok() && static_cast<long>(d->rows) * d->columns > kMaxGridCells) {
        r.Fail("/rows", "rows x columns of at most " + std::to_string(kMaxGridCells) + " cells");
    }
    r.NumberField(root, "", "hexSizeX", 0.01, 100.0, &d->hexSizeX);
    r.NumberField(root, "", "hexSizeZ", 0.01, 100.0, &d->hexSizeZ);
    r.NumberField(root, "", "hexRadius", 0.01, 100.0, &d->hexRadius);
    if (const json* origin = r.Field(root, "", "origin", false)) {
        // [x, y, z] like the map file; heights come from minY and maxY alone.
        double y = 0.0;
        if (!origin->is_array() || origin->size() != 3) {
            r.Fail("/origin", "three numbers [x, y, z]");
        } else {
            r.Number((*origin)[0], "/origin/0", -1e5, 1e5, &d->originX);
            // The height is checked like the other two numbers and then dropped.
            r.Number((*origin)[1], "/origin/1", -1e5, 1e5, &y);
            r.Number((*origin)[2], "/origin/2", -1e5, 1e5, &d->originZ);
        }
    }
    r.NumberField(root, "", "minY", -100.0, 100.0, &d->minY);
    r.NumberField(root, "", "maxY", -100.0, 100.0, &d->maxY);
    // Equal limits are allowed and give a grid with a single height.
    if (r.ok() && d->maxY < d->minY) r.Fail("/maxY", "a number no lower than minY");
    if (const json* seed = r.Field(root, "", "seed", false)) {
        // The seed does not go through Int, whose long limits cannot express the upper half of the
        // 64-bit range. Negative numbers and fractions are refused here.
        if (!seed->is_number_unsigned()) {
            r.Fail("/seed", "a whole number from 0 to 18446744073709551615");
        } else {
            d->seed = seed->get<uint64_t>();
        }
    }
    if (const json* flat = r.Field(root, "", "fixedHeights", false)) {
        if (!flat->is_object()) r.Fail("/fixedHeights", "an object of land type: height");
        for (auto it = flat->begin(); r.ok() && flat->is_object() && it != flat->end(); ++it) {
            const std::string place = "/fixedHeights/" + it.key();
            TileType type = TileType::NONE;
            // The key is wrapped as a JSON string so that it passes the same name check, with the
            // same message, as a type elsewhere in the description.
            r.Type(json(it.key()), place, &type);
            double height = 0.0;
            r.Number(it.value(), place, -100.0, 100.0, &height);
            d->fixedHeights[type] = height;
        }
    }
    const json* areas = r.Field(root, "", "areas", true);
    // This test also guards the pointer: areas is required, so a missing key has failed the reader
    // before areas is used below.
    if (!r.ok()) return;
    if (!areas->is_array() || areas->empty() || areas->size() > 1000) {
        r.Fail("/areas", "a list of 1 to 1000 areas");
        return;
    }
    // Holds for each row the index of the area that took it, or -1 while it is free. With areas on
    // rows [0, 4] and [3, 6], the second fails at row 3, where owner is already 0. Rows that no
    // area takes are allowed and stay NONE in CellTypes.
    std::vector<int> owner(static_cast<size_t>(d->rows), -1);
    for (size_t a = 0; a < areas->size() && r.ok(); ++a) {
        const std::string at = "/areas/" + std::to_string(a);
        MapAreaDescription area;
        ReadArea(r, (*areas)[a], at, *d, &area);
        // The loop is skipped when ReadArea failed, so only rows that Span has checked against the
        // grid index owner.
        for (int row = area.firstRow; r.ok() && row <= area.lastRow; ++row) {
            if (owner[static_cast<size_t>(row)] >= 0) {
                r.Fail(at + "/rows", "rows no other area takes (row " + std::to_string(row) +
                                         " is in area " +
                                         std::to_string(owner[static_cast<size_t>(row)]) + ")");
            }
            owner[static_cast<size_t>(row)] = static_cast<int>(a);
        }
        d->areas.push_back(std::move(area));
    }
}

}  // namespace

// Returns one type per cell, row by row, at index row * columns + column: with 5 columns, column 3
// of row 2 is entry 13. BuildMap pairs these entries with the generator's hexagons by index, so
// the order must stay that of GenerateGrid. Cells outside all areas remain NONE.
std::vector<TileType> MapDescription::CellTypes() const {
    std::vector<TileType> types(static_cast<size_t>(rows) * static_cast<size_t>(columns),
                                TileType::NONE);
    auto at = [&](int column, int row) -> TileType& {
        return types[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                     static_cast<size_t>(column)];
    };
    for (const MapAreaDescription& area : areas) {
        // Bands and cells were checked against the grid when the file was read;
        // a description built in code is checked here.
        if (area.firstRow < 0 || area.lastRow >= rows) continue;
        // The default goes down first and the rules paint over it, so the last rule that names a
        // cell decides its type.
        for (int row = area.firstRow; row <= area.lastRow; ++row) {
            for (int column = 0; column < columns; ++column) at(column, row) = area.defaultType;
        }
        for (const MapCellRule& rule : area.rules) {
            for (const auto& [column, row] : rule.cells) {
                // The test uses the area's rows and not the grid's, so a rule cannot paint into a
                // neighbouring area.
                if (column < 0 || column >= columns || row < area.firstRow || row > area.lastRow) {
                    continue;
                }
                at(column, row) = rule.type;
            }
        }
    }
    return types;
}

// Reads into a local description and moves it to *out only on success, so a failed read leaves the
// caller's object as it was and the reason in *error.
bool ReadMapDescription(const std::string& path, MapDescription* out, std::string* error) {
    json root;
    if (!ReadJsonFile(path, &root, error)) return false;
    DescriptionReader r(path, error);
    MapDescription d;
    d.file = path;
    ReadDescription(r, root, &d);
    if (!r.ok()) return false;
    *out = std::move(d);
    return true;
}

}  // namespace hex
