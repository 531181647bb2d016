#pragma once
// The one reader of the game's JSON files (the data files, the map files and
// the map descriptions): a file read whole into a JSON value, and the checked
// reading of its fields. Every fault is one line naming the file, the place in
// it (a JSON pointer) and what was expected.

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <type_traits>

#include "game/model/tile_type.h"

namespace hex {

// Reads a JSON file; on a fault false with "PATH: line L, column C: expected
// valid JSON" (or that the file cannot be read) in *error.
bool ReadJsonFile(const std::string& path, nlohmann::json* out, std::string* error);

// The document of a JSON file: the one that the parsed files set on this
// thread hold for `path`, else the file read into *storage (as ReadJsonFile);
// null on a fault.
const nlohmann::json* ReadJsonDocument(const std::string& path, nlohmann::json* storage,
                                       std::string* error);

// Documents parsed already that ReadJsonDocument takes on this thread instead
// of reading their files, while this guard lives: `find` gives the document
// held for a path, or null to read the file. A loader fed the same files over
// and over (the data fuzz target, which changes one file at a time) parses
// only the file that changed.
class ParsedJsonFiles {
public:
    using Finder = std::function<const nlohmann::json*(const std::string& path)>;
    explicit ParsedJsonFiles(Finder find);
    ~ParsedJsonFiles();
    ParsedJsonFiles(const ParsedJsonFiles&) = delete;
    ParsedJsonFiles& operator=(const ParsedJsonFiles&) = delete;

    const nlohmann::json* Find(const std::string& path) const {
        return find_ ? find_(path) : nullptr;
    }

private:
    Finder find_;
    ParsedJsonFiles* previous_;
};

// Authored text inside a message: quoted and escaped, so that a line break or
// a stray byte in a data file cannot split the one-line message.
std::string JsonQuoted(const std::string& text);

// Reads fields of one file, remembering the first fault with its place; after
// a fault every read does nothing.
class JsonReader {
public:
    using json = nlohmann::json;

    JsonReader(std::string file, std::string* error) : file_(std::move(file)), error_(error) {}

    bool ok() const { return ok_; }

    bool Fail(const std::string& path, const std::string& expected) {
        if (ok_) {
            *error_ = file_ + ": " + (path.empty() ? "/" : path) + ": expected " + expected;
            ok_ = false;
        }
        return false;
    }

    // Rejects fields it does not know, so a misspelt name is not silently ignored.
    bool Object(const json& value, const std::string& path,
                std::initializer_list<const char*> known) {
        if (!ok_) return false;
        if (!value.is_object()) {
            Fail(path, "an object");
            return false;
        }
        for (auto it = value.begin(); it != value.end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found) {
                std::string names;
                for (const char* k : known) names += std::string(names.empty() ? "" : ", ") + k;
                Fail(path + "/" + it.key(), "no such field (known: " + names + ")");
                return false;
            }
        }
        return true;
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
        if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
            Fail(path + "/" + key, "a non-empty text");
            return;
        }
        *out = v->get_ref<const std::string&>();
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
                     JsonQuoted(name));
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

}  // namespace hex
