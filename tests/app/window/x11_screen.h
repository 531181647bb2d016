#pragma once
// What the X server itself says of a window and shows on its screen, for the
// tests that run under a bare Xvfb (SDL only reports what it believes).

#include <string>

struct SDL_Window;

namespace hex::test {

struct XGeometry {
    int x = 0, y = 0, width = 0, height = 0;  // on the root window
};

// True when X11 could be asked (the x11 video driver, built with Xlib).
bool X11Available(SDL_Window* window);
// The window's real place on the screen, after the server has done what was asked.
XGeometry X11WindowGeometry(SDL_Window* window);
// The screen's size.
XGeometry X11ScreenGeometry(SDL_Window* window);
// Writes the whole screen as a PNG; false when it cannot be read or written.
bool X11SaveScreen(SDL_Window* window, const std::string& path);

}  // namespace hex::test
