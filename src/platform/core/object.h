#pragma once
// Scene objects, their transforms and the components that hang on them.
//
// Lifecycle of a component, in this order (the Scene carries it out):
//   Awake      when it is added to an object that is active in the scene (else at
//              the object's first activation);
//   OnEnable   right after Awake, and at every later activation or enabling;
//   Start      once, before its first Update: at the first-frame step of the
//              frame after it was created (of the first frame for objects built
//              before the first frame);
//   Update     every frame while active and enabled (only for components that
//              override it: per-frame work is opt-in);
//   OnDisable  at deactivation, disabling, or destruction while enabled;
//   OnDestroy  when it is destroyed (with its object, or at a scene unload).

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/prefetch_span.h"
#include "platform/core/ref.h"
#include "platform/core/scene_memory.h"
#include "platform/core/sequence.h"

namespace hex {

class GameObject;
class Component;
class Scene;
class Engine;
class Collider;
class Collider2D;

// Ends a component that lives in its scene's memory: its destructor runs and
// the memory goes back to the scene.
struct ComponentEnd {
    void operator()(Component* component) const;
};
using ComponentPtr = std::unique_ptr<Component, ComponentEnd>;

// An object's components in the order added: the first two inside the object
// (most objects carry one or two), more in its scene's memory, so that making
// an object of few components asks for no list of its own.
class ComponentList {
public:
    static constexpr uint32_t kInline = 2;

    ComponentList() = default;
    ~ComponentList();
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    ComponentPtr* begin() { return data_; }
    ComponentPtr* end() { return data_ + size_; }
    const ComponentPtr* begin() const { return data_; }
    const ComponentPtr* end() const { return data_ + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    ComponentPtr& operator[](size_t i) { return data_[i]; }
    const ComponentPtr& operator[](size_t i) const { return data_[i]; }
    // The room in the scene's memory; null while the list lies inside its object.
    void* outsideRoom() const { return data_ != inline_ ? data_ : nullptr; }

    // Room for n components; what does not fit inside comes from `memory`.
    void reserve(size_t n, SceneMemory& memory);
    // Appends, growing the room as reserve(max(4, twice the room)) would.
    void push_back(ComponentPtr component, SceneMemory& memory);

private:
    ComponentPtr* data_ = inline_;
    uint32_t size_ = 0;
    uint32_t capacity_ = kInline;
    ComponentPtr inline_[kInline];
};

// A transform's children, kept in its scene's memory; it copies out as a plain list.
class ChildList : public std::vector<GameObject*, SceneAllocator<GameObject*>> {
public:
    using std::vector<GameObject*, SceneAllocator<GameObject*>>::vector;
    operator std::vector<GameObject*>() const { return {begin(), end()}; }
};

// An object's tag: one of the few names the game sorts objects by ("Land",
// "MergePos"), kept as a pointer to the one copy of its text, so that it costs
// an object 8 bytes and a copy of it costs a pointer.
class Tag {
public:
    Tag() = default;
    Tag(const std::string& text) : text_(Intern(text)) {}
    Tag(const char* text) : text_(text ? Intern(text) : nullptr) {}
    Tag& operator=(const std::string& text) {
        text_ = Intern(text);
        return *this;
    }
    Tag& operator=(const char* text) {
        text_ = text ? Intern(text) : nullptr;
        return *this;
    }
    const std::string& str() const { return text_ ? *text_ : Empty(); }
    operator const std::string&() const { return str(); }
    bool empty() const { return !text_; }

    friend bool operator==(const Tag& a, const Tag& b) { return a.text_ == b.text_; }
    friend bool operator==(const Tag& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const Tag& a, const char* b) { return a.str() == (b ? b : ""); }

private:
    // The one copy of a text (null for the empty one); texts are kept for good.
    static const std::string* Intern(std::string_view text);
    static const std::string& Empty();
    const std::string* text_ = nullptr;
};

// Position, rotation and scale of an object relative to its parent. World
// values are derived and cached; a change marks the subtree for recomputation.
class Transform {
public:
    GameObject& gameObject() const { return *owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    // Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    // World scale, ignoring rotation (exact for unrotated parents).
    glm::vec3 lossyScale() const;
    // Rotates about the object's own axes by Euler angles in degrees.
    void Rotate(const glm::vec3& eulerDegrees);

    const glm::mat4& localToWorld() const {
        if (worldDirty_) ComposeWorld();
        return world_;
    }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    Transform* parent() const;
    // Makes this a child of `parent` (null: a root), appended as its last child.
    // With worldPositionStays the world placement is kept, else the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // Live children in order (the dead ones leave the list when it is next read).
    const ChildList& children() const {
        if (deadChildren_ != 0) CompactChildren();
        return children_;
    }
    size_t childCount() const { return children().size(); }
    Transform* GetChild(size_t index) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Asks for the memory that setting a local value reads and writes: the
    // values, the dirty mark and the list of children (not the world matrix).
    void PrefetchLocal() const {
        PrefetchSpan(this, static_cast<size_t>(reinterpret_cast<const char*>(&world_) -
                                               reinterpret_cast<const char*>(this)));
    }
    // Asks for all of it, as working out the world matrix reads and writes.
    void PrefetchAll() const { PrefetchSpan(this, sizeof(Transform)); }

private:
    friend class GameObject;
    friend class Scene;
    void MarkWorldDirty();
    // Works out the world matrix from the parent's and the local values.
    void ComposeWorld() const;
    void RemoveChildLater(GameObject* child);
    void CompactChildren() const;

    // Ordered so that marking a moved tree dirty reads the first 48 bytes, and
    // composing the world matrix the 60 that follow them (and writes the last 64).
    mutable ChildList children_;
    GameObject* owner_ = nullptr;
    mutable uint32_t deadChildren_ = 0;
    mutable bool worldDirty_ = true;
    bool watched_ = false;  // see GameObject::SetTransformWatched
    GameObject* parent_ = nullptr;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
};

// The base of every behaviour that hangs on a scene object.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    // Copies carry only authored state; the copy belongs to no object until added.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    // The engine this component's scene runs in; the current engine for a scene
    // that runs in none. The one way for game code to reach the engine's services.
    Engine& engine() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // False once destroyed (with its object or alone), and before it joins an object.
    bool alive() const { return alive_; }
    // The record that references share; made when the first one asks (null while
    // the component belongs to no object).
    const std::shared_ptr<ObjectLife>& life() const {
        if (!life_ && gameObject_) MakeLife();
        return life_;
    }

    // Timed sequences and scheduled calls owned by this component.
    void StartCoroutine(Sequence sequence);
    void StopAllCoroutines();
    void Invoke(std::string name, double delay, std::function<void()> fn);
    bool IsInvoking(const std::string& name) const;
    void CancelInvoke(const std::string& name = {});

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics trigger calls, to every component of both objects of a pair.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    // Pointer calls on the collider that was pressed: press, every frame while
    // held, release (to the pressed collider wherever the pointer is).
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Scheduler;
    // Copies a component into the memory of the object it will join.
    using Cloner = Component* (*)(const Component&, GameObject& to);

    // Marks it destroyed, for the references too.
    void EndLife() {
        alive_ = false;
        if (life_) life_->alive = false;
    }
    void MakeLife() const;

    GameObject* gameObject_ = nullptr;
    mutable std::shared_ptr<ObjectLife> life_;
    Cloner cloner_ = nullptr;
    bool alive_ = false;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool updates_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    // Alive on an object active in the hierarchy: kept beside the other flags so
    // that the per-frame step reads one place per component.
    bool inFrame_ = false;
};

// True when T overrides Component::Update (only those are called every frame).
template <class T>
constexpr bool kHasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;

// A component type whose own members all end with nothing to do (numbers,
// flags, enums, glm values, plain pointers: no strings, lists, functions,
// references or sequences) says so with `using PlainEnd = TheType;`. The
// scene's unload then need not read such a component, nor an object of only
// such components, again. A type derived from one says so anew, or it is not.
template <class T>
concept EndsPlainly = std::is_same_v<typename T::PlainEnd, T>;

// A node of the scene: name, tag, layer, active flag, transform and components.
class GameObject {
public:
    static constexpr uint32_t kNoEntry = 0xffffffffu;
    static constexpr uint8_t kSequencesUncounted = 0xff;

private:
    // What the frame, the destroy and the release read of every object comes
    // first, together with the transform's links, so that they share two cache
    // lines; the names come last.
    Scene* scene_;
    ComponentList components_;
    mutable std::shared_ptr<ObjectLife> life_;
    bool alive_ = true;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool inScene_ = false;
    bool persistent_ = false;
    bool destroying_ = false;
    // Running sequences of this object's components (kSequencesUncounted: too
    // many to count), so that deactivating the many objects without one does
    // not look through the running ones.
    uint8_t runningSequences_ = 0;
    // A copy's objects, components and lists lie in the bytes that follow its
    // root, side by side: how many (0: unknown), so that its destroy can ask for
    // them all at once.
    uint16_t copyBytes_ = 0;
    // Every component it ever had ends plainly (see EndsPlainly).
    bool componentsEndPlainly_ = true;
    uint32_t physicsEntry_ = kNoEntry;
    Transform transform_;

public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    Tag tag;
    int layer = 0;

private:
    // Destroyed with nothing for its destructor to do but end the name: the
    // unload ends the name, and the memory goes with the scene's blocks. Kept
    // beside the name, so that the unload reads one place of such an object.
    bool endedPlainly_ = false;

public:
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool alive() const { return alive_; }
    bool isTemplate() const { return template_; }
    bool persistent() const { return persistent_; }
    // The record that references share; made when the first one asks, so that
    // the many objects nothing refers to carry none.
    const std::shared_ptr<ObjectLife>& life() const {
        if (!life_) MakeLife();
        return life_;
    }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    // The first component of type T (or derived), or null.
    template <class T>
    T* GetComponent() const;
    // The first T on this object or its descendants, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const ComponentList& components() const { return components_; }

    // Engine services that cache world placements (physics) ask to be told when
    // this object's world transform changes; see Scene::SetTransformListener.
    void SetTransformWatched(bool watched) { transform_.watched_ = watched; }
    // The physics keeps the first of this object's collider entries here, so that
    // finding them costs no lookup (kNoEntry: none).
    uint32_t physicsEntry() const { return physicsEntry_; }
    void SetPhysicsEntry(uint32_t entry) { physicsEntry_ = entry; }
    // Asks for the memory that marking its world transform changed reads: the
    // object's flags and physics entry and its transform's mark and children.
    void PrefetchMark() const {
        PrefetchSpan(this, static_cast<size_t>(reinterpret_cast<const char*>(&transform_.parent_) -
                                               reinterpret_cast<const char*>(this)));
    }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class Scheduler;
    // The name is moved in, or copied straight into place (a copy's).
    GameObject(Scene& scene, std::string&& name);
    GameObject(Scene& scene, const std::string& name);
    Component& AttachComponent(ComponentPtr component, Component::Cloner cloner, bool updates,
                               bool endsPlainly);
    // Room for a component in the scene's memory.
    void* AllocateComponent(size_t size, size_t align);
    // A T made in the scene's memory (given back if its constructor throws).
    template <class T, class... Args>
    T* MakeComponent(Args&&... args);
    // Marks it destroyed, for the references too.
    void EndLife() {
        alive_ = false;
        if (life_) life_->alive = false;
    }
    void MakeLife() const;
};

template <class T>
Ref<T>::Ref(T* object) : RefBase(object, object ? object->life() : nullptr) {}

template <class T, class... Args>
T* GameObject::MakeComponent(Args&&... args) {
    static_assert(alignof(T) <= 64, "a component is aligned to at most 64 bytes");
    void* memory = AllocateComponent(sizeof(T), alignof(T));
    try {
        return new (memory) T(std::forward<Args>(args)...);
    } catch (...) {
        SceneMemory::Release(memory);
        throw;
    }
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    ComponentPtr component(MakeComponent<T>(std::forward<Args>(args)...));
    Component::Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
        cloner = [](const Component& c, GameObject& to) -> Component* {
            return to.MakeComponent<T>(static_cast<const T&>(c));
        };
    }
    return static_cast<T&>(
        AttachComponent(std::move(component), cloner, kHasUpdate<T>, EndsPlainly<T>));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->alive()) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : transform_.children()) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_ && !template_) return out;
    for (const auto& c : components_) {
        if (c->alive()) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    for (GameObject* child : transform_.children()) {
        auto sub = child->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

}  // namespace hex
