#pragma once
// The persistent key-value store: 32-bit integers, 32-bit floats and strings
// under string keys, with a default on a missing key.
//
// Reads come from memory. Writes are held in memory and reach the back end in
// one transaction at the end of the frame in which they were made (and on
// quit), so that everything the game stores in one frame lands whole or not at
// all. A key holds one value of one type; reading it as another type yields
// the default.
//
// When the back end refuses a commit, the writes stay pending and go out with
// the next commit, so the game plays on with its values in memory and nothing
// it wrote is dropped while the device recovers.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/core/engine.h"

namespace hex {

// One stored value: the alternative says its type.
using StoreValue = std::variant<int32_t, float, std::string>;

// Where committed values live: SQLite file or memory.
class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    // Every stored entry, read once when the store opens.
    virtual std::map<std::string, StoreValue> LoadAll() = 0;
    // Writes the batch in one transaction; false (with one log line) when it failed.
    virtual bool Commit(const std::map<std::string, StoreValue>& batch) = 0;
    // A short description for messages ("memory", the file path).
    virtual std::string Describe() const = 0;
};

// The engine service the game reads and writes its saved progress through.
class Store : public Service {
public:
    // Takes the back end, reads every committed entry from it, and commits at
    // the end of each of the engine's frames.
    Store(Engine& engine, std::unique_ptr<StoreBackend> backend);
    // A store outside any frame: it commits when told and when it closes.
    explicit Store(std::unique_ptr<StoreBackend> backend);
    // Commits what is still pending (quit) and leaves the engine's frame.
    ~Store() override;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The integer under `key`, or `fallback` when absent or of another type.
    int32_t GetInt(const std::string& key, int32_t fallback) const;
    // The float under `key`, or `fallback` when absent or of another type.
    float GetFloat(const std::string& key, float fallback) const;
    // The string under `key`, or `fallback` when absent or of another type.
    std::string GetString(const std::string& key, const std::string& fallback) const;
    // Stores an integer, replacing whatever the key held.
    void SetInt(const std::string& key, int32_t value);
    // Stores a float, replacing whatever the key held.
    void SetFloat(const std::string& key, float value);
    // Stores a string, replacing whatever the key held.
    void SetString(const std::string& key, const std::string& value);

    // Every key present (committed or pending) with its value, in key order.
    std::map<std::string, StoreValue> Entries() const;
    // Writes the pending values in one transaction. Called at the end of every
    // frame of the engine it was made with, and on quit. On failure they stay
    // pending and are retried by the next commit.
    void Commit();
    // Whether writes are waiting for a commit.
    bool hasPending() const { return !pending_.empty(); }
    // Whether the last commit that had something to write failed: progress is
    // in memory only until one succeeds.
    bool failing() const { return failing_; }
    // The back end, for messages and tests.
    StoreBackend& backend() { return *backend_; }

private:
    void Set(const std::string& key, StoreValue value);

    std::unique_ptr<StoreBackend> backend_;
    std::map<std::string, StoreValue> values_;   // committed and pending, as the game sees them
    std::map<std::string, StoreValue> pending_;  // written since the last successful commit
    Engine* engine_ = nullptr;
    int hook_ = 0;
    bool failing_ = false;
};

}  // namespace hex
