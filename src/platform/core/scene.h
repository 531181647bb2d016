#pragma once
// The scene: every object of the loaded scene, the templates it copies from, and
// the objects that survive scene loads.
//
// Memory of destroyed objects is kept until the scene is unloaded, so that no
// reference ever dangles; a destroyed object is out of the frame, the drawing
// and the physics at once.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene_memory.h"

namespace hex {

class Engine;

class Scene {
public:
    explicit Scene(Engine* engine = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine* engine() const { return engine_; }

    // A new active object, a root or the last child of `parent`. A child of a
    // template belongs to that template.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A new template root: inspectable and copyable, never in the frame, drawn or
    // touched by physics.
    GameObject& CreateTemplate(std::string name);

    // A deep copy of `original` (a template or a live object). References that
    // point into the original's own tree point into the copy. With a parent the
    // copy keeps the original's local placement under it.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    // A deep copy placed at a world position and rotation.
    GameObject& Instantiate(const GameObject& original, const glm::vec3& position,
                            const glm::quat& rotation, Transform* parent = nullptr);

    // Destroys an object and its children at once: disable and destroy hooks run,
    // references test false. Destroying a destroyed object does nothing.
    void Destroy(GameObject* object);
    void Destroy(GameObject& object) { Destroy(&object); }
    // Destroys one component (its object stays).
    void DestroyComponent(Component& component);

    // Moves a root object (with its children) out of the scene's unload.
    void DontDestroyOnLoad(GameObject& object);

    // Live root objects in creation order.
    const std::vector<GameObject*>& roots() const;
    // The first live object with this name, depth first over the roots; null if none.
    GameObject* Find(const std::string& name) const;
    size_t liveObjectCount() const { return liveObjects_; }
    // Blocks of the scene's memory held now (for tests).
    size_t memoryBlockCount() const { return memory_.blockCount(); }
    // Grows whenever an object is placed under another parent (or made a root),
    // so that what depends on an object's ancestors knows when to look again.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    // Frame steps, called by the engine in the documented order.
    void RunStarts();
    void RunUpdates();
    void EndOfFrame();
    // Destroys every object that does not survive loads and releases its memory
    // (and, with everything, the persistent ones too).
    void Unload(bool everything = false);

    // Engine services that cache world placements are told of transform changes
    // of objects marked with GameObject::SetTransformWatched.
    void SetTransformListener(std::function<void(GameObject&)> listener) {
        transformListener_ = std::move(listener);
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;

    template <class Name>
    GameObject& NewObject(Name&& name);
    GameObject& CloneTree(const GameObject& original, Transform* parent, bool keepWorld,
                          const glm::vec3* position, const glm::quat* rotation);
    void Attach(GameObject& object, Transform* parent);
    void EnterScene(GameObject& object);
    // Enters a tree listed parents before children, its root first.
    void EnterInOrder(const std::vector<GameObject*>& order);
    void UpdateActive(GameObject& object, bool parentActive);
    void Activate(Component& c);
    void SyncInFrame(GameObject& object);
    void Deactivate(Component& c);
    void DestroyTree(GameObject& object);
    // A destroyed object whose destructor would only end its name, with no
    // record for references, is counted as released at the unload without
    // being read again (see SceneMemory::ReleaseLater), until something makes
    // its destructor's work needed after all (EndUnplainly).
    void EndPlainly(GameObject& object);
    void EndUnplainly(GameObject& object);
    void PrefetchCopiesFrom(const GameObject& root);
    void RemoveRootLater(GameObject* root);
    void CompactRoots() const;
    void MarkPersistent(GameObject& object);
    void NotifyTransform(GameObject& object) {
        if (transformListener_) transformListener_(object);
    }

    static void ReleaseObject(GameObject* object);

    // First, so that it goes last: the memory of every object and component.
    SceneMemory memory_;
    Engine* engine_;
    // The long lists come from ListMemory, see there.
    template <class T>
    using LongList = std::vector<T, ListAllocator<T>>;
    LongList<GameObject*> objects_;  // every object, for memory
    // Every object that was made to survive loads (some may have died since or
    // be listed twice), so that an unload finds them without reading the others.
    std::vector<GameObject*> persistentObjects_;
    mutable std::vector<GameObject*> roots_;
    mutable size_t deadRoots_ = 0;
    LongList<Component*> updaters_;
    size_t deadUpdaters_ = 0;  // per-frame components destroyed since the last pass
    LongList<Component*> pendingStart_;
    LongList<Component*> startBatch_;  // the room of the last batch that started
    size_t liveObjects_ = 0;
    size_t lastCopyBytes_ = 0;  // the last copy's memory, see GameObject::copyBytes_
    uint64_t hierarchyVersion_ = 0;
    // The memory that the destroys of a run of copies have asked for so far.
    const char* destroyAheadFrom_ = nullptr;
    const char* destroyAheadTo_ = nullptr;
    bool unloading_ = false;
    std::function<void(GameObject&)> transformListener_;
    // Lists reused by the walks over a tree (copying, entering, destroying), one
    // set per nesting level (a hook may copy or destroy more), so that a walk
    // costs no allocation.
    struct Lists {
        std::vector<GameObject*> order, stack;
        std::vector<std::pair<const GameObject*, GameObject*>> pairs, pairStack;
    };
    class ListsLease;
    std::deque<Lists> lists_;
    size_t listsDepth_ = 0;
};

}  // namespace hex
