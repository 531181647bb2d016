// The game's window on an X server of a 1366 x 768 screen (Xvfb, bare as the
// test `window.x11_without_a_window_manager` runs it, and with Openbox as
// `window.x11_with_a_window_manager` does): where the first window goes and
// what full screen does, as the X server itself reports them. Under any other
// video driver these tests are skipped.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/window_app.h"
#include "support/sdl_events.h"
#include "x11_screen.h"

namespace hex::app {
namespace {

namespace fs = std::filesystem;

bool OnX11() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string(driver) == "x11" && std::getenv("DISPLAY");
}

void PressKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    test::PushSdlEvent(e);
}

TEST(WindowOnX11, TheFirstWindowFitsTheScreenAndFullScreenCoversIt) {
    if (!OnX11())
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=x11 and an X server (ctest runs it under Xvfb)";
    const fs::path dir =
        fs::temp_directory_path() / ("hexland-window-x11-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Options options;
    options.seed = 3;
    options.seedGiven = true;
    options.savePath = (dir / "save.db").string();
    options.dataDir = HEXLAND_TEST_DATA_DIR;
    WindowGame game;
    std::string error;
    ASSERT_TRUE(game.Start(options, &error)) << error;
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(game.Tick(1.0 / 30.0));
    };
    ticks(15);
    SDL_Window* window = game.window().handle();
    ASSERT_TRUE(test::X11Available(window));
    const test::XGeometry screen = test::X11ScreenGeometry(window);
    const test::XGeometry first = test::X11WindowGeometry(window);
    EXPECT_GE(first.x, 0);
    EXPECT_GE(first.y, 0);
    EXPECT_LE(first.x + first.width, screen.width);
    EXPECT_LE(first.y + first.height, screen.height);
    EXPECT_NEAR(first.height, screen.height * 0.9, 2.0);
    EXPECT_NEAR(first.width * 16.0 / first.height, 9.0, 0.05);
    const char* kind = std::getenv("HEXLAND_SHOTS");  // "wm-" under a window manager
    const std::string shots =
        std::string(HEXLAND_BINARY_DIR) + "/tests/window-x11-" + (kind ? kind : "");
    EXPECT_TRUE(test::X11SaveScreen(window, shots + "first.png"));

    PressKey(SDLK_F11);
    ticks(15);
    const test::XGeometry full = test::X11WindowGeometry(window);
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
    EXPECT_EQ(full.width, screen.width);
    EXPECT_EQ(full.height, screen.height);
    EXPECT_TRUE(game.window().fullscreen());
    EXPECT_EQ(game.window().drawableSize(), glm::ivec2(screen.width, screen.height));
    EXPECT_TRUE(test::X11SaveScreen(window, shots + "fullscreen.png"));

    PressKey(SDLK_F11);
    ticks(15);
    const test::XGeometry back = test::X11WindowGeometry(window);
    EXPECT_FALSE(game.window().fullscreen());
    EXPECT_EQ(back.x, first.x);
    EXPECT_EQ(back.y, first.y);
    EXPECT_EQ(back.width, first.width);
    EXPECT_EQ(back.height, first.height);
    EXPECT_EQ(game.window().drawableSize(), glm::ivec2(first.width, first.height));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hex::app
