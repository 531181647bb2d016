#include "platform/core/ref.h"

#include "platform/core/clone_context.h"

namespace hex {
namespace {
thread_local CloneContext* gActiveClone = nullptr;
}

CloneContext::CloneContext() : previous_(gActiveClone) { gActiveClone = this; }

CloneContext::~CloneContext() {
    if (gActiveClone == this) gActiveClone = previous_;
}

CloneContext* CloneContext::Active() { return gActiveClone; }

void CloneContext::Map(const void* original, void* copy, std::shared_ptr<ObjectLife> life) {
    map_[original] = Target{copy, std::move(life)};
}

void CloneContext::Fixup() {
    if (gActiveClone == this) gActiveClone = previous_;
    for (RefBase* ref : tracked_) {
        auto it = map_.find(ref->ptr_);
        if (it != map_.end()) {
            ref->ptr_ = it->second.ptr;
            ref->life_ = it->second.life;
        }
    }
    tracked_.clear();
}

RefBase::RefBase(void* ptr, std::shared_ptr<ObjectLife> life) : ptr_(ptr), life_(std::move(life)) {
    Track();
}

RefBase::RefBase(const RefBase& other) : ptr_(other.ptr_), life_(other.life_) { Track(); }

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

RefBase::~RefBase() { Untrack(); }

void RefBase::Track() {
    if (gActiveClone && ptr_) gActiveClone->tracked_.insert(this);
}

void RefBase::Untrack() {
    if (gActiveClone) gActiveClone->tracked_.erase(this);
}

}  // namespace hex
