#pragma once
// The primary pointer: where it is on the screen, whether it is held, and
// whether it went down or up in this frame.
//
// Back ends (the SDL window, the headless automation runner, tests) report
// mouse and touch events between frames through the Feed functions. The events
// are applied at the start of the next frame's pointer phase, and each frame
// shows at most one press or release: a press and a release reported between
// the same two frames give one frame with the press and the next with the
// release, so that code that polls the flags every frame never misses a tap.
//
// Screen pixels have their origin at the bottom left, x to the right, y up.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/engine.h"

namespace hex {

// The engine service that holds the pointer state of the frame.
class Input : public Service {
public:
    // The pointer id of the mouse (its primary button); fingers use their own ids.
    static constexpr int kMouse = -1;

    // One pointer that is held down now.
    struct Pointer {
        int id = kMouse;
        glm::vec2 position{0.0f};
    };

    // Adds the pointer-phase hook: engine.Install<Input>(engine).
    explicit Input(Engine& engine);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Off: only the first pointer down acts; every other one is ignored, its
    // release included, until the first is released. On: the others are listed
    // in pointers() too, but the primary pointer is still the first one.
    bool multiTouchEnabled = true;

    // Back-end reports, in screen pixels (origin bottom left).
    void FeedPointerDown(glm::vec2 position, int pointerId = kMouse);
    void FeedPointerMove(glm::vec2 position, int pointerId = kMouse);
    void FeedPointerUp(glm::vec2 position, int pointerId = kMouse);
    // The drawable size in pixels; cameras take their aspect from it.
    void SetScreenSize(int width, int height);
    // A window position (origin top left, y down) as a screen point.
    glm::vec2 ScreenFromWindow(float x, float y) const;

    // The primary pointer went down in this frame.
    bool GetPointerDown() const { return down_; }
    // The primary pointer went up in this frame.
    bool GetPointerUp() const { return up_; }
    // The primary pointer is held (from its down frame to the frame before its up).
    bool GetPointer() const { return held_; }
    // The primary pointer's position; after a release, where it was released
    // (a mouse keeps following its moves).
    glm::vec2 pointerPosition() const { return position_; }
    // Every pointer held now, in the order they went down.
    const std::vector<Pointer>& pointers() const { return pointers_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // Applies the events reported before this frame. The input's own pointer
    // hook calls it; other pointer-phase hooks call it first too, so they see
    // this frame's state whatever order the hooks were added in. Runs once per
    // frame: later calls in the same frame do nothing.
    void BeginFrame();

private:
    enum class EventKind { Down, Move, Up };
    struct Event {
        EventKind kind;
        int id;
        glm::vec2 position;
    };

    // Applies one event; false when it must wait for the next frame.
    bool Apply(const Event& event, bool& transitionSeen);
    Pointer* Tracked(int id);
    void Untrack(int id);

    Engine& engine_;
    int hook_ = 0;
    std::vector<Event> pending_;
    std::vector<Pointer> pointers_;
    int64_t appliedFrame_ = -1;
    bool hasPrimary_ = false;
    int primary_ = kMouse;
    bool down_ = false;
    bool up_ = false;
    bool held_ = false;
    glm::vec2 position_{0.0f};
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
};

}  // namespace hex
