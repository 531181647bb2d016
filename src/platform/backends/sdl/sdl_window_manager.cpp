/*
 * Tells whether an X11 window manager announces itself on the root window; builds without X11
 * support answer true.
 */
#include "platform/backends/sdl/sdl_window_manager.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(HEXLAND_X11)
#include <X11/Xatom.h>
#endif

namespace hex {

bool WindowManagerPlacesWindows(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(HEXLAND_X11)
    SDL_SysWMinfo info;
    // SDL reads this version before filling the struct; unset, the call can fail and the answer
    // would be true.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // True means look up without creating: None proves no client ever named this property, so none
    // set it.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &items, &after, &data);
    if (data) XFree(data);
    // A missing property also returns Success, but with type None and 0 items, so all three are
    // tested.
    return status == Success && type == XA_WINDOW && items == 1;
#else
    (void)window;
    return true;
#endif
}

}  // namespace hex
