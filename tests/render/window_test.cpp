// The window: the letterboxed canvas and the routing of the mouse and the
// first finger to the primary pointer, in canvas pixels.

#include "platform/backends/sdl/sdl_window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "render_support.h"
#include "support/sdl_events.h"

namespace hex::test {
namespace {

// The expected fit lists the left offset, the offset down from the top, the width and the height
// of the canvas, in drawable pixels.
struct FitCase {
    glm::ivec2 drawable;
    CanvasFit fit;
};

// The canvas keeps 9:16 and takes the largest size that fits. In 1600 x 900 the height decides:
// 900 * 9 / 16 = 506.25 gives 506, and the bars are (1600 - 506) / 2 = 547. In 500 x 1200 the
// width decides: 888.9 rounds to 889, while the offset of 155.5 drops to 155. A drawable without
// width gives an empty canvas at the origin.
TEST(FitCanvas, LetterboxesTheReferenceShapeInAnyDrawable) {
    const FitCase cases[] = {
        {{1080, 1920}, {0, 0, 1080, 1920}}, {{540, 960}, {0, 0, 540, 960}},
        {{1600, 900}, {547, 0, 506, 900}},  // wide: bars left and right
        {{500, 1200}, {0, 155, 500, 889}},  // tall: bars above and below
        {{0, 600}, {0, 0, 0, 0}},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(FitCanvas(c.drawable), c.fit) << c.drawable.x << "x" << c.drawable.y;
    }
}

// Window points are scaled to pixels, then the bar is taken off and y is turned upwards. The
// window's middle (400, 300) is pixel (800, 600), so x = 800 - 462 = 338 and y = 1200 - 600 = 600.
TEST(WindowToCanvas, AppliesTheDrawableScaleTheBarsAndTheUpwardY) {
    // A high-DPI window: 800 x 600 points, 1600 x 1200 pixels.
    const glm::ivec2 window{800, 600}, drawable{1600, 1200};
    const CanvasFit fit = FitCanvas(drawable);
    ASSERT_EQ(fit, (CanvasFit{462, 0, 675, 1200}));
    struct Case {
        glm::vec2 window;
        glm::vec2 canvas;
        bool inside;
    };
    const Case cases[] = {
        {{400.0f, 300.0f}, {338.0f, 600.0f}, true},    // the middle of the window
        {{231.0f, 0.0f}, {0.0f, 1200.0f}, true},       // the canvas's top left corner
        {{568.5f, 600.0f}, {675.0f, 0.0f}, true},      // its bottom right corner
        {{100.0f, 300.0f}, {-262.0f, 600.0f}, false},  // on the left bar
    };
    for (const Case& c : cases) {
        const glm::vec2 canvas = WindowToCanvas(c.window, window, drawable, fit);
        EXPECT_NEAR(canvas.x, c.canvas.x, 1e-3f) << c.window.x << "," << c.window.y;
        EXPECT_NEAR(canvas.y, c.canvas.y, 1e-3f) << c.window.x << "," << c.window.y;
        // The corner cases lie exactly on the canvas border, at x = 0 and 675 and y = 0 and 1200,
        // and count as inside.
        EXPECT_EQ(InsideCanvas(canvas, fit), c.inside);
        // The way back must work for points on the bars too, so the conversion may not clamp: x =
        // -262 has to return to window x = 100.
        const glm::vec2 back = CanvasToWindow(canvas, window, drawable, fit);
        EXPECT_NEAR(back.x, c.window.x, 1e-3f);
        EXPECT_NEAR(back.y, c.window.y, 1e-3f);
    }
}

// The whole text must be two plain numbers with one x or X between them: spaces, signs and a third
// number are refused. So are sizes too small or too large, though the cases do not pin the exact
// limits.
TEST(ParseWindowSize, ReadsWidthByHeight) {
    struct Case {
        const char* text;
        std::optional<glm::ivec2> size;
    };
    const Case cases[] = {
        {"540x960", glm::ivec2(540, 960)},
        {"1920X1080", glm::ivec2(1920, 1080)},
        {"540", std::nullopt},
        {"540x", std::nullopt},
        {"x960", std::nullopt},
        {"540x960x2", std::nullopt},
        {"-540x960", std::nullopt},
        {"10x10", std::nullopt},
        {"540 x 960", std::nullopt},
        {"99999x960", std::nullopt},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        const bool ok = ParseWindowSize(c.text, &w, &h);
        EXPECT_EQ(ok, c.size.has_value()) << c.text;
        // The size is compared only when parsing succeeded and a size was expected; otherwise the
        // optional may be empty and must not be read.
        if (ok && c.size) {
            EXPECT_EQ(glm::ivec2(w, h), *c.size) << c.text;
        }
    }
}

// Feeds made-up SDL events to a real offscreen window and watches what reaches Input. A test
// pushes events, calls Frame, then checks the pointer. The members are public because the faults
// of WindowLostRelease are free functions that call Window and Mouse on the fixture.
class WindowTest : public ::testing::Test {
public:
    void SetUp() override {
        UseOffscreenVideo();
        std::string error;
        ASSERT_TRUE(window.Open(WindowOptions{}, &error)) << error;
        // With multi-touch off a second finger must not become a pointer, which the finger test
        // relies on.
        input.multiTouchEnabled = false;
        window.SetInput(&input);
        window.PollEvents();  // the window's own first events (shown, exposed)
    }

    void Push(SDL_Event event) { PushSdlEvent(event); }
    void Mouse(Uint32 type, glm::vec2 at, Uint32 buttons = SDL_BUTTON_LMASK) {
        PushMouse(type, at, buttons);
    }
    // Window events carry this window's handle, so the window has to be open before one is pushed.
    void Window(Uint8 which, Sint32 data1 = 0) { PushWindowEvent(window.handle(), which, data1); }
    // SDL reports touches as fractions of the window and not in points, so the point is divided by
    // the window size. Callers can then use At for fingers and mouse alike.
    void Finger(Uint32 type, SDL_FingerID finger, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = at.x / static_cast<float>(window.windowSize().x);
        e.tfinger.y = at.y / static_cast<float>(window.windowSize().y);
        Push(e);
    }
    // Hands the pushed events to the window and runs one frame.
    std::vector<WindowEvent> Frame() {
        // Polling comes before the step, so that events pushed since the last call show in the
        // input state once Frame returns. Presses and releases are seen for one frame: a test has
        // to check them before it calls Frame again.
        std::vector<WindowEvent> events = window.PollEvents();
        engine.Step(1.0 / 30);
        return events;
    }
    // A window point of a canvas pixel.
    glm::vec2 At(glm::vec2 canvas) const {
        // Uses the canvas as it is at the moment of the call, so after a size change a point
        // should be computed anew and not kept.
        return CanvasToWindow(canvas, window.windowSize(), window.drawableSize(), window.canvas());
    }

    SdlWindow window;
    Engine engine;
    // Initialised from engine, so it has to stay declared after it.
    Input& input = engine.Install<Input>(engine);
};

struct ShapeCase {
    const char* name;
    glm::ivec2 window;
};

// Runs the same pointer test in a window with bars at the sides and in one with bars above and
// below.
class WindowShapes : public WindowTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(WindowShapes, PointerArrivesInCanvasPixels) {
    const glm::ivec2 size = GetParam().window;
    window.SetSize(size.x, size.y);
    Frame();
    const CanvasFit fit = window.canvas();
    ASSERT_EQ(fit, FitCanvas(window.drawableSize()));
    // The offscreen display has one pixel per point, so the requested window size can stand for
    // the drawable size in the rest of the test.
    ASSERT_EQ(window.drawableSize(), size);
    EXPECT_EQ(input.screenWidth(), fit.width);
    EXPECT_EQ(input.screenHeight(), fit.height);

    // A press on the bars touches nothing.
    const glm::vec2 onBar =
        fit.x > 0 ? glm::vec2(fit.x / 2.0f, size.y / 2.0f) : glm::vec2(size.x / 2.0f, fit.y / 2.0f);
    // In the wide window this is (273.5, 450), halfway across the left bar; in the tall one (250,
    // 77.5), halfway up the top bar.
    Mouse(SDL_MOUSEBUTTONDOWN, onBar);
    Frame();
    EXPECT_FALSE(input.GetPointerDown());
    Mouse(SDL_MOUSEBUTTONUP, onBar);
    Frame();
    // A press that was never taken must not produce a release either, or the app would see an end
    // without a start.
    EXPECT_FALSE(input.GetPointerUp());

    // A press a quarter of the way in from the bottom left, in canvas pixels.
    const glm::vec2 quarter = glm::vec2(fit.width, fit.height) * 0.25f;
    Mouse(SDL_MOUSEBUTTONDOWN, At(quarter));
    Frame();
    EXPECT_TRUE(input.GetPointerDown());
    // SDL mouse events hold whole points, so up to a pixel may be lost. In the wide window a
    // quarter is x = 126.5, which is window x 547 + 126.5 = 673.5 before it is cut to a whole
    // number.
    EXPECT_NEAR(input.pointerPosition().x, quarter.x, 1.0f);
    EXPECT_NEAR(input.pointerPosition().y, quarter.y, 1.0f);
    // A drag onto the bars stays at the canvas's edge and still ends.
    Mouse(SDL_MOUSEMOTION, onBar);
    Frame();
    EXPECT_TRUE(input.GetPointer());
    const glm::vec2 edge = input.pointerPosition();
    // The wide window's left bar holds the pointer at x = 0. In the tall window the drag goes
    // above the canvas, so y stays at the canvas height, 889.
    EXPECT_TRUE(edge.x == 0.0f || edge.y == static_cast<float>(fit.height) || edge.y == 0.0f)
        << edge.x << "," << edge.y;
    Mouse(SDL_MOUSEBUTTONUP, onBar);
    Frame();
    EXPECT_TRUE(input.GetPointerUp());
}

// One shape for each way of placing the bars, named for the test list.
INSTANTIATE_TEST_SUITE_P(Shapes, WindowShapes,
                         ::testing::Values(ShapeCase{"wide", {1600, 900}},
                                           ShapeCase{"tall", {500, 1200}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(WindowTest, FirstFingerIsThePointerAndASecondIsIgnored) {
    const CanvasFit fit = window.canvas();
    const glm::vec2 a = glm::vec2(fit.width, fit.height) * glm::vec2(0.3f, 0.6f);
    const glm::vec2 b = glm::vec2(fit.width, fit.height) * glm::vec2(0.7f, 0.2f);
    Finger(SDL_FINGERDOWN, 5, At(a));
    Frame();
    ASSERT_TRUE(input.GetPointerDown());
    EXPECT_NEAR(input.pointerPosition().x, a.x, 1.0f);
    EXPECT_NEAR(input.pointerPosition().y, a.y, 1.0f);
    // The second finger's whole life, down, move and up, falls into one frame. None of it may
    // move, end or add to the pointer that finger 5 holds.
    Finger(SDL_FINGERDOWN, 6, At(b));
    Finger(SDL_FINGERMOTION, 6, At(a));
    Finger(SDL_FINGERUP, 6, At(b));
    Frame();
    EXPECT_TRUE(input.GetPointer());
    EXPECT_FALSE(input.GetPointerUp());
    EXPECT_EQ(input.pointers().size(), 1u);
    // Finger 5 still leads after the other has gone, which shows that the pointer follows the
    // finger's id and not the latest touch.
    Finger(SDL_FINGERMOTION, 5, At(b));
    Frame();
    EXPECT_NEAR(input.pointerPosition().x, b.x, 1.0f);
    Finger(SDL_FINGERUP, 5, At(b));
    Frame();
    EXPECT_TRUE(input.GetPointerUp());
}

// Ways a held pointer's release never reaches the window; each must end the
// press where the pointer was last seen, once.
struct LostRelease {
    const char* name;
    // A plain function pointer, so the lambdas in the cases can't capture; what they need comes in
    // as the fixture and the last pointer position, in window points.
    void (*fault)(WindowTest&, glm::vec2 last);
    WindowEventKind reported;  // what the app hears (Resized: nothing)
};

// Each case runs on a newly opened window with nothing held.
class WindowLostRelease : public WindowTest, public ::testing::WithParamInterface<LostRelease> {};

TEST_P(WindowLostRelease, EndsTheHeldPointerOnce) {
    const CanvasFit fit = window.canvas();
    const glm::vec2 a = glm::vec2(fit.width, fit.height) * glm::vec2(0.3f, 0.2f);
    const glm::vec2 b = glm::vec2(fit.width, fit.height) * glm::vec2(0.6f, 0.7f);
    Mouse(SDL_MOUSEBUTTONDOWN, At(a));
    // The press is at one point and the last move at another, so a pointer ended where it was
    // pressed would fail the position checks below.
    Mouse(SDL_MOUSEMOTION, At(b));
    Frame();
    ASSERT_TRUE(input.GetPointer());
    GetParam().fault(*this, At(b));
    // The events are collected from the same frame in which the release must show, since the next
    // frame no longer reports it.
    std::vector<WindowEventKind> kinds;
    for (const WindowEvent& e : Frame()) kinds.push_back(e.kind);
    EXPECT_TRUE(input.GetPointerUp());
    EXPECT_FALSE(input.GetPointer());
    EXPECT_NEAR(input.pointerPosition().x, b.x, 1.0f);
    EXPECT_NEAR(input.pointerPosition().y, b.y, 1.0f);
    // Resized can't result from any of these faults, so here it marks the cases in which the app
    // is told nothing and only the pointer ends.
    if (GetParam().reported == WindowEventKind::Resized) {
        EXPECT_TRUE(kinds.empty());
    } else {
        EXPECT_EQ(kinds, std::vector<WindowEventKind>{GetParam().reported});
    }
    // The release that comes late, if it ever does, ends nothing more.
    Mouse(SDL_MOUSEBUTTONUP, At(a));
    // The button's real release arrives at the old press point in a frame of its own. Since the
    // press has already ended, it must cause neither a second release nor a new press.
    Frame();
    EXPECT_FALSE(input.GetPointerUp());
    EXPECT_FALSE(input.GetPointerDown());
}

// Losing focus, being minimised and being hidden are also reported to the app, the last two both
// as Hidden. The two cases about the mouse leaving and coming back end the pointer silently.
INSTANTIATE_TEST_SUITE_P(
    Faults, WindowLostRelease,
    ::testing::Values(
        LostRelease{"focus_lost",
                    [](WindowTest& test, glm::vec2) { test.Window(SDL_WINDOWEVENT_FOCUS_LOST); },
                    WindowEventKind::FocusLost},
        LostRelease{"minimised",
                    [](WindowTest& test, glm::vec2) { test.Window(SDL_WINDOWEVENT_MINIMIZED); },
                    WindowEventKind::Hidden},
        LostRelease{"hidden",
                    [](WindowTest& test, glm::vec2) { test.Window(SDL_WINDOWEVENT_HIDDEN); },
                    WindowEventKind::Hidden},
        // The pointer leaves with the button already up (SDL holds no button).
        LostRelease{"left_with_button_up",
                    [](WindowTest& test, glm::vec2) { test.Window(SDL_WINDOWEVENT_LEAVE); },
                    WindowEventKind::Resized},
        // It comes back in with no button held: the release was outside.
        LostRelease{"motion_without_button",
                    [](WindowTest& test, glm::vec2 last) { test.Mouse(SDL_MOUSEMOTION, last, 0); },
                    WindowEventKind::Resized}),
    [](const auto& param) { return std::string(param.param.name); });

// In the 540 x 960 window the point (-40, 1040) lies left of and below the canvas. It converts to
// (-40, -80) and is held to (0, 0), the bottom left corner. The clamped values are exact, so no
// tolerance is needed.
TEST_F(WindowTest, AReleaseOutsideTheWindowEndsAtTheCanvasEdge) {
    const CanvasFit fit = window.canvas();
    Mouse(SDL_MOUSEBUTTONDOWN, At(glm::vec2(fit.width, fit.height) * 0.5f));
    Frame();
    const glm::vec2 outside(-40.0f, static_cast<float>(window.windowSize().y) + 80.0f);
    Mouse(SDL_MOUSEMOTION, outside);
    // Move and release come in one frame, so the pointer has to take its clamped position and end
    // in the same step.
    Mouse(SDL_MOUSEBUTTONUP, outside);
    Frame();
    EXPECT_TRUE(input.GetPointerUp());
    EXPECT_EQ(input.pointerPosition(), glm::vec2(0.0f, 0.0f));
}

TEST_F(WindowTest, FocusLossEndsAHeldFingerToo) {
    const CanvasFit fit = window.canvas();
    const glm::vec2 a = glm::vec2(fit.width, fit.height) * 0.4f;
    Finger(SDL_FINGERDOWN, 3, At(a));
    Frame();
    ASSERT_TRUE(input.GetPointer());
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_TRUE(input.GetPointerUp());
    // The finger is still down when the focus goes, so its own up event comes later and must end
    // nothing a second time.
    Finger(SDL_FINGERUP, 3, At(a));
    Frame();
    EXPECT_FALSE(input.GetPointerUp());
    // The next touch is the pointer again.
    Finger(SDL_FINGERDOWN, 4, At(a));
    // The new touch has another id. It becomes the pointer only if the lost focus also made the
    // window forget finger 3.
    Frame();
    EXPECT_TRUE(input.GetPointerDown());
}

// The requested 10 x 10 is raised to a least size of 64 each way. At exactly 64 x 64 the canvas is
// 36 x 64 with bars of 14, so there is still something to press.
TEST_F(WindowTest, ATinyWindowKeepsACanvasAndItsPointer) {
    window.SetSize(10, 10);
    std::vector<WindowEventKind> kinds;
    for (const WindowEvent& e : Frame()) kinds.push_back(e.kind);
    // One resize is reported, although the size asked for and the size given differ.
    EXPECT_EQ(kinds, std::vector<WindowEventKind>{WindowEventKind::Resized});
    EXPECT_GE(window.windowSize().x, 64);
    EXPECT_GE(window.windowSize().y, 64);
    const CanvasFit fit = window.canvas();
    ASSERT_GT(fit.width, 0);
    ASSERT_GT(fit.height, 0);
    // Input has to learn the new canvas size along with the window, or its positions and its
    // screen size would disagree.
    EXPECT_EQ(input.screenWidth(), fit.width);
    EXPECT_EQ(input.screenHeight(), fit.height);
    const glm::vec2 middle = glm::vec2(fit.width, fit.height) * 0.5f;
    Mouse(SDL_MOUSEBUTTONDOWN, At(middle));
    Frame();
    EXPECT_TRUE(input.GetPointerDown());
    EXPECT_NEAR(input.pointerPosition().x, middle.x, 1.0f);
    EXPECT_NEAR(input.pointerPosition().y, middle.y, 1.0f);
}

TEST_F(WindowTest, ASizeChangeWithoutASizeEventIsStillReported) {
    // A move to a display of another scale can change the drawable size with
    // no size event; here the size events are dropped before the window sees them.
    SDL_SetWindowSize(window.handle(), 720, 1280);
    // Pumping first brings the size events into the queue, where the flush can remove them. The
    // flush drops all window events, so the display change is pushed after it.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    Window(SDL_WINDOWEVENT_DISPLAY_CHANGED, 0);
    const std::vector<WindowEvent> events = Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, WindowEventKind::Resized);
    // The event carries the new size, not the one before the change. 720 x 1280 is exactly 9:16,
    // so the canvas fills it and the input width is the full 720.
    EXPECT_EQ(glm::ivec2(events[0].width, events[0].height), glm::ivec2(720, 1280));
    EXPECT_EQ(window.canvas(), FitCanvas({720, 1280}));
    EXPECT_EQ(input.screenWidth(), 720);
    // Nothing changed since: nothing more to report.
    EXPECT_TRUE(Frame().empty());
}

}  // namespace
}  // namespace hex::test

namespace hex {
// GoogleTest finds PrintTo through the namespace of the printed type, so it has to stand in hex
// and outside the unnamed namespace. A failed placement then reads like "389x691 at 488,38"
// instead of a dump of bytes.
void PrintTo(const DesktopRect& r, std::ostream* out) {
    *out << r.width << "x" << r.height << " at " << r.x << "," << r.y;
}
}  // namespace hex

namespace hex::test {
namespace {

// A fitted window takes nine tenths of the height: 768 gives 691, and 691 * 9 / 16 gives 389.
// Centred in 1366 x 768 it lands at (488, 38), halves dropped. On a portrait screen the width
// limits it instead: 500 gives 450, and so 800 high. The usable area's own offset is added, as for
// the second display: 1920 + 381 = 2301.
TEST(FirstWindowPlace, FitsNineBySixteenIntoTheUsableAreaAndStaysOnIt) {
    struct Case {
        const char* name;
        DesktopRect usable;
        // When true the size is worked out from the usable area, and the cases pass 0 for width
        // and height; when false the given size is kept as it is.
        bool fit;
        int width, height;
        DesktopRect place;
    };
    const Case cases[] = {
        {"1366x768", {0, 0, 1366, 768}, true, 0, 0, {488, 38, 389, 691}},
        {"1366x768 under a top panel", {0, 27, 1366, 741}, true, 0, 0, {495, 64, 375, 666}},
        {"1920x1080", {0, 0, 1920, 1080}, true, 0, 0, {686, 54, 547, 972}},
        {"a second display to the right", {1920, 0, 1280, 1024}, true, 0, 0, {2301, 51, 518, 921}},
        {"a portrait screen: the width decides",
         {0, 0, 500, 1920},
         true,
         0,
         0,
         {25, 560, 450, 800}},
        {"a window too tall for the screen keeps its top on it",
         {0, 24, 1366, 744},
         false,
         540,
         960,
         {413, 24, 540, 960}},
        {"a window that fits is centred", {0, 0, 1920, 1080}, false, 540, 960, {690, 60, 540, 960}},
        {"a tiny screen still gets the least window", {0, 0, 50, 50}, true, 0, 0, {0, 0, 64, 64}},
    };
    for (const Case& c : cases) {
        // The place is held at the area's top left when centring would go past it: 960 in a usable
        // height of 744 would start at 24 - 108 = -84, and starts at 24. The 50 x 50 screen
        // likewise gets 64 x 64 at (0, 0) and not at (-7, -7).
        EXPECT_EQ(FirstWindowPlace(c.usable, c.fit, c.width, c.height), c.place) << c.name;
    }
}

TEST(WindowDisplay, TheFirstWindowFitsTheDisplay) {
    // SDL's offscreen display is 1024 x 768.
    UseOffscreenVideo();
    SdlWindow window;
    WindowOptions options;
    options.fitDisplay = true;
    std::string error;
    ASSERT_TRUE(window.Open(options, &error)) << error;
    SDL_Rect usable{};
    // Asked from SDL rather than assumed, since the usable area can be smaller than the display.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    int x = 0, y = 0;
    SDL_GetWindowPosition(window.handle(), &x, &y);
    const glm::ivec2 size = window.windowSize();
    EXPECT_GE(x, usable.x);
    EXPECT_GE(y, usable.y);
    EXPECT_LE(y + size.y, usable.y + usable.h);
    EXPECT_EQ(size.y, static_cast<int>(usable.h * 0.9));
    // The width is rounded to a whole point, so the ratio is only nearly 9:16: for a height of 691
    // it is 389 * 16 / 691 = 9.007.
    EXPECT_NEAR(size.x * 16.0 / size.y, 9.0, 0.05);
}

TEST(WindowDisplay, AMissingDisplayOpensOnTheFirstWithOneLine) {
    UseOffscreenVideo();
    // Cleared before the window opens, so that the single line counted below can only come from
    // this test.
    Log::Clear();
    SdlWindow window;
    WindowOptions options;
    options.display = 7;
    std::string error;
    ASSERT_TRUE(window.Open(options, &error)) << error;
    // Opening succeeds all the same: a wrong display number costs a log line and not the window.
    EXPECT_EQ(window.displayIndex(), 0);
    const std::vector<std::string> lines = Log::TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("there is no display 7"), std::string::npos) << lines[0];
}

TEST_F(WindowTest, GoesFullScreenAndBack) {
    const glm::ivec2 before = window.windowSize();
    ASSERT_TRUE(window.SetFullscreen(true));
    Frame();
    EXPECT_TRUE(window.fullscreen());
    // Holds because the offscreen display's 1024 x 768 differs from the window's normal size.
    EXPECT_NE(window.windowSize(), before);
    EXPECT_EQ(input.screenWidth(), window.canvas().width);
    ASSERT_TRUE(window.SetFullscreen(false));
    Frame();
    EXPECT_FALSE(window.fullscreen());
    EXPECT_EQ(window.windowSize(), before);
    // The input width is compared after each switch and after a Frame, so the canvas must be
    // refitted both on the way in and on the way back.
    EXPECT_EQ(input.screenWidth(), window.canvas().width);
}

// Six keys and quit requests go in together and must come out in the order they were pushed. F11
// and Alt with Enter both ask for the full-screen switch, while Enter alone yields nothing.
TEST_F(WindowTest, ReportsQuitScreenshotAndBackToTheApp) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    Push(key);
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    key.key.keysym.sym = SDLK_F11;
    Push(key);
    key.key.keysym.sym = SDLK_RETURN;
    Push(key);  // Enter alone is nothing
    // The key symbol is still Enter from the push before; adding the modifier is the one
    // difference between the two events.
    key.key.keysym.mod = KMOD_LALT;
    Push(key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    std::vector<WindowEventKind> kinds;
    for (const WindowEvent& e : Frame()) kinds.push_back(e.kind);
    const std::vector<WindowEventKind> expected = {
        WindowEventKind::Screenshot, WindowEventKind::Back, WindowEventKind::ToggleFullscreen,
        WindowEventKind::ToggleFullscreen, WindowEventKind::Quit};
    EXPECT_EQ(kinds, expected);
}

TEST(WindowWithoutDisplay, SaysSoInOneLine) {
    // Only this test runs without a display; the variables come back after it.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    Saved saved[] = {{"SDL_VIDEODRIVER", {}}, {"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}};
    for (Saved& s : saved) {
        // The value is copied into a string before the variable is removed, because the pointer
        // from getenv need not stay valid after that.
        if (const char* v = std::getenv(s.name)) s.value = v;
        unsetenv(s.name);
    }
    SdlWindow window;
    std::string error;
    const bool opened = window.Open(WindowOptions{}, &error);
    // Restored before the checks, so that later tests find their display whatever this one
    // concludes. A variable that was not set at the start has no value here and stays unset.
    for (const Saved& s : saved) {
        if (s.value) setenv(s.name, s.value->c_str(), 1);
    }
    EXPECT_FALSE(opened);
    // The message has to name the display as the cause and fit on one line, so the caller can
    // print it as it is.
    EXPECT_NE(error.find("display"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace hex::test
