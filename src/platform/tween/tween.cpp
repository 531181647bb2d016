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
    if (!owner_) return;
    if (Tweens::Record* r = owner_->Find(id_)) owner_->Finish(*r);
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
    records_.push_back(Record{id, false, std::move(core)});
    return Tween(this, id);
}

Tween Tweens::AddFor(GameObject& target, std::unique_ptr<TweenCore> core, float duration) {
    core->target = Ref<GameObject>(&target);
    return Add(std::move(core), duration);
}

const Tweens::Record* Tweens::Find(uint64_t id) const {
    auto it = std::lower_bound(records_.begin(), records_.end(), id,
                               [](const Record& r, uint64_t key) { return r.id < key; });
    if (it == records_.end() || it->id != id || it->finished) return nullptr;
    return &*it;
}

Tweens::Record* Tweens::Find(uint64_t id) {
    return const_cast<Record*>(std::as_const(*this).Find(id));
}

TweenCore* Tweens::Lookup(uint64_t id) const {
    const Record* r = Find(id);
    return r ? r->core.get() : nullptr;
}

void Tweens::Finish(Record& record) {
    if (record.finished) return;
    record.finished = true;
    ++finishedCount_;
}

void Tweens::Kill(const Tween& tween) {
    if (tween.owner_ == this) tween.Kill();
}

int Tweens::KillTweens(const GameObject& target) {
    int killed = 0;
    for (Record& r : records_) {
        if (!r.finished && r.core->target.raw() == &target) {
            Finish(r);
            ++killed;
        }
    }
    return killed;
}

bool Tweens::IsTweening(const GameObject& target) const {
    return std::any_of(records_.begin(), records_.end(), [&target](const Record& r) {
        return !r.finished && r.core->target.raw() == &target && target.alive();
    });
}

size_t Tweens::activeCount() const {
    return records_.size() - finishedCount_;
}

void Tweens::Step(float deltaTime) {
    if (stepping_) return;  // a callback cannot step the tweens inside their own step
    stepping_ = true;
    // Tweens added by callbacks during this step wait for the next frame.
    const size_t count = records_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!records_[i].finished) Advance(i, deltaTime);
    }
    stepping_ = false;
    // Ended tweens leave once they are a quarter of the list, so no frame pays
    // a pass over every tween for the few that ended in it.
    if (finishedCount_ > 0 && finishedCount_ * 4 >= records_.size()) {
        std::erase_if(records_, [](const Record& r) { return r.finished; });
        finishedCount_ = 0;
    }
}

void Tweens::Advance(size_t at, double dt) {
    // The record is found by index again after every callback: callbacks may add
    // tweens, and the list may move.
    TweenCore& t = *records_[at].core;
    if (t.target.raw() && !t.target) {
        Finish(records_[at]);  // the target is gone: die quietly, never touching it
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
    // The tween itself stays where it is (it is heap-held); its record may have moved.
    if (!completes || records_[at].finished) return;  // killed inside its own per-step call
    Finish(records_[at]);
    if (t.onComplete) {
        std::function<void()> fn = std::move(t.onComplete);
        fn();
    }
}

}  // namespace hex
