#pragma once
// Events pushed into SDL's queue as the player's mouse and the window manager
// would send them, for tests of the real window.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace hex::test {

inline void PushSdlEvent(SDL_Event event) {
    event.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A left-button press or release, or a motion with `buttons` held, at a window point.
inline void PushMouse(Uint32 type, glm::vec2 at, Uint32 buttons = SDL_BUTTON_LMASK) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<Sint32>(at.x);
        e.motion.y = static_cast<Sint32>(at.y);
        e.motion.state = buttons;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(at.x);
        e.button.y = static_cast<Sint32>(at.y);
    }
    PushSdlEvent(e);
}

// A window event (focus, minimise, display change and so on) for `window`.
inline void PushWindowEvent(SDL_Window* window, Uint8 which, Sint32 data1 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.data1 = data1;
    PushSdlEvent(e);
}

}  // namespace hex::test
