#include "platform/core/ref.h"

#include <algorithm>

#include "platform/core/clone_context.h"

namespace hex {
namespace {
thread_local CloneContext* gActiveClone = nullptr;
}

CloneContext::CloneContext() : previous_(gActiveClone) {
    gActiveClone = this;
    map_.reserve(16);
}

CloneContext::~CloneContext() {
    if (gActiveClone == this) gActiveClone = previous_;
    for (RefBase* ref : tracked_) ref->trackedBy_ = nullptr;
}

CloneContext* CloneContext::Active() {
    return gActiveClone;
}

void CloneContext::Map(const void* original, void* copy, std::shared_ptr<ObjectLife> life) {
    map_.push_back(Target{original, copy, std::move(life)});
}

void CloneContext::Untrack(RefBase* ref) {
    // A reference that goes during a copy is nearly always a temporary made
    // just before, so the search runs from the newest end.
    for (size_t i = tracked_.size(); i-- > 0;) {
        if (tracked_[i] == ref) {
            tracked_[i] = tracked_.back();
            tracked_.pop_back();
            break;
        }
    }
}

void CloneContext::Fixup() {
    if (gActiveClone == this) gActiveClone = previous_;
    // Every object and component of the original is mapped once.
    auto byOriginal = [](const Target& a, const Target& b) { return a.original < b.original; };
    std::sort(map_.begin(), map_.end(), byOriginal);
    for (RefBase* ref : tracked_) {
        ref->trackedBy_ = nullptr;
        auto it = std::upper_bound(map_.begin(), map_.end(), Target{ref->ptr_, nullptr, nullptr},
                                   byOriginal);
        if (it == map_.begin() || std::prev(it)->original != ref->ptr_) continue;
        --it;
        ref->ptr_ = it->ptr;
        ref->life_ = it->life;
    }
    tracked_.clear();
}

RefBase::RefBase(void* ptr, std::shared_ptr<ObjectLife> life) : ptr_(ptr), life_(std::move(life)) {
    Track();
}

RefBase::RefBase(const RefBase& other) : ptr_(other.ptr_), life_(other.life_) {
    Track();
}

RefBase::RefBase(RefBase&& other) noexcept : ptr_(other.ptr_), life_(std::move(other.life_)) {
    other.ptr_ = nullptr;
    Track();
}

RefBase& RefBase::operator=(const RefBase& other) {
    ptr_ = other.ptr_;
    life_ = other.life_;
    Track();
    return *this;
}

RefBase& RefBase::operator=(RefBase&& other) noexcept {
    if (this != &other) {
        ptr_ = other.ptr_;
        life_ = std::move(other.life_);
        other.ptr_ = nullptr;
    }
    Track();
    return *this;
}

RefBase::~RefBase() {
    Untrack();
}

void RefBase::Track() {
    if (!gActiveClone || !ptr_ || trackedBy_) return;
    trackedBy_ = gActiveClone;
    gActiveClone->tracked_.push_back(this);
}

void RefBase::Untrack() {
    if (!trackedBy_) return;
    trackedBy_->Untrack(this);
    trackedBy_ = nullptr;
}

}  // namespace hex
