#pragma once
// The real window: an SDL window with an OpenGL 3.3 core context, its event
// pump, and the routing of the mouse and the first finger to the Input
// service as the primary pointer, in pixels of the letterboxed canvas.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/backends/sdl/sdl_canvas_fit.h"

struct SDL_Window;
union SDL_Event;

namespace hex {

class Input;

// How the window opens.
struct WindowOptions {
    int width = 540;  // window points
    int height = 960;
    bool fitDisplay = false;  // instead of width x height: 9:16, as large as fits the display (see
                              // FirstWindowPlace)
    bool fullscreen = false;  // the desktop's full screen
    int display = 0;          // the display it opens on (one that does not exist: the first)
    std::string title = "hexland";
};

// Reads a size given as "WxH" (for example "720x1280"); false, leaving the
// outputs alone, for anything else or a side below 64 or above 16384.
bool ParseWindowSize(std::string_view text, int* width, int* height);

// A rectangle of the desktop, in window points.
struct DesktopRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const DesktopRect&) const = default;
};

// Where a new window goes in the `usable` area of its display (the desktop
// without panels and docks). With `fit`, it is 9:16 and as large as fits in
// 90 % of the area's height and width; otherwise it is `width` x `height`.
// Either way it is centred, and never placed above or left of the area, so
// its title bar stays within reach.
DesktopRect FirstWindowPlace(const DesktopRect& usable, bool fit, int width, int height);

// What the window tells the app.
enum class WindowEventKind {
    Quit,              // the window was closed or the program asked to quit
    Resized,           // the drawable size changed (see width, height)
    FocusLost,         // the player went elsewhere: a good moment to pause and save
    FocusGained,       // the player came back
    Hidden,            // minimised or hidden: nothing of it can be seen
    Shown,             // back on the screen after Hidden
    Screenshot,        // F12
    Back,              // Escape, or a phone's back key
    ToggleFullscreen,  // F11, or Alt+Enter
};

// One event for the app.
struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Quit;
    int width = 0;  // drawable pixels, for Resized
    int height = 0;
};

// The game's one window and its OpenGL context.
class SdlWindow {
public:
    // The pointer id the first finger gets in Input (the mouse keeps Input::kMouse).
    static constexpr int kFingerPointer = 0;

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window and makes its OpenGL context current (vsync off: the
    // app caps the frame rate). False with a one-line reason when there is no
    // display or no OpenGL 3.3. Without a display SDL would quietly fall back
    // to drawing offscreen; that is refused unless SDL_VIDEODRIVER asks for it.
    bool Open(const WindowOptions& options, std::string* error);
    // Closes the window and its context (also done by the destructor).
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // The Input service that receives the pointer and the canvas size (null: none).
    void SetInput(Input* input);

    // Handles every pending event: pointer reports go to Input, the rest is
    // returned for the app, in order. After the focus went elsewhere, a click
    // in the window (which only brings the game back, and asks for the focus
    // again) or the pointer entering it is reported as FocusGained, since with
    // no window manager a click gives no focus; come back by the pointer
    // alone, the game is away again when the pointer leaves. A held pointer whose release cannot
    // arrive (the window lost focus or was minimised, or the button came up
    // outside it unseen) is released where it was last seen, so nothing stays
    // held. A drawable size that changed without a size event (a move to a
    // display of another scale) is reported as Resized all the same.
    std::vector<WindowEvent> PollEvents();
    // Shows the frame drawn since the last call.
    void SwapBuffers();
    // Resizes the window (window points); a Resized event follows.
    void SetSize(int width, int height);
    // Fills the desktop's screen, or goes back to the window it was; a Resized
    // event follows. False with one log line when the display refuses. With no
    // window manager to ask (a bare X server), the window covers the display
    // itself.
    bool SetFullscreen(bool fullscreen);
    bool fullscreen() const;

    // The display the window is on (0 when it cannot be told).
    int displayIndex() const;

    // Window size in points, drawable size in pixels (larger on high-DPI screens).
    glm::ivec2 windowSize() const { return windowSize_; }
    glm::ivec2 drawableSize() const { return drawableSize_; }
    // The letterboxed canvas in drawable pixels.
    const CanvasFit& canvas() const { return canvas_; }
    // A window point as a canvas pixel (origin bottom left).
    glm::vec2 ToCanvas(glm::vec2 windowPoint) const;

    SDL_Window* handle() const { return window_; }

private:
    void HandleEvent(const SDL_Event& event, std::vector<WindowEvent>* out);
    void RefreshSizes();
    void PointerDown(glm::vec2 windowPoint, int id);
    void PointerMove(glm::vec2 windowPoint, int id);
    void PointerUp(glm::vec2 windowPoint, int id);
    void ReleaseHeld();
    void SetIcon();
    void ReportResize(std::vector<WindowEvent>* out);
    bool SetOwnFullscreen(bool fullscreen);
    void Return(std::vector<WindowEvent>* out, bool byPointer);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    Input* input_ = nullptr;
    glm::ivec2 windowSize_{0};
    glm::ivec2 drawableSize_{0};
    glm::ivec2 reportedDrawable_{0};  // the drawable size the app was last told of
    glm::ivec2 windowedSize_{0};      // the window's size before it went full screen
    glm::ivec2 windowedPlace_{0};     // and its position, where the window covers the screen itself
    bool ownFullscreen_ = false;      // covering the display without a window manager
    bool away_ = false;               // the player went elsewhere (focus lost)
    bool backByPointer_ = false;      // came back when the pointer entered, not with the focus
    CanvasFit canvas_;
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    long long finger_ = 0;       // SDL's id of the finger that acts as the pointer
    glm::vec2 lastMouse_{0.0f};  // window points where each pointer was last seen
    glm::vec2 lastFinger_{0.0f};
};

}  // namespace hex
