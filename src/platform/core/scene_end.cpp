// The end of objects: their destroy, the frame's letting go of them, and the
// unload that gives their memory back.

#include <algorithm>
#include <memory>

#include "platform/core/scene.h"
#include "platform/core/scene_internal.h"

namespace hex {
namespace {

using scene_detail::Prefetch;
using scene_detail::PrefetchObject;

// Nor more than this between two objects made one after the other at the unload.
constexpr ptrdiff_t kMostSpanBytes = 2048;
// How far past a destroyed copy its destroy asks for memory.
constexpr size_t kDestroyAheadBytes = 4096;

}  // namespace

void Scene::Destroy(GameObject* object) {
    if (!object || !object->alive() || object->destroying_) return;
    if (object->template_ || !object->inScene_) {
        // Templates leave with their scene; destroying one only hides it from copies.
        object->EndLife();
        if (GameObject* parent = object->transform_.parent_)
            parent->transform_.RemoveChildLater(object);
        return;
    }
    GameObject* parent = object->transform_.parent_;
    DestroyTree(*object);
    if (parent) {
        parent->transform_.RemoveChildLater(object);
    } else {
        RemoveRootLater(object);
    }
}

void Scene::PrefetchCopiesFrom(const GameObject& root) {
    // A copy's whole memory is asked for at once: its objects and components
    // are then read at the cost of one wait, not one after the other. The
    // copies made after it most often follow in memory and are destroyed next
    // (a level cleared tile by tile): the memory up to a fixed distance past
    // this one is asked for too, each line once over a run of such destroys,
    // so that it streams in while the copies before it are destroyed.
    const char* from = reinterpret_cast<const char*>(&root);
    const size_t bytes = root.copyBytes_;
    if (bytes == 0) return;
    const char* to = from + bytes + kDestroyAheadBytes;
    const char* at = from;
    if (from >= destroyAheadFrom_ && from < destroyAheadTo_) {
        at = destroyAheadTo_;  // within the run: only what is new
    } else {
        destroyAheadFrom_ = from;
        destroyAheadTo_ = from;
    }
    for (; at < to; at += 64) Prefetch(at);
    destroyAheadTo_ = std::max(destroyAheadTo_, to);
}

void Scene::DestroyTree(GameObject& root) {
    ListsLease lease(*this);
    std::vector<GameObject*>& order = (*lease).order;
    std::vector<GameObject*>& stack = (*lease).stack;
    PrefetchCopiesFrom(root);
    stack.push_back(&root);
    constexpr size_t kAhead = 8;
    while (!stack.empty()) {
        if (stack.size() > kAhead) PrefetchObject(stack[stack.size() - 1 - kAhead]);
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->alive() || o->destroying_) continue;
        o->destroying_ = true;
        order.push_back(o);
        const ChildList& children = o->transform_.children_;
        // Children destroyed one by one before (a map's hexagons) are not read again.
        if (o->transform_.deadChildren_ == children.size()) continue;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(*it);
            if (children.size() <= kAhead) PrefetchObject(*it);
        }
    }
    for (GameObject* o : order) {
        for (const ComponentPtr& c : o->components_) Prefetch(c.get());
    }
    for (GameObject* o : order) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.alive()) Deactivate(c);
        }
    }
    for (GameObject* o : order) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.alive() && c.awake_) c.OnDestroy();
        }
    }
    for (GameObject* o : order) {
        o->activeInHierarchy_ = false;
        o->EndLife();
        for (auto& c : o->components_) {
            if (c->alive_ && c->updates_) ++deadUpdaters_;
            c->EndLife();
            c->inFrame_ = false;
        }
        --liveObjects_;
        EndPlainly(*o);
    }
}

namespace {
// Every piece of the scene's memory that an object holds: itself, its
// components and its lists' rooms.
template <class F>
inline void ForEachPiece(GameObject& object, const ComponentList& components,
                         const ChildList& children, F f) {
    f(&object);
    for (const ComponentPtr& c : components) f(dynamic_cast<void*>(c.get()));
    if (void* room = components.outsideRoom()) f(room);
    if (children.capacity() > 0) f(const_cast<GameObject**>(children.data()));
}
}  // namespace

void Scene::EndPlainly(GameObject& o) {
    if (!o.componentsEndPlainly_ || o.life_) return;
    if (o.transform_.children_.get_allocator().memory() != &memory_) return;
    for (const ComponentPtr& c : o.components_) {
        if (c->life_) return;
    }
    ForEachPiece(o, o.components_, o.transform_.children_,
                 [](void* piece) { SceneMemory::ReleaseLater(piece); });
    o.endedPlainly_ = true;
}

void Scene::EndUnplainly(GameObject& o) {
    if (!o.endedPlainly_) return;
    o.endedPlainly_ = false;
    ForEachPiece(o, o.components_, o.transform_.children_, SceneMemory::CancelReleaseLater);
}

void Scene::DestroyComponent(Component& c) {
    if (!c.alive()) return;
    Deactivate(c);
    if (c.awake_) c.OnDestroy();
    if (c.updates_) ++deadUpdaters_;
    c.EndLife();
    c.inFrame_ = false;
}

void Scene::Unload(bool everything) {
    unloading_ = true;
    std::vector<GameObject*> doomed;
    for (GameObject* root : roots()) {
        if (root->alive() && (everything || !root->persistent_)) doomed.push_back(root);
    }
    for (GameObject* root : doomed) Destroy(root);
    const auto kept = [everything](const GameObject* o) {
        return !everything && o->persistent_ && o->alive();
    };
    std::erase_if(updaters_,
                  [](Component* c) { return !c->alive() || !c->gameObject_->persistent_; });
    deadUpdaters_ = 0;
    std::erase_if(pendingStart_,
                  [](Component* c) { return !c->alive() || !c->gameObject_->persistent_; });
    CompactRoots();
    // The survivors let go of their dead children while those can still be read.
    std::erase_if(persistentObjects_, [&](GameObject* o) { return !kept(o); });
    std::sort(persistentObjects_.begin(), persistentObjects_.end());
    persistentObjects_.erase(std::unique(persistentObjects_.begin(), persistentObjects_.end()),
                             persistentObjects_.end());
    for (GameObject* o : persistentObjects_) {
        std::erase_if(o->transform_.children_, [](GameObject* c) { return !c->alive(); });
        o->transform_.deadChildren_ = 0;
    }
    // One pass over every object: a survivor stays in the list, the others'
    // destructors mark their memory unreadable for every reference. What they
    // read is asked for ahead. Objects are listed in the order made, and what
    // was made with an object (its lists, its components) most often lies
    // between it and the next one: those bytes are asked for, without reading
    // anything of the objects to find them.
    // An object that ended plainly is read at its name alone: what lies beside
    // the name is asked for twice as far ahead, and the rest of an object only
    // when that says that its destructor will read it.
    constexpr size_t kAhead = 12;
    const size_t count = objects_.size();
    const auto prefetchName = [&](size_t k) {
        Prefetch(&objects_[k]->name);
        Prefetch(&objects_[k]->endedPlainly_);
    };
    const auto prefetchSpan = [&](size_t k) {
        const char* from = reinterpret_cast<const char*>(objects_[k]);
        ptrdiff_t span = k + 1 < count ? reinterpret_cast<const char*>(objects_[k + 1]) - from : 0;
        if (span <= 0 || span > kMostSpanBytes) {
            PrefetchObject(objects_[k]);
            Prefetch(&objects_[k]->name);
            return;
        }
        for (ptrdiff_t at = 0; at < span; at += 64) Prefetch(from + at);
    };
    for (size_t k = 0; k < std::min(2 * kAhead, count); ++k) prefetchName(k);
    for (size_t k = 0; k < std::min(kAhead, count); ++k) {
        if (!objects_[k]->endedPlainly_) prefetchSpan(k);
    }
    size_t stays = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i + 2 * kAhead < count) prefetchName(i + 2 * kAhead);
        if (i + kAhead < count && !objects_[i + kAhead]->endedPlainly_) prefetchSpan(i + kAhead);
        GameObject* o = objects_[i];
        if (o->endedPlainly_) {
            std::destroy_at(&o->name);
        } else if (kept(o)) {
            objects_[stays++] = o;
        } else {
            ReleaseObject(o);
        }
    }
    // Objects made by a destructor stay, after the survivors.
    objects_.erase(objects_.begin() + static_cast<ptrdiff_t>(stays),
                   objects_.begin() + static_cast<ptrdiff_t>(count));
    memory_.ReleaseCounted();
    unloading_ = false;
}

}  // namespace hex
