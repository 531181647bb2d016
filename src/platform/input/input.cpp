/*
 * Turns queued pointer reports into one steady state per frame. The Feed functions only append to
 * pending_; BeginFrame, run by the pointer-phase hook, clears the one-frame flags and hands the
 * events to Apply in order until one has to wait. Apply keeps the primary pointer's position and
 * its down, up and held flags, and lists the held pointers in pointers_.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace hex {

Input::Input(Engine& engine) : engine_(engine) {
    hook_ = engine_.AddHook(Phase::Pointer, [this] { BeginFrame(); });
}

Input::~Input() {
    engine_.RemoveHook(hook_);
}

void Input::FeedPointerDown(glm::vec2 position, int pointerId) {
    pending_.push_back({EventKind::Down, pointerId, position});
}

void Input::FeedPointerMove(glm::vec2 position, int pointerId) {
    pending_.push_back({EventKind::Move, pointerId, position});
}

void Input::FeedPointerUp(glm::vec2 position, int pointerId) {
    pending_.push_back({EventKind::Up, pointerId, position});
}

void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Write("Input: screen size " + std::to_string(width) + " x " + std::to_string(height) +
                   " ignored; both sides must be at least one pixel");
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

// With a screen height of 1920, a window y of 100 becomes 1820.
glm::vec2 Input::ScreenFromWindow(float x, float y) const {
    return {x, static_cast<float>(screenHeight_) - y};
}

void Input::BeginFrame() {
    const int64_t frame = engine_.time().frameCount;
    if (frame == appliedFrame_) return;
    appliedFrame_ = frame;
    down_ = false;
    up_ = false;
    if (!multiTouchEnabled) {
        // Switching multi-touch off forgets the fingers that are not the primary one.
        std::erase_if(pointers_,
                      [this](const Pointer& p) { return !hasPrimary_ || p.id != primary_; });
    }
    bool transitionSeen = false;
    size_t applied = 0;
    while (applied < pending_.size() && Apply(pending_[applied], transitionSeen)) ++applied;
    // Events behind a waiting one, moves included, stay queued in their order. Down, up, down
    // between two frames shows as a press, a release and a press over three frames.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(applied));
}

bool Input::Apply(const Event& event, bool& transitionSeen) {
    Pointer* tracked = Tracked(event.id);
    const bool isPrimary = hasPrimary_ && event.id == primary_;
    switch (event.kind) {
        case EventKind::Down:
            if (tracked) return true;  // a repeated down of a held pointer
            if (!hasPrimary_) {
                // Refused before any state changes, so the same event can be applied whole in the
                // next frame.
                if (transitionSeen) return false;
                transitionSeen = true;
                hasPrimary_ = true;
                primary_ = event.id;
                down_ = true;
                held_ = true;
                position_ = event.position;
                pointers_.push_back({event.id, event.position});
            } else if (multiTouchEnabled) {
                pointers_.push_back({event.id, event.position});
            }
            return true;
        case EventKind::Move:
            if (tracked) tracked->position = event.position;
            // A mouse that hovers with nothing held still moves the pointer.
            if (isPrimary || (!hasPrimary_ && event.id == kMouse)) position_ = event.position;
            return true;
        // Releasing another finger only takes it off the list. When the primary goes up, fingers
        // still held are not promoted; the next new pointer down becomes the primary.
        case EventKind::Up:
            if (isPrimary) {
                if (transitionSeen) return false;
                transitionSeen = true;
                hasPrimary_ = false;
                up_ = true;
                held_ = false;
                position_ = event.position;
            }
            Untrack(event.id);
            return true;
    }
    return true;
}

// The result points into pointers_, so it must not be used after an entry is added or removed.
Input::Pointer* Input::Tracked(int id) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [id](const Pointer& p) { return p.id == id; });
    return it == pointers_.end() ? nullptr : &*it;
}

void Input::Untrack(int id) {
    std::erase_if(pointers_, [id](const Pointer& p) { return p.id == id; });
}

}  // namespace hex
