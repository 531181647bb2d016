#pragma once
// The persistent key-value store: 32-bit integers, 32-bit floats and strings
// under string keys, with a default on a missing key.
//
// Reads come from memory. Writes are held in memory and reach the back end in
// one transaction at the end of the frame in which they were made (and on
// quit), so that everything the game stores in one frame lands whole or not at
// all. A key holds one value of one type; reading it as another type yields
// the default.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/engine.h"

namespace hex {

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

class Store : public Service {
public:
    explicit Store(std::unique_ptr<StoreBackend> backend);
    ~Store() override;

    int32_t GetInt(const std::string& key, int32_t fallback) const;
    float GetFloat(const std::string& key, float fallback) const;
    std::string GetString(const std::string& key, const std::string& fallback) const;
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // Every key present (committed or pending) with its value, in key order.
    std::map<std::string, StoreValue> Entries() const;
    // Writes the pending values in one transaction. Called at the end of every
    // frame by the engine hook (see AttachTo) and on quit.
    void Commit();
    bool hasPending() const { return !pending_.empty(); }
    StoreBackend& backend() { return *backend_; }

    // Installs the end-of-frame commit on the engine.
    void AttachTo(Engine& engine);

private:
    std::unique_ptr<StoreBackend> backend_;
    std::map<std::string, StoreValue> values_;   // committed and pending, as the game sees them
    std::map<std::string, StoreValue> pending_;  // written since the last commit
    Engine* engine_ = nullptr;
    int hook_ = 0;
};

}  // namespace hex
