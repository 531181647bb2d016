/*
 * Asks the X server, over SDL's own connection to it, where a window sits, how large the screen is
 * and what it shows. Each query first goes through Info, which supplies the display and window
 * handles or refuses a window that is not on X11. A refusal comes back as false or a default
 * XGeometry, which is also what builds without X11 support return.
 */
#include "x11_screen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "render/image_file.h"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(HEXLAND_X11)
#include <X11/Xutil.h>
#define HEX_TEST_X11 1
#endif

namespace hex::test {

#ifdef HEX_TEST_X11
namespace {

bool Info(SDL_Window* window, SDL_SysWMinfo* info) {
    // SDL checks this version to know the struct's layout, so it must be set before the call.
    SDL_VERSION(&info->version);
    return window && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool X11Available(SDL_Window* window) {
    SDL_SysWMinfo info;
    return Info(window, &info);
}

XGeometry X11WindowGeometry(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!Info(window, &info)) return {};
    Display* d = info.info.x11.display;
    // Waits until the server has handled the requests already sent, so the geometry read next
    // reflects them.
    XSync(d, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, info.info.x11.window, &a)) return {};
    int x = 0, y = 0;
    Window child;
    // The attributes' x and y are relative to the parent, which may be a window manager's frame,
    // so the window's corner is translated to root coordinates.
    XTranslateCoordinates(d, info.info.x11.window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

XGeometry X11ScreenGeometry(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!Info(window, &info)) return {};
    Display* d = info.info.x11.display;
    return {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

bool X11SaveScreen(SDL_Window* window, const std::string& path) {
    SDL_SysWMinfo info;
    if (!Info(window, &info)) return false;
    Display* d = info.info.x11.display;
    XSync(d, False);
    const XGeometry screen = X11ScreenGeometry(window);
    XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(screen.width),
                              static_cast<unsigned>(screen.height), AllPlanes, ZPixmap);
    if (!image) return false;
    RgbaImage out;
    out.width = screen.width;
    out.height = screen.height;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* o = &out.pixels[(static_cast<size_t>(y) * out.width + x) * 4];
            // With masks 0xff0000, 0xff00 and 0xff, a pixel 0x336699 becomes 51, 102, 153.
            o[0] = static_cast<uint8_t>((p & image->red_mask) >> 16);
            o[1] = static_cast<uint8_t>((p & image->green_mask) >> 8);
            o[2] = static_cast<uint8_t>(p & image->blue_mask);
            o[3] = 255;
        }
    }
    XDestroyImage(image);
    return WritePng(path, out);
}
#else
bool X11Available(SDL_Window*) {
    return false;
}
XGeometry X11WindowGeometry(SDL_Window*) {
    return {};
}
XGeometry X11ScreenGeometry(SDL_Window*) {
    return {};
}
bool X11SaveScreen(SDL_Window*, const std::string&) {
    return false;
}
#endif

}  // namespace hex::test
