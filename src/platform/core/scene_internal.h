#pragma once
// What the scene's two halves share: scene.cpp makes and enters objects,
// scene_end.cpp destroys and unloads them.

#include "platform/core/scene.h"

namespace hex {
namespace scene_detail {

// Asks for an object's memory ahead of its use: the walks over many objects
// (a level's teardown) wait for memory more than they compute.
inline void Prefetch(const void* at) {
    __builtin_prefetch(at);
}

// An object's first two cache lines: its own fields and its transform's links.
inline void PrefetchObject(const GameObject* object) {
    Prefetch(object);
    Prefetch(reinterpret_cast<const char*>(object) + 64);
}

}  // namespace scene_detail

// The lists of the next nesting level, empty, for as long as the lease lives.
class Scene::ListsLease {
public:
    explicit ListsLease(Scene& scene) : scene_(scene) {
        if (scene.lists_.size() <= scene.listsDepth_) scene.lists_.emplace_back();
        lists_ = &scene.lists_[scene.listsDepth_++];
        lists_->order.clear();
        lists_->stack.clear();
        lists_->pairs.clear();
        lists_->pairStack.clear();
    }
    ~ListsLease() { --scene_.listsDepth_; }
    ListsLease(const ListsLease&) = delete;
    ListsLease& operator=(const ListsLease&) = delete;
    Lists& operator*() const { return *lists_; }

private:
    Scene& scene_;
    Lists* lists_;
};

}  // namespace hex
