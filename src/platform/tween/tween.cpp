#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/prefetch.h"

namespace hex {
namespace {
// Float frame times rarely add up exactly: a 0.2 s tween at 30 frames per
// second must end on its sixth frame, not its seventh (the same tolerance as
// the sequence waits).
constexpr double kTimeEpsilon = 1e-6;
// How many tweens ahead of the one stepped the memory of a tween is asked for.
constexpr size_t kLookAhead = 16;
}  // namespace

// ---- Tween (the handle) ----

bool Tween::IsActive() const {
    return owner_ && owner_->Find(id_) != nullptr;
}

Tween Tween::SetEase(Ease ease) const {
    if (Tweens::Record* r = owner_ ? owner_->Find(id_) : nullptr) r->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (Tweens::Record* r = owner_ ? owner_->Find(id_) : nullptr)
        r->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (Tweens::Record* r = owner_ ? owner_->Find(id_) : nullptr) {
        r->loops = loops < 0 ? -1 : std::max(loops, 1);
        r->loopType = type;
    }
    return *this;
}

Tween Tween::SetSpeedBased(bool speedBased) const {
    if (Tweens::Record* r = owner_ ? owner_->Find(id_) : nullptr) r->speedBased = speedBased;
    return *this;
}

Tween Tween::SetTarget(GameObject& target) const {
    if (Tweens::Record* r = owner_ ? owner_->Find(id_) : nullptr)
        r->target = Ref<GameObject>(&target);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
    if (Tweens::Record* r = owner_ ? owner_->Find(id_) : nullptr)
        r->EnsureCallbacks().onUpdate = std::move(fn);
    return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
    if (Tweens::Record* r = owner_ ? owner_->Find(id_) : nullptr)
        r->EnsureCallbacks().onComplete = std::move(fn);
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

Tweens::Callbacks& Tweens::Record::EnsureCallbacks() {
    if (!callbacks) callbacks = std::make_unique<Callbacks>();
    return *callbacks;
}

Tween Tweens::Add(std::unique_ptr<TweenCore> core, float duration) {
    Record& r = records_.emplace_back();
    r.id = nextId_++;
    r.core = std::move(core);
    r.duration = std::max(duration, 0.0f);
    r.ease = defaultEase_;
    r.bornFrame = engine_.time().frameCount;
    return Tween(this, r.id);
}

Tween Tweens::AddFor(GameObject& target, std::unique_ptr<TweenCore> core, float duration) {
    Tween tween = Add(std::move(core), duration);
    records_.back().target = Ref<GameObject>(&target);
    return tween;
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
        if (!r.finished && r.target.raw() == &target) {
            Finish(r);
            ++killed;
        }
    }
    return killed;
}

bool Tweens::IsTweening(const GameObject& target) const {
    return std::any_of(records_.begin(), records_.end(), [&target](const Record& r) {
        return !r.finished && r.target.raw() == &target && target.alive();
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
        if (i + kLookAhead < count) PrefetchTween(records_[i + kLookAhead]);
        if (i + kLookAhead / 2 < count) PrefetchChildren(records_[i + kLookAhead / 2], false);
        if (i + kLookAhead / 4 < count) PrefetchChildren(records_[i + kLookAhead / 4], true);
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

void Tweens::PrefetchTween(const Record& record) {
    // What its step reads: the value it drives (the transforms' fit in 48
    // bytes), its target's liveness and the target's transform, which most
    // tweens set.
    PrefetchSpan(record.core.get(), 48);
    if (const GameObject* target = static_cast<const GameObject*>(record.target.raw())) {
        Prefetch(record.target.life().get());
        target->transform().PrefetchLocal();
    }
}

void Tweens::PrefetchChildren(const Record& record, bool transforms) {
    // Moving a transform marks its children: first the parent's list of them,
    // then (once that has arrived) what marking each reads. Only a live target
    // is read: a destroyed one's memory may be gone.
    if (record.finished) return;
    const GameObject* target = record.target.if_alive();
    if (!target) return;
    const auto& children = target->transform().children();
    if (!transforms) {
        Prefetch(children.data());
        return;
    }
    for (const GameObject* child : children) child->PrefetchMark();
}

void Tweens::Advance(size_t at, double dt) {
    // The record is found by index again after every call out: the setter and
    // the callbacks may add tweens, and the list may move.
    Record* r = &records_[at];
    if (r->target.raw() && !r->target) {
        Finish(*r);  // the target is gone: die quietly, never touching it
        return;
    }
    if (r->bornFrame == engine_.time().frameCount) {
        // Created earlier in this frame: none of its time has passed yet, so its
        // clock starts with the next frame's step.
        r->bornFrame = -1;
        return;
    }
    r->bornFrame = -1;
    TweenCore& core = *r->core;  // heap-held: stays put while the list moves
    if (!r->started) {
        r->delayElapsed += dt;
        if (r->delayElapsed + kTimeEpsilon < r->delay) return;
        dt = std::max(r->delayElapsed - r->delay, 0.0);
        r->started = true;
        core.Begin();
        r = &records_[at];
        if (r->speedBased) {
            r->cycleDuration = r->duration > 0.0f ? core.Distance() / r->duration : 0.0;
        } else {
            r->cycleDuration = r->duration;
        }
    }
    r->elapsed += dt;
    const double cycle = r->cycleDuration;
    const double elapsed = r->elapsed;
    const int loops = r->loops;
    const bool yoyo = r->loopType == LoopType::Yoyo;
    bool completes = false;
    float x = 1.0f;
    if (loops >= 0 && (cycle <= 0.0 || elapsed + kTimeEpsilon >= cycle * loops)) {
        completes = true;
        const bool lastBackwards = yoyo && (loops - 1) % 2 == 1;
        x = lastBackwards ? 0.0f : 1.0f;
    } else if (cycle > 0.0) {
        const double index = std::floor(elapsed / cycle);
        x = static_cast<float>((elapsed - index * cycle) / cycle);
        if (yoyo && IsOddCycle(index)) x = 1.0f - x;
    }
    core.Apply(x, r->ease);
    // The callbacks live apart from the list, so they stay put while it moves
    // (a setter may have given the tween its first ones).
    Callbacks* callbacks = records_[at].callbacks.get();
    if (callbacks && callbacks->onUpdate) {
        // Moved out while it runs: the callback may replace itself through its handle.
        std::function<void()> fn = std::move(callbacks->onUpdate);
        fn();
        if (!callbacks->onUpdate) callbacks->onUpdate = std::move(fn);
    }
    if (!completes || records_[at].finished) return;  // killed inside its own per-step call
    Finish(records_[at]);
    if (callbacks && callbacks->onComplete) {
        std::function<void()> fn = std::move(callbacks->onComplete);
        fn();
    }
}

}  // namespace hex
