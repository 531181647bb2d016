/*
 * Keeps the store's committed values in a map and loads them as a copy, so changes to the result
 * do not reach the back end.
 */
#include "platform/store/memory_backend.h"

#include <utility>

namespace hex {

MemoryStoreBackend::MemoryStoreBackend(std::map<std::string, StoreValue> initial)
    : entries_(std::move(initial)) {}

std::map<std::string, StoreValue> MemoryStoreBackend::LoadAll() {
    return entries_;
}

bool MemoryStoreBackend::Commit(const std::map<std::string, StoreValue>& batch) {
    // Keys missing from the batch keep their values.
    for (const auto& [key, value] : batch) entries_[key] = value;
    ++commitCount_;
    return true;
}

std::string MemoryStoreBackend::Describe() const {
    return "memory";
}

}  // namespace hex
