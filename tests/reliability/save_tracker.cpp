/*
 * Rebuilds what the store should hold from the lines a bot run prints, and collects findings where
 * those lines disagree with each other. Take parses a line and routes it by its "bot" field; a
 * write line goes on to TakeWrite, which judges the frame against latest_ before merging its keys.
 * Since previous_ trails latest_ by one announced step, lines have to be fed in the order they
 * were printed. The free functions load a real store file into the same map type and describe how
 * two such maps differ.
 */
#include "reliability/save_tracker.h"

#include "platform/backends/sqlite/sqlite_store.h"

namespace hex::reliability {
namespace {

using nlohmann::json;

// An entry of another type gives the fallback just as a missing key does.
int IntOf(const StoreMap& store, const std::string& key, int fallback) {
    auto it = store.find(key);
    if (it == store.end()) return fallback;
    const int32_t* value = std::get_if<int32_t>(&it->second);
    return value ? *value : fallback;
}

std::string Show(const StoreValue& value) {
    return std::visit([](const auto& v) { return json(v).dump(); }, value);
}

// state_0_hexagon_id_3type_ passes both tests, while element_5_level_ already fails on the prefix.
bool IsLandRecord(const std::string& key) {
    return key.rfind("state_", 0) == 0 && key.find("_hexagon_id_") != std::string::npos;
}

}  // namespace

bool ReadStoreFile(const std::string& path, StoreMap* entries, std::string* why) {
    SqliteStoreBackend backend(path);
    // Both failure checks come before LoadAll, so a false return leaves *entries untouched.
    if (!backend.setAsidePath().empty()) {
        *why = "the store was set aside as damaged, to " + backend.setAsidePath();
        return false;
    }
    if (!backend.writable()) {
        *why = "the store could not be opened for writing";
        return false;
    }
    *entries = backend.LoadAll();
    return true;
}

StoreMap StoreFromJson(const json& object) {
    StoreMap out;
    for (const auto& [key, value] : object.items()) {
        // Booleans, null, arrays and nested objects match no branch and are dropped without
        // notice.
        if (value.is_number_integer()) {
            out[key] = static_cast<int32_t>(value.get<int64_t>());
        } else if (value.is_number_float()) {
            out[key] = value.get<float>();
        } else if (value.is_string()) {
            out[key] = value.get<std::string>();
        }
    }
    return out;
}

std::string DescribeDifference(const StoreMap& expected, const StoreMap& actual) {
    std::string out;
    int shown = 0;
    auto note = [&](const std::string& key, const std::string& want, const std::string& have) {
        // Keeps counting past the fourth difference without adding text: six differences list four
        // and end in "and 2 more".
        if (++shown > 4) return;
        out += (out.empty() ? "" : "; ") + key + " " + want + " -> " + have;
    };
    for (const auto& [key, value] : expected) {
        auto it = actual.find(key);
        if (it == actual.end()) {
            note(key, Show(value), "absent");
        } else if (it->second != value) {
            note(key, Show(value), Show(it->second));
        }
    }
    for (const auto& [key, value] : actual) {
        if (expected.count(key) == 0) note(key, "absent", Show(value));
    }
    if (shown > 4) out += "; and " + std::to_string(shown - 4) + " more";
    return out.empty() ? "no difference" : out;
}

// The copy into latest_ has to happen before the move into previous_, which rests on latest_ being
// declared first in the class.
SaveTracker::SaveTracker(StoreMap committed)
    : latest_(committed), previous_(std::move(committed)) {}

void SaveTracker::Take(const std::string& text) {
    // With exceptions off, text that is not JSON gives a discarded value, which the object check
    // then rejects.
    const json line = json::parse(text, nullptr, false);
    if (!line.is_object() || !line.contains("bot")) return;
    const std::string kind = line["bot"].get<std::string>();
    if (kind == "write") {
        TakeWrite(line);
    } else if (kind == "start" && line.contains("store")) {
        // Writes made while the scene loaded, before the first frame commits them.
        previous_ = latest_;
        // Replaces the whole map instead of merging, so keys missing from the announced store
        // disappear.
        latest_ = StoreFromJson(line["store"]);
    } else if (kind == "menu") {
        ++menus_;
    } else if (kind == "continue") {
        ++continues_;
    } else if (kind == "saved") {
        ++saved_;
        const int state = line.value("state", -1);
        const int level = line.value("level", -1);
        // Winning level 0 must leave level 1 in the store. A missing stateID reads as 0 and so
        // matches state 0.
        if (IntOf(latest_, "stateID", 0) != state || IntOf(latest_, "level", 0) != level + 1) {
            findings_.push_back("level " + std::to_string(level) + " of state " +
                                std::to_string(state) +
                                " was won but the announced store holds level " +
                                std::to_string(IntOf(latest_, "level", 0)) + " of state " +
                                std::to_string(IntOf(latest_, "stateID", 0)));
        }
    } else if (kind == "soft-lock") {
        findings_.push_back("soft-lock at level " + std::to_string(line.value("level", -1)) +
                            " of state " + std::to_string(line.value("state", -1)));
    }
}

void SaveTracker::TakeWrite(const json& line) {
    const StoreMap keys = StoreFromJson(line.value("keys", json::object()));
    const std::string frame = std::to_string(line.value("frame", -1));
    // Read before the merge below, which would otherwise compare the new values with themselves.
    const int oldLevel = IntOf(latest_, "level", 0);
    const int oldCoins = IntOf(latest_, "coins", 0);
    bool land = false;
    for (const auto& [key, value] : keys) land = land || IsLandRecord(key);
    const bool coinsUp = keys.count("coins") != 0 && IntOf(keys, "coins", 0) > oldCoins;
    const bool levelUp = keys.count("level") != 0 && IntOf(keys, "level", 0) == oldLevel + 1;
    // The level-end save writes the level, the land records and the reward in
    // one frame, and nothing else writes land records.
    if (levelUp && !(land && coinsUp)) {
        // If land is true here, coinsUp must be false; if both are missing, only the land records
        // are named.
        findings_.push_back("frame " + frame + " advanced the level without " +
                            (land ? "the reward" : "the land records"));
    }
    // Excluding levelUp avoids a second finding for a frame already reported above.
    if (land && !coinsUp && !levelUp) {
        findings_.push_back("frame " + frame + " wrote land records without the reward");
    }
    // Either sign is enough, so an incomplete level-end save still counts as one.
    lastWasLevelEnd_ = land || levelUp;
    previous_ = latest_;
    for (const auto& [key, value] : keys) latest_[key] = value;
    ++writes_;
}

}  // namespace hex::reliability
