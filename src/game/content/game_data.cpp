/*
 * Builds the game's whole content set from JSON files and refuses it as a whole if one of the
 * checks here fails. Loading runs in a fixed order: elements, tuning, states with their maps, two
 * checks across files, then looks. States name elements, and looks must match each element's land
 * type and chain length, so both need the finished element list. Each file reader makes one
 * JsonReader and stops its loops once that reader is no longer ok. The result grows in a local
 * object that reaches the caller only at the end. A separate function picks the folder to load
 * from.
 */
#include "game/content/game_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "game/content/sprite_art.h"
#include "game/format/json_reader.h"

namespace hex::content {
namespace {

using nlohmann::json;

// A map's name in states.json: a plain file name directly inside data/maps.
bool IsPlainFileName(const std::string& name) {
    // Refusing a leading dot rules out ".." and hidden files. A slash is not in the allowed set
    // below, so "a/b" fails at its second character and the name cannot lead out of the maps
    // folder.
    if (name.empty() || name.front() == '.') return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

// Fills data->elements from a list of 1 to 64 entries. An entry is appended only after its fields
// have been read, and a fault ends the loop with a false result. The half-filled list does no
// harm, because LoadGameData then drops the whole object.
bool ReadElements(const std::string& path, GameData* data, std::string* error) {
    json storage;
    const json* document = ReadJsonDocument(path, &storage, error);
    if (!document) return false;
    const json& root = *document;
    JsonReader r(path, error);
    const json* list = r.Array(root, "", "elements", 1, 64);
    if (!list) return false;
    std::set<int> ids;
    std::set<TileType> types;
    for (size_t i = 0; i < list->size() && r.ok(); ++i) {
        const json& e = (*list)[i];
        const std::string at = "/elements/" + std::to_string(i);
        ElementDef d;
        // The ID is the position in the list, so the order of elements.json matters: moving an
        // entry changes which element mergeTutorialElementID points to. Levels refer to elements
        // by name and are not affected by such a move.
        d.id = static_cast<int>(i);
        r.String(e, at, "name", &d.name);
        r.LandType(e, at, "tileType", &d.tileType);
        r.Number(e, at, "detectorSize", 0.1, 100.0, &d.detectorSize);
        r.Number(e, at, "initialPrice", 0.0, 1e9, &d.initialPrice);
        r.String(e, at, "cardTitle", &d.cardTitle);
        if (const json* u = r.Field(e, at, "unlockable", false)) {
            // The type is tested before get<bool>, which throws on another JSON type. An absent
            // key leaves the default, false.
            if (!u->is_boolean())
                r.Fail(at + "/unlockable", "true or false");
            else
                d.unlockable = u->get<bool>();
        }
        if (const json* chain = r.Array(e, at, "chain", 1, 8)) {
            for (size_t k = 0; k < chain->size(); ++k) {
                // The string test has to come first, since get<std::string> throws on a value that
                // is not a string. Chain order is kept, base item first.
                if (!(*chain)[k].is_string() || (*chain)[k].get<std::string>().empty()) {
                    r.Fail(at + "/chain/" + std::to_string(k), "an item name");
                    break;
                }
                d.chain.push_back((*chain)[k].get<std::string>());
            }
        }
        // The land checks below make sense only for a tileType that was really read, so a failed
        // field ends the loop here.
        if (!r.ok()) break;
        if (d.tileType == TileType::NONE || d.tileType == TileType::V1 ||
            d.tileType == TileType::V2 || d.tileType == TileType::V3) {
            // Plain land and NONE belong to no element.
            r.Fail(at + "/tileType", "the land of an element (not NONE or plain land)");
        } else if (!types.insert(d.tileType).second) {
            // insert reports false for a land type already in the set. Land types must differ
            // because looks are stored and found by them.
            r.Fail(at + "/tileType", "a land type no other element has");
        }
        ids.insert(d.id);
        data->elements.push_back(std::move(d));
    }
    return r.ok();
}

// One reader serves all the fields, so the single ok() at the end speaks for the whole file.
bool ReadTuning(const std::string& path, Tuning* t, std::string* error) {
    json storage;
    const json* document = ReadJsonDocument(path, &storage, error);
    if (!document) return false;
    const json& root = *document;
    JsonReader r(path, error);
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
    // This compares two fields, so it waits until both have passed their own ranges. Equal values
    // are accepted: 60 and 60 pass, 70 and 60 do not.
    if (r.ok() && t->minFOV > t->maxFOV) r.Fail("/minFOV", "a number not above maxFOV");
    return r.ok();
}

// Needs data->elements filled beforehand, since levels list their elements by name and the names
// are turned into IDs here. Each state also loads its map, so a fault in a map file fails this
// call too.
bool ReadStates(const std::string& dir, const std::string& path, GameData* data,
                std::string* error) {
    json storage;
    const json* document = ReadJsonDocument(path, &storage, error);
    if (!document) return false;
    const json& root = *document;
    JsonReader r(path, error);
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
        // Must stay ahead of the level loop, which dereferences levels.
        if (!r.ok()) break;
        // Checked before the name is joined into a path for LoadMap below.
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
                // The key may be left out, which leaves elementIds empty, but an empty list is
                // refused rather than read as the same thing.
                if (!names->is_array() || names->empty() || names->size() > 50) {
                    r.Fail(lat + "/elements", "a list of 1 to 50 element names");
                }
                for (size_t e = 0; r.ok() && e < names->size(); ++e) {
                    const json& name = (*names)[e];
                    // -1 marks a name not found; real IDs start at 0. A value that is not a string
                    // matches nothing and so gets the same message as an unknown name. The scan
                    // runs to the end, so of two equal names the later ID is kept.
                    int id = -1;
                    for (const ElementDef& element : data->elements) {
                        if (name.is_string() && name.get<std::string>() == element.name)
                            id = element.id;
                    }
                    if (id < 0) {
                        // The message lists every element name, separated by commas, so that a
                        // misspelling can be put right from the error line alone.
                        std::string known;
                        for (const ElementDef& element : data->elements) {
                            known += (known.empty() ? "" : ", ") + JsonQuoted(element.name);
                        }
                        r.Fail(lat + "/elements/" + std::to_string(e),
                               "the name of an element (" + known + ")");
                    }
                    // After a failed lookup this still appends -1, but the loop then stops and the
                    // whole result is discarded.
                    ld.elementIds.push_back(id);
                }
            }
            // The flag records that the key was present, so that a position of 0, 0, 0 can be told
            // from none given.
            if (r.Field(l, lat, "cameraPos", false)) {
                r.Vec3(l, lat, "cameraPos", &ld.cameraPos);
                ld.hasCameraPos = true;
            }
            d.levels.push_back(ld);
        }
        if (!r.ok()) break;
        // LoadMap is given the error string itself, so a failure returns at once without going
        // through the reader.
        if (!LoadMap(dir + "/maps/" + d.mapFile, &d.map, error)) return false;
        // Each level needs an area of its own: three levels on a map with two areas are refused,
        // while spare areas are allowed.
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
void ReadParts(JsonReader& r, const json& list, const std::string& path, PartList* out) {
    // The caller passes the value as found, so its type is checked here. An empty list is accepted
    // and gives a look without parts.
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
        // An unknown part is caught at load time, against the same list that PartNames gives to
        // others.
        if (r.ok() && std::find(names.begin(), names.end(), d.part) == names.end()) {
            r.Fail(at + "/part", "a part of the library, not " + JsonQuoted(d.part));
            return;
        }
        if (const json* where = r.Field(p, at, "at", true)) {
            // The tests run from left to right: array, then length, then number types, and only
            // then the values, so get<double> never meets a wrong type. The limits are in hexagon
            // radii, and exactly 1 or -1 is allowed.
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
            // Black is 0, the same as the field's default, so a separate flag has to say that a
            // colour was given.
            d.hasColor = true;
        }
        out->push_back(std::move(d));
    }
}

// Needs data->elements filled beforehand. Values go straight into data->looks, which is why the
// caller must drop the object on a false result.
bool ReadLooks(const std::string& path, GameData* data, std::string* error) {
    json storage;
    const json* document = ReadJsonDocument(path, &storage, error);
    if (!document) return false;
    const json& root = *document;
    JsonReader r(path, error);
    LooksDef& looks = data->looks;
    if (const json* land = r.Field(root, "", "land", true)) {
        // The index ties each key to its slot in the plain arrays: V1 to 0, V2 to 1, V3 to 2.
        const char* plain[] = {"V1", "V2", "V3"};
        for (int i = 0; i < 3; ++i) r.Colour(*land, "/land", plain[i], &looks.plain[i]);
        r.Colour(*land, "/land", "water", &looks.water);
        r.Colour(*land, "/land", "locked", &looks.locked);
        r.Colour(*land, "/land", "earlier", &looks.earlier);
        r.Colour(*land, "/land", "later", &looks.later);
        // Without this key the ground heights keep the defaults set in LooksDef.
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
    const std::vector<std::string>& sprites = sprite_art::Names();
    auto isSprite = [&sprites](const std::string& name) {
        return std::find(sprites.begin(), sprites.end(), name) != sprites.end();
    };
    const json* elements = r.Field(root, "", "elements", true);
    // The loop below looks up keys in this value, so it must be an object; failing here keeps the
    // loop from starting.
    if (elements && !elements->is_object()) r.Fail("/elements", "an object of looks by land type");
    // The loop follows the elements, not the keys of the file, so looks.elements ends up in the
    // same order as data->elements and each element must have a look.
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
            r.Fail(at + "/symbol", "a picture's name, not " + JsonQuoted(d.symbol));
        // Minimum and maximum are both the chain length, so a chain of four items needs exactly
        // four pictures, and steps[k] belongs to chain[k].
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
        // Exactly three part lists, one for each element level from 0 to 2; the array they go into
        // has that fixed size.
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

// On failure *out is left untouched, because everything is read into a local object and moved over
// as the last step.
bool LoadGameData(const std::string& dir, GameData* out, std::string* error) {
    GameData data;
    if (!ReadElements(dir + "/elements.json", &data, error)) return false;
    if (!ReadTuning(dir + "/tuning.json", &data.tuning, error)) return false;
    if (!ReadStates(dir, dir + "/states.json", &data, error)) return false;
    // The guided first upgrade (of the Trees card) cannot be left until it is
    // bought, so the first level's smallest reward (one star) must pay for it.
    for (size_t i = 0; i < data.elements.size(); ++i) {
        const ElementDef& e = data.elements[i];
        // Both indexes exist, since ReadStates refuses an empty list of states or levels. With a
        // reward of 10 a price of 10 passes and 11 fails.
        const int reward = data.states[0].levels[0].cardsPerStar;
        if (e.tileType == TileType::Trees && e.initialPrice > reward) {
            *error = dir + "/elements.json: /elements/" + std::to_string(i) +
                     "/initialPrice: expected at most the first level's money per star (" +
                     std::to_string(reward) + "), so that the guided first upgrade is affordable";
            return false;
        }
    }
    // ReadTuning can only hold the ID within 0 to 63; the true limit is known once the elements
    // are counted. With five elements, 4 passes and 5 fails. The list has at least one entry, so
    // size() - 1 in the message cannot wrap.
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

// ReadElements lets no two elements share a land type, so for loaded data the first match is the
// only one. The pointer leads into the elements vector and is valid only as long as that vector is
// neither changed nor destroyed.
const ElementLookDef* LooksDef::Find(TileType tileType) const {
    for (const ElementLookDef& look : elements) {
        if (look.tileType == tileType) return &look;
    }
    return nullptr;
}

// The candidates are tried in order and the first hit is returned. A variable that is set but
// empty counts as unset; a set one is returned as it stands, without a look at the disk.
std::string DefaultDataDir() {
    if (const char* env = std::getenv("HEXLAND_DATA"); env && *env) return env;
#ifdef HEXLAND_INSTALLED_DATA_DIR
    // An installed game: the data lies where it was installed beside the
    // program (bin/../share/hexland), wherever the whole tree was put.
    std::error_code error;
    // On Linux this link names the running program, so the result does not depend on the current
    // folder. The error_code form does not throw: where the link cannot be read, the search goes
    // on to the next candidate.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // The path is folded as text: a program in /opt/game/bin with ../share/hexland gives
        // /opt/game/share/hexland.
        const std::filesystem::path installed =
            (program.parent_path() / HEXLAND_INSTALLED_DATA_DIR).lexically_normal();
        // The presence of states.json shows that the data is really there. Otherwise, as when the
        // program runs from a build folder, the next candidate is tried.
        if (std::filesystem::is_regular_file(installed / "states.json", error))
            return installed.string();
    }
#endif
#ifdef HEXLAND_SOURCE_DATA_DIR
    // This path is fixed at build time, so it counts only if the folder exists on the machine that
    // runs the game.
    if (std::filesystem::is_directory(HEXLAND_SOURCE_DATA_DIR)) return HEXLAND_SOURCE_DATA_DIR;
#endif
    // The last resort is relative to the current folder and is not checked; if it is missing,
    // loading from it reports the fault.
    return "data";
}

}  // namespace hex::content
