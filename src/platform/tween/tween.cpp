#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hex {
namespace {
// Float frame times rarely add up exactly: a 0.2 s tween at 30 frames per
// second must end on its sixth frame, not its seventh (the same tolerance as
// the sequence waits).
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// ---- Tween (the handle) ----

TweenCore* Tween::Core() const {
    return owner_ ? owner_->Lookup(id_) : nullptr;
}

bool Tween::IsActive() const {
    return Core() != nullptr;
}

Tween Tween::SetEase(Ease ease) const {
    if (TweenCore* t = Core()) t->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (TweenCore* t = Core()) t->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (TweenCore* t = Core()) {
        t->loops = loops < 0 ? -1 : std::max(loops, 1);
        t->loopType = type;
    }
    return *this;
}

Tween Tween::SetSpeedBased(bool speedBased) const {
    if (TweenCore* t = Core()) t->speedBased = speedBased;
    return *this;
}

Tween Tween::SetTarget(GameObject& target) const {
    if (TweenCore* t = Core()) t->target = Ref<GameObject>(&target);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
    if (TweenCore* t = Core()) t->onUpdate = std::move(fn);
    return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
    if (TweenCore* t = Core()) t->onComplete = std::move(fn);
    return *this;
}

void Tween::Kill() const {
    if (TweenCore* t = Core()) t->finished = true;
}

// ---- Tweens ----

Tweens::Tweens(Engine& engine) : engine_(engine) {
    hookId_ = engine_.AddHook(Phase::Tweens, [this] { Step(engine_.time().deltaTime); });
}

Tweens::~Tweens() {
    engine_.RemoveHook(hookId_);
}

Tween Tweens::Add(std::unique_ptr<TweenCore> core, float duration) {
    core->id = nextId_++;
    core->duration = std::max(duration, 0.0f);
    core->ease = defaultEase_;
    core->bornFrame = engine_.time().frameCount;
    const uint64_t id = core->id;
    records_.push_back(std::move(core));
    return Tween(this, id);
}

Tween Tweens::AddFor(GameObject& target, std::unique_ptr<TweenCore> core, float duration) {
    core->target = Ref<GameObject>(&target);
    return Add(std::move(core), duration);
}

TweenCore* Tweens::Lookup(uint64_t id) const {
    auto it = std::lower_bound(
        records_.begin(), records_.end(), id,
        [](const std::unique_ptr<TweenCore>& r, uint64_t key) { return r->id < key; });
    if (it == records_.end() || (*it)->id != id || (*it)->finished) return nullptr;
    return it->get();
}

void Tweens::Kill(const Tween& tween) {
    if (tween.owner_ == this) tween.Kill();
}

int Tweens::KillTweens(const GameObject& target) {
    int killed = 0;
    for (auto& r : records_) {
        if (!r->finished && r->target.raw() == &target) {
            r->finished = true;
            ++killed;
        }
    }
    return killed;
}

bool Tweens::IsTweening(const GameObject& target) const {
    return std::any_of(records_.begin(), records_.end(), [&target](const auto& r) {
        return !r->finished && r->target.raw() == &target && target.alive();
    });
}

size_t Tweens::activeCount() const {
    return static_cast<size_t>(std::count_if(records_.begin(), records_.end(),
                                             [](const auto& r) { return !r->finished; }));
}

void Tweens::Step(float deltaTime) {
    if (stepping_) return;  // a callback cannot step the tweens inside their own step
    stepping_ = true;
    // Tweens added by callbacks during this step wait for the next frame.
    const size_t count = records_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore* t = records_[i].get();
        if (!t->finished) Advance(*t, deltaTime);
    }
    stepping_ = false;
    std::erase_if(records_, [](const std::unique_ptr<TweenCore>& r) { return r->finished; });
}

void Tweens::Advance(TweenCore& t, double dt) {
    if (t.target.raw() && !t.target) {
        t.finished = true;  // the target is gone: die quietly, never touching it
        return;
    }
    if (t.bornFrame == engine_.time().frameCount) {
        // Created earlier in this frame: none of its time has passed yet, so its
        // clock starts with the next frame's step.
        t.bornFrame = -1;
        return;
    }
    t.bornFrame = -1;
    if (!t.started) {
        t.delayElapsed += dt;
        if (t.delayElapsed + kTimeEpsilon < t.delay) return;
        dt = std::max(t.delayElapsed - t.delay, 0.0);
        t.started = true;
        t.Begin();
        if (t.speedBased) {
            t.cycleDuration = t.duration > 0.0f ? t.Distance() / t.duration : 0.0;
        } else {
            t.cycleDuration = t.duration;
        }
    }
    t.elapsed += dt;
    const double cycle = t.cycleDuration;
    const bool yoyo = t.loopType == LoopType::Yoyo;
    bool completes = false;
    float x = 1.0f;
    if (t.loops >= 0 && (cycle <= 0.0 || t.elapsed + kTimeEpsilon >= cycle * t.loops)) {
        completes = true;
        const bool lastBackwards = yoyo && (t.loops - 1) % 2 == 1;
        x = lastBackwards ? 0.0f : 1.0f;
    } else if (cycle > 0.0) {
        const double index = std::floor(t.elapsed / cycle);
        x = static_cast<float>((t.elapsed - index * cycle) / cycle);
        if (yoyo && std::fmod(index, 2.0) == 1.0) x = 1.0f - x;
    }
    t.Apply(x);
    if (t.onUpdate) {
        // Moved out while it runs: the callback may replace itself through its handle.
        std::function<void()> fn = std::move(t.onUpdate);
        fn();
        if (!t.onUpdate) t.onUpdate = std::move(fn);
    }
    if (!completes || t.finished) return;  // killed inside its own per-step call
    t.finished = true;
    if (t.onComplete) {
        std::function<void()> fn = std::move(t.onComplete);
        fn();
    }
}

}  // namespace hex
