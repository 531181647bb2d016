#include "platform/core/scene.h"

#include <algorithm>
#include <memory>

#include "platform/core/clone_context.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_internal.h"

namespace hex {
namespace {

// A copy larger than this is not asked for at once at its destroy.
constexpr ptrdiff_t kMostCopyBytes = 4096;

}  // namespace

Scene::Scene(Engine* engine) : engine_(engine) {}

Scene::~Scene() {
    Unload(true);
}

template <class Name>
GameObject& Scene::NewObject(Name&& name) {
    void* memory = memory_.Allocate(sizeof(GameObject), alignof(GameObject));
    GameObject* object;
    try {
        object = new (memory) GameObject(*this, std::forward<Name>(name));
    } catch (...) {
        SceneMemory::Release(memory);
        throw;
    }
    try {
        objects_.push_back(object);
    } catch (...) {
        ReleaseObject(object);
        throw;
    }
    return *object;
}

void Scene::ReleaseObject(GameObject* object) {
    object->~GameObject();
    SceneMemory::Release(object);
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    GameObject& object = NewObject(std::move(name));
    if (parent && parent->gameObject().isTemplate()) {
        object.template_ = true;
        object.transform_.parent_ = &parent->gameObject();
        parent->children_.push_back(&object);
        return object;
    }
    Attach(object, parent);
    EnterScene(object);
    return object;
}

GameObject& Scene::CreateTemplate(std::string name) {
    GameObject& object = NewObject(std::move(name));
    object.template_ = true;
    return object;
}

void Scene::Attach(GameObject& object, Transform* parent) {
    ++hierarchyVersion_;
    GameObject* old = object.transform_.parent_;
    if (old) {
        auto& siblings = old->transform_.children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
        // The count of dead children must never exceed them: a destroyed child
        // that leaves takes every dead one with it.
        if (!object.alive()) old->transform_.CompactChildren();
    } else if (object.inScene_) {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    }
    GameObject* p = parent ? &parent->gameObject() : nullptr;
    object.transform_.parent_ = p;
    // A destroyed object that moves is counted dead where it arrives, so that
    // the list lets go of it.
    if (p) {
        if (p->endedPlainly_) EndUnplainly(*p);
        p->transform_.children_.push_back(&object);
        if (!object.alive()) p->transform_.RemoveChildLater(&object);
    } else {
        roots_.push_back(&object);
        if (!object.alive()) RemoveRootLater(&object);
    }
    object.transform_.MarkWorldDirty();
    if (object.inScene_) {
        if (p && p->persistent_ && !object.persistent_) {
            // A child of a surviving object survives with it.
            std::vector<GameObject*> stack{&object};
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                MarkPersistent(*o);
                for (GameObject* c : o->transform_.children_) stack.push_back(c);
            }
        }
        UpdateActive(object, p ? p->activeInHierarchy_ : true);
    }
}

void Scene::EnterScene(GameObject& root) {
    ListsLease lease(*this);
    std::vector<GameObject*>& order = (*lease).order;
    std::vector<GameObject*>& stack = (*lease).stack;
    stack.push_back(&root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend();
             ++it) {
            stack.push_back(*it);
        }
    }
    EnterInOrder(order);
}

void Scene::EnterInOrder(const std::vector<GameObject*>& order) {
    // Every object of the tree joins the scene, then the active ones wake up,
    // parents before children.
    const GameObject* parent = order.front()->transform_.parent_;
    const bool persistent = parent && parent->persistent_;
    for (GameObject* o : order) {
        o->inScene_ = true;
        o->template_ = false;
        o->persistent_ = false;
        if (persistent) MarkPersistent(*o);
        ++liveObjects_;
        for (auto& c : o->components_) {
            if (c->updates_) updaters_.push_back(c.get());
        }
        // A parent comes before its children, so its state is known here.
        const GameObject* p = o->transform_.parent_;
        o->activeInHierarchy_ = o->activeSelf_ && (p ? p->activeInHierarchy_ : true);
        SyncInFrame(*o);
    }
    for (GameObject* o : order) {
        if (!o->alive() || !o->activeInHierarchy_) continue;
        // Awake may add components: walk by index.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.alive() && o->activeInHierarchy_) Activate(c);
        }
    }
}

void Scene::SyncInFrame(GameObject& object) {
    for (auto& c : object.components_) c->inFrame_ = c->alive() && object.activeInHierarchy_;
}

void Scene::Activate(Component& c) {
    if (!c.awake_) {
        c.awake_ = true;
        c.Awake();
        if (!c.alive() || !c.gameObject_->activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.OnEnable();
        if (!c.alive()) return;
    }
    if (c.enabled_ && !c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.push_back(&c);
    }
}

void Scene::Deactivate(Component& c) {
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
    if (engine_) engine_->scheduler().StopSequences(c);
}

void Scene::UpdateActive(GameObject& object, bool parentActive) {
    const bool now = object.activeSelf_ && parentActive && object.alive();
    if (now == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = now;
    SyncInFrame(object);
    if (!now) {
        for (auto& c : object.components_) {
            if (c->alive()) Deactivate(*c);
        }
    } else {
        for (size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            if (c.alive() && object.activeInHierarchy_) Activate(c);
        }
    }
    // Children see the new state (copy: hooks may re-parent).
    std::vector<GameObject*> kids = object.transform_.children_;
    for (GameObject* child : kids) {
        if (child->alive() && child->transform_.parent_ == &object) {
            UpdateActive(*child, object.activeInHierarchy_);
        }
    }
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
    return CloneTree(original, parent, false, nullptr, nullptr);
}

GameObject& Scene::Instantiate(const GameObject& original, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
    return CloneTree(original, parent, true, &position, &rotation);
}

GameObject& Scene::CloneTree(const GameObject& original, Transform* parent, bool placeInWorld,
                             const glm::vec3* position, const glm::quat* rotation) {
    CloneContext context;
    ListsLease lease(*this);
    // Copies come in runs (a map's hexagons), each as large as the one before
    // and laid after it: the memory of the next one is asked for now, to be
    // written, so that it is at hand when that copy is made.
    if (const char* fill = memory_.fillPoint()) {
        for (size_t at = lastCopyBytes_; at < 2u * lastCopyBytes_; at += 64)
            __builtin_prefetch(fill + at, 1);
    }
    // 1. The objects, mirroring the original tree, listed parents before
    // children as the scene enters them.
    auto& pairs = (*lease).pairs;
    auto& stack = (*lease).pairStack;
    auto& order = (*lease).order;
    GameObject& root = NewObject(original.name);
    stack.push_back({&original, &root});
    while (!stack.empty()) {
        auto [from, to] = stack.back();
        stack.pop_back();
        to->tag = from->tag;
        to->layer = from->layer;
        to->activeSelf_ = from->activeSelf_;
        to->transform_.localPosition_ = from->transform_.localPosition_;
        to->transform_.localRotation_ = from->transform_.localRotation_;
        to->transform_.localScale_ = from->transform_.localScale_;
        to->transform_.watched_ = false;
        to->componentsEndPlainly_ = from->componentsEndPlainly_;
        pairs.push_back({from, to});
        order.push_back(to);
        const ChildList& children = from->transform_.children();
        to->transform_.children_.reserve(children.size());
        // Room for the original's components, and at least the first block that
        // AttachComponent would make, so that a component or two added to the
        // copy later do not move the list.
        if (from->components_.size() > to->components_.capacity())
            to->components_.reserve(std::max<size_t>(4, from->components_.size()), memory_);
        // Made in order; the first is copied next.
        for (GameObject* child : children) {
            GameObject& copy = NewObject(child->name);
            copy.transform_.parent_ = to;
            to->transform_.children_.push_back(&copy);
        }
        for (size_t i = children.size(); i-- > 0;)
            stack.push_back({children[i], to->transform_.children_[i]});
    }
    // 2. The components, copied with their authored values.
    for (auto [from, to] : pairs) {
        for (const auto& c : from->components_) {
            if (!c->alive()) continue;
            if (!c->cloner_) {
                Log::Write("Instantiate: a component of " + from->name + " cannot be copied");
                continue;
            }
            ComponentPtr copy(c->cloner_(*c, *to));
            copy->gameObject_ = to;
            copy->alive_ = true;
            copy->cloner_ = c->cloner_;
            copy->updates_ = c->updates_;
            to->components_.push_back(std::move(copy), memory_);
        }
    }
    // 3. References into the original tree now point into the copy. Only a
    // copy that copied references (few do) maps the original's objects and
    // components to their copies, in the order they were copied.
    if (context.tracking()) {
        for (auto [from, to] : pairs) {
            context.Map(from, to, [](const void* copy) -> const std::shared_ptr<ObjectLife>& {
                return static_cast<const GameObject*>(copy)->life();
            });
            size_t made = 0;
            for (const auto& c : from->components_) {
                if (!c->alive() || !c->cloner_) continue;
                context.Map(c.get(), to->components_[made++].get(),
                            [](const void* copy) -> const std::shared_ptr<ObjectLife>& {
                                return static_cast<const Component*>(copy)->life();
                            });
            }
        }
    }
    context.Fixup();
    const char* start = reinterpret_cast<const char*>(&root);
    const char* end = memory_.fillPoint();
    if (end > start && end - start <= kMostCopyBytes)
        root.copyBytes_ = static_cast<uint16_t>(end - start);
    lastCopyBytes_ = root.copyBytes_;
    // 4. Into the scene, placed, then awake.
    Attach(root, parent);
    if (placeInWorld) {
        root.transform_.SetPosition(*position);
        root.transform_.SetRotation(*rotation);
    }
    EnterInOrder(order);
    return root;
}

void Scene::DontDestroyOnLoad(GameObject& object) {
    if (!object.alive() || !object.inScene_) return;
    if (object.transform_.parent_) {
        Log::Write("DontDestroyOnLoad: " + object.name + " is made a root object to survive loads");
        object.transform_.SetParent(nullptr, true);
    }
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        MarkPersistent(*o);
        for (GameObject* c : o->transform_.children_) stack.push_back(c);
    }
}

void Scene::MarkPersistent(GameObject& object) {
    if (object.persistent_) return;
    object.persistent_ = true;
    persistentObjects_.push_back(&object);
}

void Scene::RemoveRootLater(GameObject*) {
    ++deadRoots_;
}

void Scene::CompactRoots() const {
    if (deadRoots_ == 0) return;
    std::erase_if(roots_, [](GameObject* o) { return !o->alive(); });
    deadRoots_ = 0;
}

const std::vector<GameObject*>& Scene::roots() const {
    CompactRoots();
    return roots_;
}

GameObject* Scene::Find(const std::string& name) const {
    std::vector<GameObject*> stack(roots().rbegin(), roots().rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->alive()) continue;
        if (o->name == name) return o;
        const auto& kids = o->transform_.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

void Scene::RunStarts() {
    // Components queued during this step start in the next frame. The batch's
    // room is kept for the next batch, so that a level's many starts do not
    // grow a list from nothing at every load.
    LongList<Component*> batch;
    batch.swap(startBatch_);
    batch.clear();
    batch.swap(pendingStart_);
    for (Component* c : batch) {
        c->startQueued_ = false;
        if (!c->alive() || c->started_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again at its next activation
        c->started_ = true;
        c->Start();
    }
    if (batch.capacity() > startBatch_.capacity()) startBatch_.swap(batch);
}

void Scene::RunUpdates() {
    const size_t count = updaters_.size();  // components added during the step wait a frame
    for (size_t i = 0; i < count; ++i) {
        Component* c = updaters_[i];
        if (c->started_ && c->enabled_ && c->inFrame_) {
            c->Update();
        }
    }
}

void Scene::EndOfFrame() {
    // Only a frame in which per-frame components died pays for the pass.
    if (deadUpdaters_ > 0) {
        std::erase_if(updaters_, [](Component* c) { return !c->alive(); });
        deadUpdaters_ = 0;
    }
    CompactRoots();
}

}  // namespace hex
