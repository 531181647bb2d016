#pragma once
// The program a player starts: the window, the frame loop at the target frame
// rate, the renderer, screenshots, and a script or recording run in the window.

#include <chrono>
#include <cstdint>
#include <string>

#include "app/game_host.h"
#include "app/options.h"
#include "platform/backends/sdl/sdl_window.h"
#include "render/renderer.h"

namespace hex::app {

// When the next frame of the player's loop is due: every 1/rate seconds from
// the first, so sleeping late now and then does not slow the game down; after
// a stall of more than a frame the count starts again from then, rather than
// running frames back to back to catch up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // The time to wait until, for a frame that has just finished at `now`.
    Clock::time_point Next(Clock::time_point now, int framesPerSecond);

private:
    Clock::time_point due_{};
    bool started_ = false;
};

// One window, one game, one renderer.
class WindowGame {
public:
    // Opens the window, starts the game at the canvas's size and readies the
    // renderer; false with a one-line reason.
    bool Start(const Options& options, std::string* error);

    // Handles the window's events; false once the player quits. Losing focus
    // or being minimised saves at once and holds the game until it comes back.
    bool Pump();
    // Draws the current frame, unless there is nothing to see.
    void Draw();
    // One turn of the player's loop: events, a frame of `seconds` unless held, the picture.
    // False once the player quits.
    bool Tick(double seconds);
    // A fixed-step frame that is never held: scripts and screenshots repeat exactly.
    void FixedFrame();
    // The player's loop, capped at the engine's target frame rate, until quit.
    void Play();

    // The page or window went out of sight where no event loop runs to see it
    // (a browser tab hidden or left): saves at once and holds the game until
    // the window is shown again.
    void PageHidden();

    // The game is held: the window has no focus or cannot be seen.
    bool paused() const { return !focused_ || hidden_; }
    uint64_t seed() const { return seed_; }
    GameHost& host() { return host_; }
    SdlWindow& window() { return window_; }
    Renderer& renderer() { return renderer_; }

private:
    void ShowPauseVeil(bool show);
    void SetHidden(bool hidden);
    void Back();

    SdlWindow window_;  // declared first: the renderer goes before its context
    GameHost host_;
    Renderer renderer_;
    uint64_t seed_ = 0;
    bool focused_ = true;
    bool hidden_ = false;
};

// Opens the window and plays; returns the exit status. Without a display it
// says so in one line and names the headless runner.
int RunWindow(const Options& options);

}  // namespace hex::app
