#pragma once
// The engine: the scene, time, the sequence scheduler, the random generator and
// the installed services, advanced one frame at a time.
//
// Frame order (Step):
//   1. time advances (scaled and real delta, frame number);
//   2. physics: fixed steps accumulated from scaled time, each with its trigger calls;
//   3. pointer events (UI elements, then colliders);
//   4. first-frame calls (Start) of components created before this frame;
//   5. per-frame calls (Update);
//   6. sequences that are due;
//   7. scheduled calls that are due;
//   8. tweens, in creation order;
//   9. late services (camera-following things, audio mixing bookkeeping);
//  10. end of frame: destroyed objects leave the lists, the store commits, and a
//      requested scene load is carried out.
// Drawing happens after Step, outside the engine.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"

namespace hex {

// The points of the frame at which services run their work.
enum class Phase { FixedStep, Pointer, Tweens, Late, EndOfFrame, SceneUnloaded, Count };

// Base of the engine services (physics, input, store, audio and so on).
class Service {
public:
    virtual ~Service() = default;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The newest engine alive: what a component whose scene runs in no engine
    // reaches (Component::engine()), and what Camera::main looks in.
    static Engine& Current();
    static bool HasCurrent();

    Scene& scene() { return scene_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }

    // Services, one per type. Installing a type again replaces the first one.
    //
    // How a service joins the frame, the one way: a service with work at a
    // point of the frame takes its engine as its constructor's first argument,
    // adds its hooks there (AddHook) and removes them in its destructor; it is
    // installed as Install<T>(engine, ...). Hooks of one phase run in the order
    // their services were installed, so InstallEngineServices fixes the order
    // once for the game; nothing installs a service on first use, and a
    // replaced service leaves the frame when it is destroyed.
    template <class T, class... Args>
    T& Install(Args&&... args) {
        auto service = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *service;
        const size_t slot = ServiceSlot<T>();
        if (services_.size() <= slot) services_.resize(slot + 1);
        if (!services_[slot]) installOrder_.push_back(slot);
        services_[slot] = std::move(service);
        return ref;
    }
    // Looked up on every frame by many callers, so a service type's place is a
    // number fixed the first time the type is used, not a search.
    template <class T>
    T* Find() const {
        const size_t slot = ServiceSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot].get()) : nullptr;
    }
    template <class T>
    T& Get() const {
        T* t = Find<T>();
        if (!t) MissingService(typeid(T).name());
        return *t;
    }

    // Work a service does at a point of the frame (see Install); hooks of one
    // phase run in the order they were added. Returns an id for RemoveHook.
    int AddHook(Phase phase, std::function<void()> hook);
    void RemoveHook(int id);

    // Scenes by name: a builder creates every object of the scene.
    void RegisterScene(const std::string& name, std::function<void(Scene&)> builder);
    // Unloads the current scene and builds the named one now (start of the app).
    void LoadScene(const std::string& name);
    // Loads the named scene at the end of this frame.
    void RequestSceneLoad(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    int sceneLoads() const { return sceneLoads_; }

    // Runs one frame of `realDelta` real seconds.
    void Step(double realDelta);

    // Destroys an object after `delay` seconds of scaled time.
    void DestroyAfter(GameObject& object, double delay);

private:
    [[noreturn]] static void MissingService(const char* name);
    static size_t NextServiceSlot();
    template <class T>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }
    void RunHooks(Phase phase);

    Time time_;
    Scene scene_;
    Scheduler scheduler_;
    Random random_;
    double physicsAccumulator_ = 0.0;
    std::vector<std::unique_ptr<Service>> services_;  // by ServiceSlot
    std::vector<size_t> installOrder_;
    struct Hook {
        int id;
        Phase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    std::map<std::string, std::function<void(Scene&)>> sceneBuilders_;
    std::string activeScene_;
    std::string pendingScene_;
    int sceneLoads_ = 0;
    Engine* previous_ = nullptr;
};

}  // namespace hex
