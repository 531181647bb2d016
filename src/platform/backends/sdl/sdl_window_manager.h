#pragma once
// What the desktop's window manager does for the game's window. Kept apart:
// the system headers it needs define names that clash with the engine's.

struct SDL_Window;

namespace hex {

// Whether a window manager will act on a full-screen request. On X11 one that
// follows the desktop's conventions says so on the root window; a bare X
// server (or an old manager that knows nothing of full screen) leaves the
// window as it was while SDL believes it covers the screen. Elsewhere the
// system always places the windows.
bool WindowManagerPlacesWindows(SDL_Window* window);

}  // namespace hex
