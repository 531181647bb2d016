#include "game/content/game_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "game/model/hex_coord.h"
#include "platform/ui/sprites.h"

namespace hex::content {
namespace {

using nlohmann::json;

// Authored text inside a message: quoted and escaped, so that a line break or
// a stray byte in a data file cannot split the one-line message.
std::string Quoted(const std::string& text) {
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// A map's name in states.json: a plain file name directly inside data/maps.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

// Reads fields of one file, remembering the first fault with its place.
class Reader {
public:
    Reader(std::string file, std::string* error) : file_(std::move(file)), error_(error) {}

    bool ok() const { return ok_; }

    bool Fail(const std::string& path, const std::string& expected) {
        if (ok_) {
            *error_ = file_ + ": " + (path.empty() ? "/" : path) + ": expected " + expected;
            ok_ = false;
        }
        return false;
    }

    const json* Field(const json& object, const std::string& path, const char* key, bool required) {
        if (!ok_) return nullptr;
        if (!object.is_object()) {
            Fail(path, "an object");
            return nullptr;
        }
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Fail(path + "/" + key, "a value (it is missing)");
            return nullptr;
        }
        return &*it;
    }

    template <class T>
    void Number(const json& object, const std::string& path, const char* key, double lo, double hi,
                T* out, bool required = true) {
        const json* v = Field(object, path, key, required);
        if (!v) return;
        const bool whole = std::is_integral_v<T>;
        if (!v->is_number() || (whole && !v->is_number_integer())) {
            Fail(path + "/" + key, whole ? "a whole number" : "a number");
            return;
        }
        const double d = v->get<double>();
        if (!(d >= lo && d <= hi)) {
            std::ostringstream range;
            range << (whole ? "a whole number" : "a number") << " from " << lo << " to " << hi;
            Fail(path + "/" + key, range.str());
            return;
        }
        *out = static_cast<T>(d);
    }

    void String(const json& object, const std::string& path, const char* key, std::string* out,
                bool required = true) {
        const json* v = Field(object, path, key, required);
        if (!v) return;
        if (!v->is_string() || v->get<std::string>().empty()) {
            Fail(path + "/" + key, "a non-empty text");
            return;
        }
        *out = v->get<std::string>();
    }

    // A land type by its name; the game holds the kind, never the name.
    void LandType(const json& object, const std::string& path, const char* key, TileType* out) {
        std::string name;
        String(object, path, key, &name);
        if (!ok_) return;
        if (const std::optional<TileType> type = TileTypeFromName(name)) {
            *out = *type;
        } else {
            Fail(path + "/" + key,
                 "a land type (Water, V1, V2, V3, Trees, WaterStorage, Tractor, House, "
                 "Electricity, Factory, Vehicle or Farm), not " +
                     Quoted(name));
        }
    }

    void Vec3(const json& object, const std::string& path, const char* key, glm::vec3* out,
              bool required = true) {
        const json* v = Field(object, path, key, required);
        if (!v) return;
        if (!v->is_array() || v->size() != 3) {
            Fail(path + "/" + key, "three numbers [x, y, z]");
            return;
        }
        for (size_t i = 0; i < 3; ++i) {
            if (!(*v)[i].is_number() || !std::isfinite((*v)[i].get<double>()) ||
                std::abs((*v)[i].get<double>()) > 1e5) {
                Fail(path + "/" + key + "/" + std::to_string(i), "a number from -100000 to 100000");
                return;
            }
            (*out)[static_cast<int>(i)] = (*v)[i].get<float>();
        }
    }

    // "#RRGGBB".
    void Colour(const json& object, const std::string& path, const char* key, unsigned* out,
                bool required = true) {
        const json* v = Field(object, path, key, required);
        if (!v) return;
        const std::string text = v->is_string() ? v->get<std::string>() : std::string();
        bool ok = text.size() == 7 && text[0] == '#';
        unsigned value = 0;
        for (size_t i = 1; ok && i < text.size(); ++i) {
            const char c = text[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            ok = digit >= 0;
            value = value * 16 + static_cast<unsigned>(std::max(digit, 0));
        }
        if (!ok) {
            Fail(path + "/" + key, "a colour \"#RRGGBB\"");
            return;
        }
        *out = value;
    }

    const json* Array(const json& object, const std::string& path, const char* key, size_t minSize,
                      size_t maxSize) {
        const json* v = Field(object, path, key, true);
        if (!v) return nullptr;
        if (!v->is_array() || v->size() < minSize || v->size() > maxSize) {
            Fail(path + "/" + key, "a list of " + std::to_string(minSize) + " to " +
                                       std::to_string(maxSize) + " entries");
            return nullptr;
        }
        return v;
    }

private:
    std::string file_;
    std::string* error_;
    bool ok_ = true;
};

// "line L, column C" of a parser's byte offset.
std::string LineAndColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Finds where the parser stopped for a fault it reports without a place (a
// number too large for a double).
class FaultLocator : public json::json_sax_t {
public:
    size_t byte = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(json::number_integer_t) override { return true; }
    bool number_unsigned(json::number_unsigned_t) override { return true; }
    bool number_float(json::number_float_t, const json::string_t&) override { return true; }
    bool string(json::string_t&) override { return true; }
    bool binary(json::binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(json::string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& token,
                     const json::exception&) override {
        // The parser stops at the end of the number; the message points at its start.
        byte = position >= token.size() ? position - token.size() + 1 : position;
        return false;
    }
};

bool ReadJsonText(const std::string& path, json* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read (missing or not readable)";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        *out = json::parse(text);
    } catch (const json::parse_error& e) {
        *error = path + ": " + LineAndColumn(text, e.byte) + ": expected valid JSON";
        return false;
    } catch (const json::exception&) {
        // A number beyond the range of a double: the parser names no place.
        FaultLocator locator;
        json::sax_parse(text, &locator);
        *error = path + ": " + LineAndColumn(text, locator.byte) +
                 ": expected valid JSON with numbers of at most 1e308 in size";
        return false;
    }
    return true;
}

bool ReadElements(const std::string& path, GameData* data, std::string* error) {
    json root;
    if (!ReadJsonFile(path, &root, error)) return false;
    Reader r(path, error);
    const json* list = r.Array(root, "", "elements", 1, 64);
    if (!list) return false;
    std::set<int> ids;
    std::set<TileType> types;
    for (size_t i = 0; i < list->size() && r.ok(); ++i) {
        const json& e = (*list)[i];
        const std::string at = "/elements/" + std::to_string(i);
        ElementDef d;
        d.id = static_cast<int>(i);
        r.String(e, at, "name", &d.name);
        r.LandType(e, at, "tileType", &d.tileType);
        r.Number(e, at, "detectorSize", 0.1, 100.0, &d.detectorSize);
        r.Number(e, at, "initialPrice", 0.0, 1e9, &d.initialPrice);
        r.String(e, at, "cardTitle", &d.cardTitle);
        if (const json* u = r.Field(e, at, "unlockable", false)) {
            if (!u->is_boolean())
                r.Fail(at + "/unlockable", "true or false");
            else
                d.unlockable = u->get<bool>();
        }
        if (const json* chain = r.Array(e, at, "chain", 1, 8)) {
            for (size_t k = 0; k < chain->size(); ++k) {
                if (!(*chain)[k].is_string() || (*chain)[k].get<std::string>().empty()) {
                    r.Fail(at + "/chain/" + std::to_string(k), "an item name");
                    break;
                }
                d.chain.push_back((*chain)[k].get<std::string>());
            }
        }
        if (!r.ok()) break;
        if (d.tileType == TileType::NONE || d.tileType == TileType::V1 ||
            d.tileType == TileType::V2 || d.tileType == TileType::V3) {
            r.Fail(at + "/tileType", "the land of an element (not NONE or plain land)");
        } else if (!types.insert(d.tileType).second) {
            r.Fail(at + "/tileType", "a land type no other element has");
        }
        ids.insert(d.id);
        data->elements.push_back(std::move(d));
    }
    return r.ok();
}

bool ReadTuning(const std::string& path, Tuning* t, std::string* error) {
    json root;
    if (!ReadJsonFile(path, &root, error)) return false;
    Reader r(path, error);
    r.Number(root, "", "neighborChangeSpeed", 0.01, 1000.0, &t->neighborChangeSpeed);
    r.Vec3(root, "", "offsetFinalItemOverLand", &t->offsetFinalItemOverLand);
    r.Number(root, "", "upgradeElementPriceRate", 0.0, 1e8, &t->upgradeElementPriceRate);
    r.Vec3(root, "", "offsetLastItemUI", &t->offsetLastItemUI);
    r.Number(root, "", "mergeTutorialElementID", 0.0, 63.0, &t->mergeTutorialElementID);
    r.Number(root, "", "numberOfItemInMergeTutorial", 0.0, 100.0, &t->numberOfItemInMergeTutorial);
    r.Number(root, "", "vibrationDelay", 0.0, 10.0, &t->vibrationDelay);
    r.Number(root, "", "controlSpeed", 0.0, 1000.0, &t->controlSpeed);
    r.Number(root, "", "minDirectionToStartMoveCam", 0.0, 1000.0, &t->minDirectionToStartMoveCam);
    r.Number(root, "", "mainMenuFov", 1.0, 170.0, &t->mainMenuFov);
    r.Number(root, "", "minFOV", 1.0, 170.0, &t->minFOV);
    r.Number(root, "", "maxFOV", 1.0, 170.0, &t->maxFOV);
    r.Vec3(root, "", "playCameraOffset", &t->playCameraOffset);
    r.Vec3(root, "", "playCameraEuler", &t->playCameraEuler);
    r.Vec3(root, "", "menuCameraOffset", &t->menuCameraOffset);
    r.Vec3(root, "", "menuCameraEuler", &t->menuCameraEuler);
    r.Number(root, "", "panMargin", 0.0, 1000.0, &t->panMargin);
    if (r.ok() && t->minFOV > t->maxFOV) r.Fail("/minFOV", "a number not above maxFOV");
    return r.ok();
}

bool ReadStates(const std::string& dir, const std::string& path, GameData* data,
                std::string* error) {
    json root;
    if (!ReadJsonFile(path, &root, error)) return false;
    Reader r(path, error);
    const json* list = r.Array(root, "", "states", 1, 1000);
    if (!list) return false;
    for (size_t i = 0; i < list->size() && r.ok(); ++i) {
        const json& s = (*list)[i];
        const std::string at = "/states/" + std::to_string(i);
        StateDef d;
        d.id = static_cast<int>(i);
        r.String(s, at, "name", &d.name);
        r.String(s, at, "map", &d.mapFile);
        const json* levels = r.Array(s, at, "levels", 1, 1000);
        if (!r.ok()) break;
        if (!IsPlainFileName(d.mapFile)) {
            r.Fail(at + "/map", "a file name inside data/maps");
            break;
        }
        for (size_t k = 0; k < levels->size() && r.ok(); ++k) {
            const json& l = (*levels)[k];
            const std::string lat = at + "/levels/" + std::to_string(k);
            LevelDef ld;
            r.Number(l, lat, "elmentsInLevel", 1.0, 50.0, &ld.elementsInLevel);
            r.Number(l, lat, "cardsPerStar", 0.0, 1e6, &ld.cardsPerStar);
            r.Number(l, lat, "camFOV", 1.0, 170.0, &ld.camFOV);
            if (const json* names = r.Field(l, lat, "elements", false)) {
                if (!names->is_array() || names->empty() || names->size() > 50) {
                    r.Fail(lat + "/elements", "a list of 1 to 50 element names");
                }
                for (size_t e = 0; r.ok() && e < names->size(); ++e) {
                    const json& name = (*names)[e];
                    int id = -1;
                    for (const ElementDef& element : data->elements) {
                        if (name.is_string() && name.get<std::string>() == element.name)
                            id = element.id;
                    }
                    if (id < 0) {
                        std::string known;
                        for (const ElementDef& element : data->elements) {
                            known += (known.empty() ? "" : ", ") + Quoted(element.name);
                        }
                        r.Fail(lat + "/elements/" + std::to_string(e),
                               "the name of an element (" + known + ")");
                    }
                    ld.elementIds.push_back(id);
                }
            }
            if (r.Field(l, lat, "cameraPos", false)) {
                r.Vec3(l, lat, "cameraPos", &ld.cameraPos);
                ld.hasCameraPos = true;
            }
            d.levels.push_back(ld);
        }
        if (!r.ok()) break;
        if (!LoadMap(dir + "/maps/" + d.mapFile, &d.map, error)) return false;
        if (d.map.areas.size() < d.levels.size()) {
            r.Fail(at + "/levels", "no more levels than the map " + d.mapFile + " has areas (" +
                                       std::to_string(d.map.areas.size()) + ")");
            break;
        }
        data->states.push_back(std::move(d));
    }
    return r.ok();
}

// A list of parts of a land look, at `path`.
void ReadParts(Reader& r, const json& list, const std::string& path, PartList* out) {
    if (!list.is_array() || list.size() > 64) {
        r.Fail(path, "a list of at most 64 parts");
        return;
    }
    const std::vector<std::string>& names = PartNames();
    for (size_t i = 0; i < list.size() && r.ok(); ++i) {
        const json& p = list[i];
        const std::string at = path + "/" + std::to_string(i);
        PartDef d;
        r.String(p, at, "part", &d.part);
        if (r.ok() && std::find(names.begin(), names.end(), d.part) == names.end()) {
            r.Fail(at + "/part", "a part of the library, not " + Quoted(d.part));
            return;
        }
        if (const json* where = r.Field(p, at, "at", true)) {
            if (!where->is_array() || where->size() != 2 || !(*where)[0].is_number() ||
                !(*where)[1].is_number() || std::abs((*where)[0].get<double>()) > 1.0 ||
                std::abs((*where)[1].get<double>()) > 1.0) {
                r.Fail(at + "/at", "two numbers [x, z] from -1 to 1");
                return;
            }
            d.at = {(*where)[0].get<float>(), (*where)[1].get<float>()};
        }
        r.Number(p, at, "size", 0.05, 4.0, &d.size, false);
        r.Number(p, at, "turn", -360.0, 360.0, &d.turn, false);
        if (r.Field(p, at, "color", false)) {
            r.Colour(p, at, "color", &d.color);
            d.hasColor = true;
        }
        out->push_back(std::move(d));
    }
}

bool ReadLooks(const std::string& path, GameData* data, std::string* error) {
    json root;
    if (!ReadJsonFile(path, &root, error)) return false;
    Reader r(path, error);
    LooksDef& looks = data->looks;
    if (const json* land = r.Field(root, "", "land", true)) {
        const char* plain[] = {"V1", "V2", "V3"};
        for (int i = 0; i < 3; ++i) r.Colour(*land, "/land", plain[i], &looks.plain[i]);
        r.Colour(*land, "/land", "water", &looks.water);
        r.Colour(*land, "/land", "locked", &looks.locked);
        r.Colour(*land, "/land", "earlier", &looks.earlier);
        r.Colour(*land, "/land", "later", &looks.later);
        if (const json* tops = r.Field(*land, "/land", "plainTops", false)) {
            for (int i = 0; i < 3; ++i) {
                r.Number(*tops, "/land/plainTops", plain[i], 0.1, 0.5, &looks.plainTops[i]);
            }
        }
        if (const json* parts = r.Field(*land, "/land", "plainParts", true)) {
            for (int i = 0; i < 3 && r.ok(); ++i) {
                if (const json* list = r.Field(*parts, "/land/plainParts", plain[i], true)) {
                    ReadParts(r, *list, std::string("/land/plainParts/") + plain[i],
                              &looks.plainParts[static_cast<size_t>(i)]);
                }
            }
        }
    }
    const std::vector<std::string>& sprites = SpriteLibrary::BuiltInNames();
    auto isSprite = [&sprites](const std::string& name) {
        return std::find(sprites.begin(), sprites.end(), name) != sprites.end();
    };
    const json* elements = r.Field(root, "", "elements", true);
    if (elements && !elements->is_object()) r.Fail("/elements", "an object of looks by land type");
    for (size_t i = 0; r.ok() && i < data->elements.size(); ++i) {
        const ElementDef& e = data->elements[i];
        const std::string name = TileTypeName(e.tileType);
        const std::string at = "/elements/" + name;
        const json* look = r.Field(*elements, "/elements", name.c_str(), true);
        if (!look) break;
        ElementLookDef d;
        d.tileType = e.tileType;
        r.Colour(*look, at, "color", &d.color);
        r.String(*look, at, "symbol", &d.symbol);
        if (r.ok() && !isSprite(d.symbol))
            r.Fail(at + "/symbol", "a picture's name, not " + Quoted(d.symbol));
        const json* steps = r.Array(*look, at, "steps", e.chain.size(), e.chain.size());
        for (size_t k = 0; steps && k < steps->size() && r.ok(); ++k) {
            const json& step = (*steps)[k];
            if (!step.is_string() || !isSprite(step.get<std::string>())) {
                r.Fail(at + "/steps/" + std::to_string(k), "a picture's name");
                break;
            }
            d.steps.push_back(step.get<std::string>());
        }
        if (r.ok() && !steps) break;
        if (const json* levels = r.Array(*look, at, "levels", 3, 3)) {
            for (size_t l = 0; l < 3 && r.ok(); ++l) {
                ReadParts(r, (*levels)[l], at + "/levels/" + std::to_string(l), &d.levels[l]);
            }
        }
        looks.elements.push_back(std::move(d));
    }
    return r.ok();
}

}  // namespace

bool ReadJsonFile(const std::string& path, json* out, std::string* error) {
    return ReadJsonText(path, out, error);
}

glm::vec3 MapDef::Position(const HexDef& h) const {
    const HexCoord cell{h.col, h.row};
    return {cell.CenterX(origin.x, hexSizeX), h.height, cell.CenterZ(origin.y, hexSizeZ)};
}

bool LoadMap(const std::string& path, MapDef* out, std::string* error) {
    json root;
    if (!ReadJsonFile(path, &root, error)) return false;
    Reader r(path, error);
    MapDef m;
    m.file = path;
    r.Number(root, "", "hexSizeX", 0.01, 100.0, &m.hexSizeX);
    r.Number(root, "", "hexSizeZ", 0.01, 100.0, &m.hexSizeZ);
    r.Number(root, "", "hexRadius", 0.01, 100.0, &m.hexRadius);
    glm::vec3 origin(0.0f);
    r.Vec3(root, "", "origin", &origin, false);
    m.origin = {origin.x, origin.z};
    const json* areas = r.Array(root, "", "areas", 1, 1000);
    std::set<std::pair<int, int>> cells;
    for (size_t a = 0; areas && a < areas->size() && r.ok(); ++a) {
        const json& area = (*areas)[a];
        const std::string at = "/areas/" + std::to_string(a);
        AreaDef ad;
        r.String(area, at, "name", &ad.name);
        const json* hexes = r.Array(area, at, "hexes", 1, 200000);
        for (size_t i = 0; hexes && i < hexes->size() && r.ok(); ++i) {
            const json& h = (*hexes)[i];
            const std::string hat = at + "/hexes/" + std::to_string(i);
            HexDef hd;
            r.Number(h, hat, "col", -100000.0, 100000.0, &hd.col);
            r.Number(h, hat, "row", -100000.0, 100000.0, &hd.row);
            r.Number(h, hat, "y", -100.0, 100.0, &hd.height);
            r.LandType(h, hat, "type", &hd.type);
            if (r.ok() && !cells.insert({hd.col, hd.row}).second) {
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

bool LoadGameData(const std::string& dir, GameData* out, std::string* error) {
    GameData data;
    if (!ReadElements(dir + "/elements.json", &data, error)) return false;
    if (!ReadTuning(dir + "/tuning.json", &data.tuning, error)) return false;
    if (!ReadStates(dir, dir + "/states.json", &data, error)) return false;
    // The guided first upgrade (of the Trees card) cannot be left until it is
    // bought, so the first level's smallest reward (one star) must pay for it.
    for (size_t i = 0; i < data.elements.size(); ++i) {
        const ElementDef& e = data.elements[i];
        const int reward = data.states[0].levels[0].cardsPerStar;
        if (e.tileType == TileType::Trees && e.initialPrice > reward) {
            *error = dir + "/elements.json: /elements/" + std::to_string(i) +
                     "/initialPrice: expected at most the first level's money per star (" +
                     std::to_string(reward) + "), so that the guided first upgrade is affordable";
            return false;
        }
    }
    if (data.tuning.mergeTutorialElementID >= static_cast<int>(data.elements.size())) {
        *error = dir +
                 "/tuning.json: /mergeTutorialElementID: expected the ID of an element (0 to " +
                 std::to_string(data.elements.size() - 1) + ")";
        return false;
    }
    // The looks follow the elements: one for each, a picture for each chain step.
    if (!ReadLooks(dir + "/looks.json", &data, error)) return false;
    *out = std::move(data);
    return true;
}

const ElementLookDef* LooksDef::Find(TileType tileType) const {
    for (const ElementLookDef& look : elements) {
        if (look.tileType == tileType) return &look;
    }
    return nullptr;
}

std::string DefaultDataDir() {
    if (const char* env = std::getenv("HEXLAND_DATA"); env && *env) return env;
#ifdef HEXLAND_INSTALLED_DATA_DIR
    // An installed game: the data lies where it was installed beside the
    // program (bin/../share/hexland), wherever the whole tree was put.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed =
            (program.parent_path() / HEXLAND_INSTALLED_DATA_DIR).lexically_normal();
        if (std::filesystem::is_regular_file(installed / "states.json", error))
            return installed.string();
    }
#endif
#ifdef HEXLAND_SOURCE_DATA_DIR
    if (std::filesystem::is_directory(HEXLAND_SOURCE_DATA_DIR)) return HEXLAND_SOURCE_DATA_DIR;
#endif
    return "data";
}

}  // namespace hex::content
