/*
 * Owns an SDL window with its OpenGL context and turns SDL's event queue into two streams:
 * WindowEvents returned to the caller of PollEvents, and pointer calls fed straight to Input while
 * the queue is drained. RefreshSizes keeps the window size, drawable size and canvas in step, and
 * every pointer position is mapped through them. The held flags pair each release with a press
 * that was accepted, while away_ and backByPointer_ track whether the game counts as in front and
 * what brought it back. Open has to succeed before the window calls do anything, and Close undoes
 * it at any stage.
 */
#include "platform/backends/sdl/sdl_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/backends/sdl/sdl_window_manager.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace hex {
namespace {

// The lower bound serves three places: parsed sizes, the fitted first window and the minimum SDL
// enforces on the window.
constexpr int kLeastSide = 64;
constexpr int kLargestSide = 16384;

// Drivers that draw into memory only: nobody would see the window.
bool DrawsNowhere(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL_GetHint also reads the SDL_VIDEODRIVER environment variable. The value may be a
// comma-separated list, hence the search for the name within it, ignoring case.
bool Asked(const char* driver) {
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return wanted && driver && SDL_strcasestr(wanted, driver) != nullptr;
}

// Prefers the area left free by task bars and docks, and falls back to the whole display. If both
// queries fail the result is empty, which FirstWindowPlace takes as a sign not to fit or centre.
DesktopRect UsableArea(int display) {
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) {
        SDL_GetDisplayBounds(display, &r);
    }
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

// With fit set, the given width and height are replaced by a 9:16 window. A usable area of
// 1920x1040 at the origin gives h = 936 and w = 527, placed at x 696, y 52.
DesktopRect FirstWindowPlace(const DesktopRect& usable, bool fit, int width, int height) {
    DesktopRect place{usable.x, usable.y, width, height};
    if (usable.width <= 0 || usable.height <= 0) return place;
    if (fit) {
        constexpr double kShare = 0.9;  // of the usable area: room for the title bar and a margin
        int h = static_cast<int>(usable.height * kShare);
        int w = static_cast<int>(std::lround(h * 9.0 / 16.0));
        // Too narrow for that height, so the width leads instead: an area of 500x1000 first gives
        // 506x900, over the limit of 450, and ends as 450x800.
        if (w > static_cast<int>(usable.width * kShare)) {
            w = static_cast<int>(usable.width * kShare);
            h = static_cast<int>(std::lround(w * 16.0 / 9.0));
        }
        place.width = std::max(w, kLeastSide);
        place.height = std::max(h, kLeastSide);
    }
    // A window larger than the area would get a negative offset; the max pins it to the area's top
    // left corner, so that its overhang goes right and down.
    place.x = usable.x + std::max(0, (usable.width - place.width) / 2);
    place.y = usable.y + std::max(0, (usable.height - place.height) / 2);
    return place;
}

// Accepts exactly two decimal numbers around an x, as in "1080x1920". Both outputs stay untouched
// on failure, so a caller's defaults survive bad text.
bool ParseWindowSize(std::string_view text, int* width, int* height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto first = std::from_chars(begin, begin + x, w);
    auto second = std::from_chars(begin + x + 1, end, h);
    // from_chars stops at the first character it cannot use, so the end pointers must be compared
    // too: without that "1080x1920px" or "10 80x1920" would pass. A missing number is caught by
    // ec.
    if (first.ec != std::errc() || first.ptr != begin + x || second.ec != std::errc() ||
        second.ptr != end) {
        return false;
    }
    if (w < kLeastSide || h < kLeastSide || w > kLargestSide || h > kLargestSide) return false;
    *width = w;
    *height = h;
    return true;
}

SdlWindow::~SdlWindow() {
    Close();
}

// Reopening is allowed, since whatever was open is closed first. Every failure after that goes
// through fail, which leaves the object closed and ready for another try.
bool SdlWindow::Open(const WindowOptions& options, std::string* error) {
    Close();
    // The reason is already a finished string when Close runs, so SDL calls made during the
    // cleanup cannot change the message. A null error pointer is accepted.
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        Close();
        return false;
    };
    // Touch and mouse each report once: no synthetic mouse from fingers or
    // fingers from the mouse, so the first finger is not seen twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(std::string("cannot open a window (no display?): ") + SDL_GetError());
    }
    // Set as soon as the subsystem is up, so that a failure in any later step makes Close quit it
    // again, exactly once.
    videoStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // A driver that shows nothing is accepted only if it was asked for by name; otherwise the game
    // would appear to run with no window to be seen.
    if (DrawsNowhere(driver) && !Asked(driver)) {
        return fail(
            "cannot open a window: no display found (set DISPLAY or WAYLAND_DISPLAY, run under "
            "xvfb-run, or set SDL_VIDEODRIVER=offscreen to draw without one)");
    }
#ifdef __EMSCRIPTEN__
    // In a browser: WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    // The GL attributes have to be set before SDL_CreateWindow, because the window's pixel format
    // is chosen from them there.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own image with depth and copies it over, so
    // the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // Full screen comes after the window is up, by the same way as F11.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int display = options.display;
    const int displays = SDL_GetNumVideoDisplays();
    // Display 0 skips the range check, as it is also the fallback. A negative index or one past
    // the last display is logged and replaced, not treated as an error.
    if (display != 0 && (display < 0 || display >= displays)) {
        Log::Write("there is no display " + std::to_string(display) + " (this screen has " +
                   std::to_string(displays) + "); the window opens on display 0");
        display = 0;
    }
    const DesktopRect place =
        FirstWindowPlace(UsableArea(display), options.fitDisplay, options.width, options.height);
    window_ =
        SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (!window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
    // Smaller than this the game cannot be read; a window manager that allows
    // less anyway still gets a consistent game, only a tiny picture.
    SDL_SetWindowMinimumSize(window_, kLeastSide, kLeastSide);
    SetIcon();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        return fail(std::string("cannot get an OpenGL 3.3 core context: ") + SDL_GetError());
    }
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        return fail(std::string("cannot use the OpenGL context: ") + SDL_GetError());
    }
    // Swapping does not wait for the display's refresh, so SwapBuffers sets no pace for the frame
    // loop.
    SDL_GL_SetSwapInterval(0);
    // Must come before SetFullscreen, which saves windowSize_ as the size to go back to.
    RefreshSizes();
    if (options.fullscreen) SetFullscreen(true);
    // Taken after the optional switch to full screen, so that the first poll reports a resize only
    // if the drawable has changed since Open.
    reportedDrawable_ = drawableSize_;
    return true;
}

// The context goes before its window, and the window before the video subsystem. Each handle is
// cleared after its release, so a second call, or one after a half-finished Open, does nothing
// more. The pointer and focus flags are reset without feeding Input a release.
void SdlWindow::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    mouseHeld_ = false;
    fingerHeld_ = false;
    ownFullscreen_ = false;
    away_ = false;
    backByPointer_ = false;
}

// Null detaches the input. If the canvas is already known its size is passed on at once, so it
// does not matter whether the input is set before or after Open.
void SdlWindow::SetInput(Input* input) {
    input_ = input;
    if (input_ && canvas_.width > 0) input_->SetScreenSize(canvas_.width, canvas_.height);
}

// Reads both sizes because they differ on high-DPI displays: 540x960 window points may be
// 1080x1920 drawable pixels. A drawable without area makes an empty canvas, and Input then keeps
// the last size it was given.
void SdlWindow::RefreshSizes() {
    if (!window_) return;
    SDL_GetWindowSize(window_, &windowSize_.x, &windowSize_.y);
    SDL_GL_GetDrawableSize(window_, &drawableSize_.x, &drawableSize_.y);
    canvas_ = FitCanvas(drawableSize_);
    if (input_ && canvas_.width > 0) input_->SetScreenSize(canvas_.width, canvas_.height);
}

void SdlWindow::SetSize(int width, int height) {
    if (!window_) return;
    SDL_SetWindowSize(window_, width, height);
    RefreshSizes();
}

void SdlWindow::SetIcon() {
    // A hexagon of plain land with a darker rim, drawn here: the game ships no image files.
    constexpr int kSide = 64;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    // The icon is a nicety: without a surface the window simply keeps its default one.
    if (!icon) return;
    auto* pixels = static_cast<Uint32*>(icon->pixels);
    const Uint32 land = SDL_MapRGBA(icon->format, 0x8B, 0xC3, 0x4A, 0xFF);
    const Uint32 rim = SDL_MapRGBA(icon->format, 0x55, 0x8B, 0x2F, 0xFF);
    const Uint32 clear = SDL_MapRGBA(icon->format, 0, 0, 0, 0);
    // A pointy-top hexagon: inside when within the three pairs of parallel edges.
    auto inside = [](float x, float y, float radius) {
        const float ax = std::abs(x), ay = std::abs(y);
        // 0.866 is half the square root of 3, so radius * 0.866 is the distance from the centre to
        // an edge. The first test is the upright sides, the second the slanted ones. For radius 31
        // the limit is 26.85: (20, 20) passes the first but gives 27.3 in the second, so it lies
        // outside.
        return ax <= radius * 0.8660254f && ax * 0.5f + ay * 0.8660254f <= radius * 0.8660254f;
    };
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Measured from pixel centres, which run from -31.5 to 31.5, so the shape is symmetric
            // in the even-sized image.
            const float px = static_cast<float>(x) + 0.5f - kSide / 2.0f;
            const float py = static_cast<float>(y) + 0.5f - kSide / 2.0f;
            Uint32 colour = clear;
            if (inside(px, py, 31.0f)) colour = inside(px, py, 26.0f) ? land : rim;
            // pitch is the row length in bytes and may include padding, so it is divided by 4 to
            // step in whole pixels.
            pixels[y * (icon->pitch / 4) + x] = colour;
        }
    }
    SDL_SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon, so the surface can be freed here.
    SDL_FreeSurface(icon);
}

// Imitates full screen by stretching a borderless window over its display. It relies on
// SetFullscreen for a live window and a real change of state: entering twice would save the
// full-screen size as the windowed one.
bool SdlWindow::SetOwnFullscreen(bool fullscreen) {
    if (fullscreen) {
        SDL_Rect screen{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(displayIndex(), &screen) != 0) {
            Log::Write(std::string("the window cannot change to full screen: ") + SDL_GetError());
            return false;
        }
        // Size and place are saved before the border and geometry change, since the way back has
        // nothing else to restore from.
        windowedSize_ = windowSize_;
        SDL_GetWindowPosition(window_, &windowedPlace_.x, &windowedPlace_.y);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedSize_.x, windowedSize_.y);
        SDL_SetWindowPosition(window_, windowedPlace_.x, windowedPlace_.y);
    }
    ownFullscreen_ = fullscreen;
    RefreshSizes();
    return true;
}

bool SdlWindow::SetFullscreen(bool fullscreen) {
    if (!window_) return false;
    if (fullscreen == this->fullscreen()) return true;
    // A window that entered by the imitated way must also leave by it, because SDL does not know
    // it as full screen; hence ownFullscreen_ is tested before the window manager is asked.
    if (ownFullscreen_ || !WindowManagerPlacesWindows(window_)) return SetOwnFullscreen(fullscreen);
    if (fullscreen) windowedSize_ = windowSize_;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Write(std::string("the window cannot change to ") +
                   (fullscreen ? "full screen" : "a window") + ": " + SDL_GetError());
        return false;
    }
    // Not every window manager gives the window its size back (none does when
    // there is no window manager at all).
    if (!fullscreen && windowedSize_.x > 0)
        SDL_SetWindowSize(window_, windowedSize_.x, windowedSize_.y);
    RefreshSizes();
    return true;
}

bool SdlWindow::fullscreen() const {
    // SDL_WINDOW_FULLSCREEN is one of the bits in the FULLSCREEN_DESKTOP flag, so this test also
    // recognises the desktop mode that SetFullscreen asks for.
    return window_ &&
           (ownFullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
}

// Reports the return only if the game was away, so repeated triggers give one event. byPointer
// marks a return that lasts only while the pointer stays over the window.
void SdlWindow::Return(std::vector<WindowEvent>* out, bool byPointer) {
    if (!away_) return;
    away_ = false;
    backByPointer_ = byPointer;
    out->push_back({WindowEventKind::FocusGained});
}

int SdlWindow::displayIndex() const {
    // SDL answers with a negative number on failure; that and a closed window both count as
    // display 0, so callers always get an index they can pass on.
    const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
    return index < 0 ? 0 : index;
}

glm::vec2 SdlWindow::ToCanvas(glm::vec2 windowPoint) const {
    return WindowToCanvas(windowPoint, windowSize_, drawableSize_, canvas_);
}

std::vector<WindowEvent> SdlWindow::PollEvents() {
    std::vector<WindowEvent> out;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, &out);
    // Catches size changes that came without an event, so the comparison in ReportResize uses
    // current values.
    RefreshSizes();
    ReportResize(&out);
    return out;
}

void SdlWindow::ReportResize(std::vector<WindowEvent>* out) {
    // One resize per poll is enough: a drag of the window's edge reports many.
    if (drawableSize_ == reportedDrawable_) return;
    reportedDrawable_ = drawableSize_;
    out->push_back({WindowEventKind::Resized, drawableSize_.x, drawableSize_.y});
}

void SdlWindow::SwapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void SdlWindow::PointerDown(glm::vec2 windowPoint, int id) {
    // A press on the bars beside the canvas touches nothing of the game.
    const glm::vec2 c = ToCanvas(windowPoint);
    if (!InsideCanvas(c, canvas_)) return;
    // The last position is kept in window points, not canvas pixels, because PointerUp maps it
    // again, with the sizes valid at that time.
    if (id == Input::kMouse) {
        mouseHeld_ = true;
        lastMouse_ = windowPoint;
    } else {
        lastFinger_ = windowPoint;
    }
    if (input_) input_->FeedPointerDown(c, id);
}

void SdlWindow::PointerMove(glm::vec2 windowPoint, int id) {
    const glm::vec2 c = ToCanvas(windowPoint);
    // A finger always counts as held: HandleEvent forwards motion only from the finger that is
    // down.
    const bool held = id == Input::kMouse ? mouseHeld_ : true;
    // A held pointer is followed onto the bars (pinned at the canvas edge), so
    // a drag never loses its pointer; a free mouse is followed inside only.
    if (!held && !InsideCanvas(c, canvas_)) return;
    (id == Input::kMouse ? lastMouse_ : lastFinger_) = windowPoint;
    if (input_) input_->FeedPointerMove(ClampToCanvas(c, canvas_), id);
}

void SdlWindow::PointerUp(glm::vec2 windowPoint, int id) {
    if (id == Input::kMouse) {
        // Drops the release of a press that never reached the game, such as one on the bars or the
        // click that only brought the window back.
        if (!mouseHeld_) return;
        mouseHeld_ = false;
    }
    if (input_) input_->FeedPointerUp(ClampToCanvas(ToCanvas(windowPoint), canvas_), id);
}

// Ends a running press at its last known position, for cases where the real release may never
// reach this window. Without it Input would go on seeing a pointer held down.
void SdlWindow::ReleaseHeld() {
    if (mouseHeld_) PointerUp(lastMouse_, Input::kMouse);
    if (fingerHeld_) {
        fingerHeld_ = false;
        PointerUp(lastFinger_, kFingerPointer);
    }
}

void SdlWindow::HandleEvent(const SDL_Event& e, std::vector<WindowEvent>* out) {
    auto fingerPoint = [&](const SDL_TouchFingerEvent& f) {
        // SDL gives finger positions as fractions of the window, 0 to 1, so they are scaled to the
        // window points that mouse events use.
        return glm::vec2(f.x * static_cast<float>(windowSize_.x),
                         f.y * static_cast<float>(windowSize_.y));
    };
    switch (e.type) {
        case SDL_QUIT:
            out->push_back({WindowEventKind::Quit});
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            ReleaseHeld();
            away_ = true;
            backByPointer_ = false;
            out->push_back({WindowEventKind::FocusLost});
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            // Unlike Return, this reports the gain whatever away_ says. It also clears
            // backByPointer_, so a pointer leaving later does not count as a loss.
            away_ = false;
            backByPointer_ = false;
            out->push_back({WindowEventKind::FocusGained});
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    out->push_back({WindowEventKind::Quit});
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    // The pointer events after this one map with the new
                    // sizes; the app hears of it once, at the end of the poll.
                    RefreshSizes();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ReleaseHeld();
                    away_ = true;
                    backByPointer_ = false;
                    out->push_back({WindowEventKind::FocusLost});
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Held pointers are released, but away_ stays as it is: only the focus and
                    // background events and a leaving pointer set it.
                    ReleaseHeld();
                    out->push_back({WindowEventKind::Hidden});
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    out->push_back({WindowEventKind::Shown});
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                case SDL_WINDOWEVENT_ENTER:
                    // Crossing the window's edge with the button already up:
                    // its release happened outside, where the window did not see it.
                    if (mouseHeld_ &&
                        (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) == 0) {
                        PointerUp(lastMouse_, Input::kMouse);
                    }
                    // After FOCUS_LOST, an ENTER reports FocusGained and sets backByPointer_, and
                    // a LEAVE then reports FocusLost again. Once real focus arrives the flag is
                    // cleared, and LEAVE no longer matters.
                    if (e.window.event == SDL_WINDOWEVENT_ENTER) {
                        Return(out, true);
                    } else if (backByPointer_ && !away_) {
                        // Back only while the pointer was over it: gone again.
                        ReleaseHeld();
                        away_ = true;
                        backByPointer_ = false;
                        out->push_back({WindowEventKind::FocusLost});
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    away_ = false;
                    backByPointer_ = false;
                    // Sent even if ENTER has already reported the return, so two FocusGained
                    // events can follow each other.
                    out->push_back({WindowEventKind::FocusGained});
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            // Key repeats are dropped, or holding F11 would flip the window back and forth.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F12) out->push_back({WindowEventKind::Screenshot});
            if (e.key.keysym.sym == SDLK_F11 ||
                ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                 (e.key.keysym.mod & KMOD_ALT) != 0)) {
                out->push_back({WindowEventKind::ToggleFullscreen});
            }
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                out->push_back({WindowEventKind::Back});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A second guard beside the hints set in Open: mouse events that SDL makes from
            // touches are skipped, as the finger events below already cover them.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (away_) {
                // A click that brings the game back does nothing else in it.
                Return(out, false);
                // Asks for keyboard focus as well. Return was told this was no mere hover, so the
                // pointer leaving afterwards does not send the game away again. As mouseHeld_
                // stays false, the release of this click is dropped too.
                SDL_SetWindowInputFocus(window_);
                break;
            }
            if (e.button.button != SDL_BUTTON_LEFT) break;
            PointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                        Input::kMouse);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (mouseHeld_ && (e.motion.state & SDL_BUTTON_LMASK) == 0) {
                // The button came up where the window could not see it.
                PointerUp({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                          Input::kMouse);
                break;
            }
            PointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                        Input::kMouse);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            PointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                      Input::kMouse);
            break;
        case SDL_FINGERDOWN:
            // The first finger is the pointer; a second one is ignored until it lifts.
            if (fingerHeld_) break;
            // PointerDown makes the same test, but it is needed before fingerHeld_ is set:
            // otherwise a finger resting on the bars would block the next one from becoming the
            // pointer.
            if (!InsideCanvas(ToCanvas(fingerPoint(e.tfinger)), canvas_)) break;
            fingerHeld_ = true;
            finger_ = static_cast<long long>(e.tfinger.fingerId);
            PointerDown(fingerPoint(e.tfinger), kFingerPointer);
            break;
        case SDL_FINGERMOTION:
            // The id check keeps other fingers from moving the pointer.
            if (fingerHeld_ && static_cast<long long>(e.tfinger.fingerId) == finger_) {
                PointerMove(fingerPoint(e.tfinger), kFingerPointer);
            }
            break;
        case SDL_FINGERUP:
            if (fingerHeld_ && static_cast<long long>(e.tfinger.fingerId) == finger_) {
                // Cleared here because PointerUp tracks only the mouse's held state; the next
                // finger to land can then take over.
                fingerHeld_ = false;
                PointerUp(fingerPoint(e.tfinger), kFingerPointer);
            }
            break;
        default:
            break;
    }
}

}  // namespace hex
