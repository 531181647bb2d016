#pragma once
// What the reliability tests know about a store file: its entries read the way
// the game opens it, and the game's own account of its writes (the bot's
// "write" lines, each printed before its frame is committed), from which the
// state after the last announced frame and the one before it follow.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/store/store.h"

namespace hex::reliability {

using StoreMap = std::map<std::string, StoreValue>;

// Opens the store file as the game does and reads every entry. False, with the
// reason, when the file could not be opened or was set aside as damaged.
bool ReadStoreFile(const std::string& path, StoreMap* entries, std::string* why);

// Store entries from the JSON object of a bot line or a dump.
StoreMap StoreFromJson(const nlohmann::json& object);

// The first few keys whose values differ between two stores, for messages.
std::string DescribeDifference(const StoreMap& expected, const StoreMap& actual);

// Follows the lines of one run of the bot.
class SaveTracker {
public:
    // `committed`: the file's entries when the run started.
    explicit SaveTracker(StoreMap committed);

    // Takes one line of the program's output (bot lines; others are ignored).
    void Take(const std::string& line);

    // The store after the last announced frame, and after the one before it.
    const StoreMap& latest() const { return latest_; }
    const StoreMap& previous() const { return previous_; }
    // Frames with writes announced in this run.
    int writes() const { return writes_; }
    // Whether the last announced frame held a level-end save.
    bool lastWriteWasLevelEnd() const { return lastWasLevelEnd_; }
    // Levels the bot saw saved, loads that reached the menu, and continues.
    int levelsSaved() const { return saved_; }
    int menus() const { return menus_; }
    int continues() const { return continues_; }
    // What went wrong: split level-end writes, a save the store does not show,
    // a soft-lock.
    const std::vector<std::string>& findings() const { return findings_; }

private:
    void TakeWrite(const nlohmann::json& line);

    StoreMap latest_;
    StoreMap previous_;
    int writes_ = 0;
    bool lastWasLevelEnd_ = false;
    int saved_ = 0;
    int menus_ = 0;
    int continues_ = 0;
    std::vector<std::string> findings_;
};

}  // namespace hex::reliability
