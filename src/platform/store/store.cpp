/*
 * Serves saved values from memory and writes changes to a back end in batches. Construction loads
 * everything into values_; a setter updates that map, so reads see the change at once, and queues
 * the value in pending_. Commit sends the queue at the end of the frame when an engine was given,
 * and once more on destruction.
 */
#include "platform/store/store.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/store/memory_backend.h"

namespace hex {
namespace {

// A missing key and a value of another type both give the fallback; nothing is converted, so
// GetInt on a stored float returns the fallback.
template <class T>
T Read(const std::map<std::string, StoreValue>& values, const std::string& key, T fallback) {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return fallback;
}

}  // namespace

Store::Store(std::unique_ptr<StoreBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) {
        // A store without a back end would crash on the first commit; keep the
        // game playing and say why nothing will be saved.
        Log::Write("Store: no back end given; saved progress is kept in memory only");
        backend_ = std::make_unique<MemoryStoreBackend>();
    }
    values_ = backend_->LoadAll();
}

Store::Store(Engine& engine, std::unique_ptr<StoreBackend> backend) : Store(std::move(backend)) {
    engine_ = &engine;
    hook_ = engine.AddHook(Phase::EndOfFrame, [this]() { Commit(); });
}

Store::~Store() {
    Commit();
    if (engine_) engine_->RemoveHook(hook_);
}

int32_t Store::GetInt(const std::string& key, int32_t fallback) const {
    return Read<int32_t>(values_, key, fallback);
}

float Store::GetFloat(const std::string& key, float fallback) const {
    return Read<float>(values_, key, fallback);
}

std::string Store::GetString(const std::string& key, const std::string& fallback) const {
    return Read<std::string>(values_, key, fallback);
}

void Store::SetInt(const std::string& key, int32_t value) {
    Set(key, value);
}

void Store::SetFloat(const std::string& key, float value) {
    Set(key, value);
}

void Store::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

void Store::Set(const std::string& key, StoreValue value) {
    values_[key] = value;
    // Setting one key to 1, 2 and 3 before a commit sends only 3.
    pending_[key] = std::move(value);
}

std::map<std::string, StoreValue> Store::Entries() const {
    return values_;
}

void Store::Commit() {
    if (pending_.empty()) return;
    // A failed batch stays queued, merges with later changes and is tried again at the next
    // commit.
    failing_ = !backend_->Commit(pending_);
    if (!failing_) pending_.clear();
}

}  // namespace hex
