// The data files under data/ as a designer (or a damaged download) may leave
// them. The first byte of the input picks one of the files the loader reads
// (0 elements, 1 states, 2 tuning, 3 the first state's map, modulo 4, so that
// the digits '0' to '3' pick them too and seeds can be plain text; '8' and '9'
// pick the looks); the rest replaces that file in a scratch copy of the
// shipped folder. With the byte's bit 2 set ('4' to '7', and '9' for the
// looks), the rest instead drives a few edits of the shipped file's values
// (numbers at and past their edges, other land types, lists shortened or
// grown), which mostly still loads and so reaches the game. The loader must
// accept the folder, or refuse it with one line that starts with the path of a
// data file. What it accepts, the game must play: it starts headless on what
// was read, taps play and runs half a second without a crash (once for each
// data set: an input that reads as one played before plays nothing new).

#include <fuzzer/FuzzedDataProvider.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "game/content/game_data.h"
#include "game/format/json_reader.h"
#include "game/format/map_format.h"
#include "game_play.h"
#include "platform/core/log.h"

namespace hex::fuzz {
namespace {

// Half a second of the headless clock after the tap: the level is built at the
// first frame and its board fills within 12 frames of the tap.
constexpr int kFramesAfterTap = 15;

// The roles of the input's first byte, in the order of DataCopy::files.
enum Role : size_t { kElements, kStates, kTuning, kFirstMap, kLooks };

// The role an input's first byte picks, and whether the rest is edits.
struct Pick {
    size_t role;
    bool edit;
};

Pick PickFile(uint8_t first) {
    if (first == '8' || first == '9') return {kLooks, first == '9'};
    return {first % 4u, (first / 4) % 2 == 1};
}

// A scratch copy of the shipped data folder. The input's first byte picks one
// of five roles: the elements, the states, the tuning values, the map of the
// first state, or the looks.
struct DataCopy {
    std::string dir;
    std::vector<std::string> files;         // relative to dir, by role
    std::vector<std::string> originals;     // their shipped contents
    std::vector<nlohmann::json> documents;  // the same, read once
    // Every JSON file of the folder (the maps of the other states too) as
    // shipped and parsed once, by path: the loader takes these instead of
    // parsing files that no input changed.
    std::map<std::string, nlohmann::json> parsed;
    // Every map of the folder as shipped and read once, by path: the loader
    // takes these instead of reading maps that no input changed.
    std::map<std::string, hex::MapDef> maps;
};

DataCopy MakeDataCopy() {
    namespace fs = std::filesystem;
    DataCopy copy;
    copy.dir = MakeScratchDir("data");
    const fs::path source = content::DefaultDataDir();
    fs::copy(source, copy.dir, fs::copy_options::recursive);
    // The shipped folder itself must load, or every finding would be noise.
    content::GameData data;
    std::string error;
    Check(content::LoadGameData(copy.dir, &data, &error),
          "the shipped data does not load: " + error);
    copy.files = {"elements.json", "states.json", "tuning.json", "maps/" + data.states[0].mapFile,
                  "looks.json"};
    for (const std::string& file : copy.files) {
        copy.originals.push_back(ReadWholeFile(copy.dir + "/" + file));
        copy.documents.push_back(nlohmann::json::parse(copy.originals.back()));
    }
    for (const auto& entry : fs::recursive_directory_iterator(copy.dir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string path = entry.path().string();
        copy.parsed.emplace(path, nlohmann::json::parse(ReadWholeFile(path)));
        // The map descriptions beside the maps are no maps: the loader refuses
        // them each time a state names one.
        hex::MapDef map;
        if (hex::LoadMap(path, &map, &error)) copy.maps.emplace(path, std::move(map));
    }
    for (const content::StateDef& state : data.states) {
        Check(copy.maps.count(copy.dir + "/maps/" + state.mapFile) == 1,
              "the map " + state.mapFile + " was not kept for the inputs");
    }
    return copy;
}

using nlohmann::json;

// A value to put where `old` stands: an edge number, a land type name, a
// text, a flag, null, or the list shortened or grown by one. Each is the value
// the file's text would give: a whole number from 0 up is read as unsigned,
// and a text's bytes that are not UTF-8 are read as U+FFFD.
json EditedValue(const json& old, FuzzedDataProvider& in) {
    static constexpr int64_t kWholes[] = {-2147483649, -1000, -1, 0,    1,          2,
                                          7,           8,     50, 1000, 2147483647, 2147483648};
    static constexpr double kNumbers[] = {-1, 0,  0.005, 0.01, 1,   2,   3,    8,   9,   49,   50,
                                          51, 63, 64,    100,  170, 171, 1000, 1e6, 1e9, 1e300};
    static const char* const kTexts[] = {"NONE",        "Water",        "V1",      "V2",    "V3",
                                         "Trees",       "WaterStorage", "Tractor", "House", "Farm",
                                         "Electricity", "Factory",      "Vehicle", ""};
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return in.PickValueInArray(kNumbers);
        case 1: {
            const int64_t whole = in.PickValueInArray(kWholes);
            return whole >= 0 ? json(static_cast<uint64_t>(whole)) : json(whole);
        }
        case 2:
            return in.ConsumeFloatingPointInRange(-1000.0, 1000.0);
        case 3:
            return in.PickValueInArray(kTexts);
        case 4:
            return json::parse(json(in.ConsumeRandomLengthString(16))
                                   .dump(-1, ' ', false, json::error_handler_t::replace));
        case 5:
            return in.ConsumeBool();
        case 6: {
            // A list one shorter, or with its first entry once more.
            json list = old.is_array() ? old : json::array({old});
            if (!list.empty() && in.ConsumeBool()) {
                list.erase(list.begin() + in.ConsumeIntegralInRange<size_t>(0, list.size() - 1));
            } else if (!list.empty()) {
                list.push_back(list.front());
            }
            return list;
        }
        default:
            return json();
    }
}

// The values that edits replaced, each with where it stood, in the order of
// the edits.
using Replaced = std::vector<std::pair<json*, json>>;

// Replaces a few values below the root, going one level deeper four times in
// five, so that a hexagon's field is edited about as often as a whole list.
void EditValues(json& root, FuzzedDataProvider& in, Replaced* replaced) {
    const int edits = in.ConsumeIntegralInRange(1, 6);
    for (int e = 0; e < edits && in.remaining_bytes() > 0; ++e) {
        json* at = &root;
        // The root itself stays: a file whose root is replaced is refused at once
        // and reaches nothing further.
        bool atRoot = true;
        while ((at->is_object() || at->is_array()) && !at->empty() &&
               (atRoot || in.ConsumeIntegralInRange(0, 4) != 0)) {
            atRoot = false;
            const size_t i = in.ConsumeIntegralInRange<size_t>(0, at->size() - 1);
            if (at->is_array()) {
                at = &(*at)[i];
            } else {
                auto it = at->begin();
                std::advance(it, static_cast<std::ptrdiff_t>(i));
                at = &it.value();
            }
        }
        json old = std::move(*at);
        *at = EditedValue(old, in);
        replaced->emplace_back(at, std::move(old));
    }
}

// The edits an input drives, made in place on a shipped document (a copy of
// a whole map costs more than the rest of a refused input) and undone, last
// first, when this goes. A later edit may stand inside the value an earlier
// one put, or hold one that an earlier edit changed: moving a value keeps
// what it holds where it is, so every place stays valid for its undo.
class Edits {
public:
    Edits(json& root, const uint8_t* data, size_t size) : root_(root) {
        FuzzedDataProvider in(data, size);
        EditValues(root, in, &replaced_);
    }
    ~Edits() {
        for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
            *it->first = std::move(it->second);
        }
    }
    Edits(const Edits&) = delete;
    Edits& operator=(const Edits&) = delete;

    const json& document() const { return root_; }

private:
    json& root_;
    Replaced replaced_;
};

// The data sets the game has played already, each by the file an input
// changed and a hash of that file's document as the loader read it (its text
// as written out: equal texts are equal documents). Every other file is as
// shipped, so equal keys are equal data, and the seeded headless game plays
// equal data the same way: an input that reads as one played before needs no
// game start of its own.
class PlayedData {
public:
    // Whether the document of `role` was played before; remembers it if not.
    // A document that has no text (it cannot be written out) counts as new.
    bool Seen(size_t role, const json& document) {
        std::string text;
        try {
            text = document.dump();
        } catch (const json::exception&) {
            return false;
        }
        const size_t key = std::hash<std::string>()(text) ^ (role * 0x9E3779B97F4A7C15ull);
        // Bounded: forgetting only costs a game start.
        if (seen_.size() >= kMaxKept) seen_.clear();
        return !seen_.insert(key).second;
    }

private:
    static constexpr size_t kMaxKept = 1 << 20;
    std::unordered_set<size_t> seen_;
};

// A refusal names a data file of the folder (a missing map included) and is one line.
void CheckRefusal(const DataCopy& copy, const std::string& error) {
    Check(!error.empty(), "the data was refused with no message");
    Check(error.find_first_of("\r\n") == std::string::npos,
          "the message is not one line: " + error);
    const std::string prefixes[] = {copy.dir + "/elements.json: ", copy.dir + "/states.json: ",
                                    copy.dir + "/tuning.json: ", copy.dir + "/maps/",
                                    copy.dir + "/looks.json: "};
    const bool named = std::any_of(std::begin(prefixes), std::end(prefixes),
                                   [&](const std::string& p) { return error.rfind(p, 0) == 0; });
    Check(named, "the message does not start with a data file's path: " + error);
}

}  // namespace
}  // namespace hex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hex::fuzz;
    static DataCopy copy = [] {
        hex::Log::SetEcho(false);
        return MakeDataCopy();
    }();
    if (size == 0) return -1;
    const Pick pick = PickFile(data[0]);
    const size_t which = pick.role;
    const bool edit = pick.edit;
    const std::string path = copy.dir + "/" + copy.files[which];
    // Edits reach the loader as the document they make, which is what the
    // file written from it would read as; the input's own bytes are written to
    // the file and read from there.
    std::optional<Edits> edits;
    if (edit) {
        edits.emplace(copy.documents[which], data + 1, size - 1);
    } else {
        WriteWholeFile(path, AsText(data + 1, size - 1));
    }

    hex::content::GameData loaded;
    std::string error;
    bool accepted = false;
    {
        // Only the file written above is read and parsed again; the other files
        // and maps are taken as read once at the start.
        const hex::ParsedJsonFiles unchanged([&](const std::string& file) -> const nlohmann::json* {
            if (file == path) return edits ? &edits->document() : nullptr;
            const auto it = copy.parsed.find(file);
            return it == copy.parsed.end() ? nullptr : &it->second;
        });
        const hex::LoadedMaps unchangedMaps([&](const std::string& file) -> const hex::MapDef* {
            if (file == path) return nullptr;
            const auto it = copy.maps.find(file);
            return it == copy.maps.end() ? nullptr : &it->second;
        });
        accepted = hex::content::LoadGameData(copy.dir, &loaded, &error);
    }
    // With HEXLAND_FUZZ_SHOW set, says what the loader made of an input, and
    // prints the file that an input's edits make.
    if (std::getenv("HEXLAND_FUZZ_SHOW")) {
        std::cerr << copy.files[which] << ": " << (accepted ? "accepted" : error) << "\n";
        if (edits) {
            std::cerr << edits->document().dump(1, ' ', false, json::error_handler_t::replace)
                      << "\n";
        }
    }
    // An accepted input is played once for each document it makes: the edited
    // one, or its raw text, which parses as it did in the loader.
    static PlayedData played;
    if (!accepted) {
        CheckRefusal(copy, error);
    } else if (const json document =
                   edits ? edits->document() : json::parse(AsText(data + 1, size - 1));
               !played.Seen(which, document)) {
        hex::app::HostConfig config;
        config.dataDir = copy.dir;
        // The game takes what was read as it is, with no copy.
        const PlayReport play =
            PlayBriefly(config, std::make_shared<const hex::content::GameData>(std::move(loaded)),
                        kFramesAfterTap);
        Check(play.playButton, "accepted data gave a main menu with no play button");
    }

    if (edit) {
        // Now and then, that the undone edits left the shipped document whole
        // (a document left edited would make every later input test less).
        static unsigned undone = 0;
        edits.reset();
        if (undone++ % 256 == 0) {
            Check(copy.documents[which] == copy.parsed.at(path),
                  "the edits of an input were not undone in " + copy.files[which]);
        }
    } else {
        WriteWholeFile(path, copy.originals[which]);
    }
    hex::Log::Clear();
    return 0;
}
