#pragma once
// The in-memory back end of the store: what tests and the headless runner use
// unless they are given a save file. Its values live as long as the object.

#include <map>
#include <string>

#include "platform/store/store.h"

namespace hex {

// Keeps committed values in a map, optionally seeded with earlier progress.
class MemoryStoreBackend : public StoreBackend {
public:
    // An empty store.
    MemoryStoreBackend() = default;
    // A store that starts with `initial` already committed.
    explicit MemoryStoreBackend(std::map<std::string, StoreValue> initial);

    // The committed entries.
    std::map<std::string, StoreValue> LoadAll() override;
    // Merges the batch into the committed entries; never fails.
    bool Commit(const std::map<std::string, StoreValue>& batch) override;
    // "memory".
    std::string Describe() const override;

    // The committed entries, for inspection.
    const std::map<std::string, StoreValue>& entries() const { return entries_; }
    // How many batches were committed.
    int commitCount() const { return commitCount_; }

private:
    std::map<std::string, StoreValue> entries_;
    int commitCount_ = 0;
};

}  // namespace hex
