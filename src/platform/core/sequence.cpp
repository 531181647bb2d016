#include "platform/core/sequence.h"

#include <algorithm>

#include "platform/core/object.h"

namespace hex {
namespace {
// Float seconds of a frame rarely add up exactly; a wait of 0.1 s at 30 frames
// per second must end after three frames, not four.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Arm(Running& r) {
    r.wait = r.handle.promise().wait;
    r.startFrame = time_.frameCount;
    r.start = r.wait.kind == WaitRequest::Kind::Real ? time_.unscaledTime : time_.time;
}

void Scheduler::Start(Component& owner, Sequence sequence) {
    if (sequence.done()) return;  // ran to its end without waiting
    Running r;
    r.owner = Ref<Component>(&owner);
    r.handle = sequence.release();
    Arm(r);
    running_.push_back(std::move(r));
    if (GameObject* object = owner.gameObject_) {
        if (object->runningSequences_ != GameObject::kSequencesUncounted)
            ++object->runningSequences_;
    }
}

void Scheduler::Free(Running& r) {
    r.handle.destroy();
    r.handle = {};
    // An owner released with its scene is counted no more.
    const Component* owner = r.owner.even_if_destroyed();
    if (GameObject* object = owner ? owner->gameObject_ : nullptr) {
        if (object->runningSequences_ != GameObject::kSequencesUncounted)
            --object->runningSequences_;
    }
}

bool Scheduler::Due(const Running& r) const {
    if (time_.frameCount <= r.startFrame) return false;
    switch (r.wait.kind) {
        case WaitRequest::Kind::None:
        case WaitRequest::Kind::Frame:
            return true;
        case WaitRequest::Kind::Scaled:
            return time_.time - r.start + kTimeEpsilon >= r.wait.seconds;
        case WaitRequest::Kind::Real:
            return time_.unscaledTime - r.start + kTimeEpsilon >= r.wait.seconds;
    }
    return true;
}

bool Scheduler::OwnerRuns(const Running& r) const {
    const Component* c = r.owner.if_alive();
    return c && c->gameObject().activeInHierarchy();
}

void Scheduler::RunSequences() {
    const size_t count = running_.size();  // sequences started now wait for their due frame
    for (size_t i = 0; i < count; ++i) {
        if (running_[i].finished) continue;
        if (!OwnerRuns(running_[i])) {
            running_[i].finished = true;
            continue;
        }
        if (!Due(running_[i])) continue;
        Sequence::Handle h = running_[i].handle;
        resuming_ = h;
        h.resume();  // may start or stop sequences: no reference into running_ is held
        resuming_ = {};
        if (h.done()) {
            running_[i].finished = true;
        } else if (!running_[i].finished) {
            Arm(running_[i]);
        }
    }
    for (Running& r : running_) {
        if (r.finished && r.handle) Free(r);
    }
    std::erase_if(running_, [](const Running& r) { return !r.handle; });
}

void Scheduler::StopSequences(const Component& owner) {
    if (running_.empty()) return;
    // The usual case when a level's objects go: none of theirs runs.
    if (owner.gameObject_ && owner.gameObject_->runningSequences_ == 0) return;
    for (Running& r : running_) {
        if (r.owner.raw() == &owner) r.finished = true;
    }
    // Free the frames now, except the one being resumed (it is freed when it yields).
    for (Running& r : running_) {
        if (r.finished && r.handle && r.handle != resuming_) Free(r);
    }
}

void Scheduler::Clear() {
    for (Running& r : running_) {
        if (r.handle) Free(r);
    }
    running_.clear();
    scheduled_.clear();
}

size_t Scheduler::runningSequences() const {
    return static_cast<size_t>(
        std::count_if(running_.begin(), running_.end(),
                      [](const Running& r) { return !r.finished && r.handle; }));
}

void Scheduler::Invoke(Component& owner, std::string name, double delay, std::function<void()> fn) {
    InvokeFor(&owner, owner.life(), std::move(name), delay, std::move(fn));
}

void Scheduler::InvokeFor(const void* key, std::shared_ptr<ObjectLife> life, std::string name,
                          double delay, std::function<void()> fn) {
    Scheduled s;
    s.key = key;
    s.life = std::move(life);
    s.name = std::move(name);
    s.due = time_.time + delay;
    s.frame = time_.frameCount;
    s.fn = std::move(fn);
    scheduled_.push_back(std::move(s));
}

bool Scheduler::IsInvoking(const Component& owner, const std::string& name) const {
    for (const Scheduled& s : scheduled_) {
        if (s.key == &owner && !s.cancelled && s.life && s.life->alive &&
            (name.empty() || s.name == name)) {
            return true;
        }
    }
    return false;
}

void Scheduler::CancelInvoke(const Component& owner, const std::string& name) {
    for (Scheduled& s : scheduled_) {
        if (s.key == &owner && (name.empty() || s.name == name)) s.cancelled = true;
    }
}

void Scheduler::RunInvokes() {
    const size_t count = scheduled_.size();
    for (size_t i = 0; i < count; ++i) {
        Scheduled& s = scheduled_[i];
        if (s.cancelled || !s.life || !s.life->alive) {
            s.cancelled = true;
            continue;
        }
        if (time_.frameCount <= s.frame || time_.time + kTimeEpsilon < s.due) continue;
        s.cancelled = true;  // is-scheduled turns false as the call runs
        std::function<void()> fn = std::move(s.fn);
        fn();  // may schedule more: `s` may be invalid from here on
    }
    std::erase_if(scheduled_, [](const Scheduled& s) { return s.cancelled; });
}

}  // namespace hex
