#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/core/log.h"

namespace hex {
namespace {
Engine* gCurrent = nullptr;
// A frame never runs more physics steps than this, so a long stall cannot
// snowball into ever longer frames.
constexpr int kMaxPhysicsStepsPerFrame = 64;
}  // namespace

Engine::Engine() : scene_(this), scheduler_(time_), previous_(gCurrent) {
    gCurrent = this;
}

Engine::~Engine() {
    scene_.Unload(true);
    scheduler_.Clear();
    // Services go before the scene memory they may point into is gone, the
    // last installed first, so none outlives one it was given.
    for (auto it = installOrder_.rbegin(); it != installOrder_.rend(); ++it) services_[*it].reset();
    services_.clear();
    if (gCurrent == this) gCurrent = previous_;
}

Engine& Engine::Current() {
    if (!gCurrent) {
        std::fprintf(stderr, "hexland: no engine is running\n");
        std::abort();
    }
    return *gCurrent;
}

bool Engine::HasCurrent() {
    return gCurrent != nullptr;
}

size_t Engine::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Engine::MissingService(const char* name) {
    std::fprintf(stderr, "hexland: engine service %s is not installed\n", name);
    std::abort();
}

int Engine::AddHook(Phase phase, std::function<void()> hook) {
    const int id = nextHookId_++;
    hooks_.push_back(Hook{id, phase, std::move(hook)});
    return id;
}

void Engine::RemoveHook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(Phase phase) {
    // By index: a hook may add hooks (they run from the next frame on).
    const size_t count = hooks_.size();
    for (size_t i = 0; i < count && i < hooks_.size(); ++i) {
        if (hooks_[i].phase == phase) {
            auto fn = hooks_[i].fn;
            fn();
        }
    }
}

void Engine::RegisterScene(const std::string& name, std::function<void(Scene&)> builder) {
    sceneBuilders_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
    auto it = sceneBuilders_.find(name);
    if (it == sceneBuilders_.end()) {
        Log::Write("LoadScene: no scene named " + name);
        return;
    }
    scene_.Unload(false);
    RunHooks(Phase::SceneUnloaded);
    activeScene_ = name;
    ++sceneLoads_;
    it->second(scene_);
}

void Engine::RequestSceneLoad(const std::string& name) {
    pendingScene_ = name;
}

void Engine::Step(double realDelta) {
    // 1. Time.
    const float unscaled =
        static_cast<float>(std::min<double>(std::max(realDelta, 0.0), time_.maximumDeltaTime));
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaled;
    ++time_.frameCount;

    // 2. Physics in fixed steps of scaled time.
    physicsAccumulator_ += time_.deltaTime;
    int steps = 0;
    while (time_.fixedDeltaTime > 0.0f && physicsAccumulator_ + 1e-7 >= time_.fixedDeltaTime &&
           steps < kMaxPhysicsStepsPerFrame) {
        RunHooks(Phase::FixedStep);
        physicsAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
    }
    if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = 0.0;

    // 3 to 9.
    RunHooks(Phase::Pointer);
    scene_.RunStarts();
    scene_.RunUpdates();
    scheduler_.RunSequences();
    scheduler_.RunInvokes();
    RunHooks(Phase::Tweens);
    RunHooks(Phase::Late);

    // 10. End of frame.
    scene_.EndOfFrame();
    RunHooks(Phase::EndOfFrame);
    if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        LoadScene(name);
    }
}

void Engine::DestroyAfter(GameObject& object, double delay) {
    Ref<GameObject> target(&object);
    scheduler_.InvokeFor(&object, object.life(), "Destroy", delay, [this, target]() {
        if (target) scene_.Destroy(target.even_if_destroyed());
    });
}

}  // namespace hex
