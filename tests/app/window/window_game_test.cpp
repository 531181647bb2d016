// The game in its real window (SDL's offscreen driver): what the window does
// to a game in play, a held item above all, when it loses focus, is minimised,
// misses a release or changes size.

#include "app/window_app.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/automation/runner.h"
#include "game/content/notice.h"
#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "platform/audio/audio.h"
#include "platform/backends/sqlite/sqlite_store.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/store/store.h"
#include "support/offscreen_video.h"
#include "support/scratch_dir.h"
#include "support/sdl_events.h"

// Mesa's driver keeps some memory until it unloads, which the leak checker
// would report at exit; these tests draw with it.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace hex::app {
namespace {

namespace fs = std::filesystem;

class WindowGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseOffscreenVideo();
        dir_ = test::ScratchDirPath("hexland-window-game");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        setenv("XDG_DATA_HOME", dir_.c_str(), 1);  // the analytics file
        Options options;
        options.seed = 7;
        options.seedGiven = true;
        options.savePath = (dir_ / "save.db").string();
        options.dataDir = std::string(HEXLAND_TEST_DATA_DIR);
        std::string error;
        ASSERT_TRUE(game_.Start(options, &error)) << error;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs script lines in the window, as --script does.
    void Run(const std::string& text) {
        std::ostringstream out, err;
        ASSERT_EQ(RunScript(game_.host(), text, out, err, nullptr, [this] { game_.FixedFrame(); }),
                  0)
            << err.str();
    }
    // The board on screen, the guided merges done, so every item can be moved.
    void OpenBoard() {
        Run("set-int mergeTutorial_ 1\nreload\nframes 2\ntap ui:startButton\nwait 2\n");
    }
    void Ticks(int frames) {
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(game_.Tick(1.0 / 30.0));
    }
    long Frame() { return game_.host().engine().time().frameCount; }
    // The output device is held silent (the dummy driver stands in for a sound card).
    bool SoundHeld() {
        const Audio* audio = game_.host().engine().Find<Audio>();
        return audio && audio->device() && audio->device()->paused();
    }
    bool PauseVeilShown() {
        const GameObject* veil = game_.host().engine().scene().Find(content::kPauseVeilName);
        return veil && veil->activeInHierarchy();
    }

    // Where a runner target is on the canvas, as the runner finds it.
    glm::vec2 CanvasPointOf(const Target& target) {
        std::ostringstream out;
        Runner runner(game_.host(), out);
        glm::vec2 canvas{0.0f};
        std::string why;
        EXPECT_TRUE(runner.Resolve(target, &canvas, &why)) << why;
        return canvas;
    }

    // Where a board position shows in the window, in window points.
    glm::vec2 SlotPoint(int slot) {
        Target target;
        target.kind = Target::Kind::Slot;
        target.id = slot;
        const glm::vec2 canvas = CanvasPointOf(target);
        SdlWindow& w = game_.window();
        return CanvasToWindow(canvas, w.windowSize(), w.drawableSize(), w.canvas());
    }

    void Mouse(Uint32 type, glm::vec2 at, Uint32 buttons = SDL_BUTTON_LMASK) {
        test::PushMouse(type, at, buttons);
    }
    void Window(Uint8 which) { test::PushWindowEvent(game_.window().handle(), which); }
    // Presses the item of `from` and drags it over `to` in a few steps, still held.
    void Hold(int from, int to) {
        const glm::vec2 a = SlotPoint(from), b = SlotPoint(to);
        Mouse(SDL_MOUSEBUTTONDOWN, a);
        Ticks(1);
        for (int i = 1; i <= 4; ++i) {
            Mouse(SDL_MOUSEMOTION, a + (b - a) * (static_cast<float>(i) / 4.0f));
            Ticks(1);
        }
    }

    static MergeGamePlay& Merge() { return *MergeGamePlay::instance.get(); }
    static MergePositionController& Slot(int i) {
        return *Merge().mergePosControllerList[static_cast<size_t>(i)].even_if_destroyed();
    }
    // Two board positions holding equal items, or false.
    static bool FindPair(int* a, int* b) {
        const int slots = static_cast<int>(Merge().mergePosControllerList.size());
        for (int i = 0; i < slots; ++i) {
            for (int j = i + 1; j < slots; ++j) {
                const ItemController* x = Slot(i).currentItemController.if_alive();
                const ItemController* y = Slot(j).currentItemController.if_alive();
                if (x && y && !x->isThisLastItem &&
                    Slot(i).currentElementID == Slot(j).currentElementID && x->ID == y->ID) {
                    *a = i;
                    *b = j;
                    return true;
                }
            }
        }
        return false;
    }
    static int EmptySlot() {
        const int slots = static_cast<int>(Merge().mergePosControllerList.size());
        for (int i = 0; i < slots; ++i) {
            if (Slot(i).isEmpty) return i;
        }
        return -1;
    }

    fs::path dir_;
    WindowGame game_;
};

struct Fault {
    const char* name;
    Uint8 away;          // the window event that takes the game away (0: none)
    Uint8 back;          // the one that brings it back
    bool unseenRelease;  // the button comes up outside, seen by no event
};

TEST_F(WindowGameTest, AHeldItemGoesHomeAfterEveryWindowFault) {
    OpenBoard();
    ASSERT_NE(MergeGamePlay::instance.get(), nullptr);
    const Fault faults[] = {
        {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, false},
        {"released outside, then left", SDL_WINDOWEVENT_LEAVE, 0, true},
        {"released outside, then moved", 0, 0, true},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const int from = 0;
        const int to = EmptySlot();
        ASSERT_GE(to, 0);
        ItemController* item = Slot(from).currentItemController.if_alive();
        ASSERT_NE(item, nullptr);
        const int element = Slot(from).currentElementID;
        const int step = item->ID;
        Hold(from, to);
        ASSERT_TRUE(Merge().playerDragingItem);
        ASSERT_TRUE(item->isDraging);

        if (fault.away == SDL_WINDOWEVENT_FOCUS_LOST || fault.away == SDL_WINDOWEVENT_MINIMIZED) {
            Window(fault.away);
            const long frame = Frame();
            Ticks(5);
            EXPECT_TRUE(game_.paused());
            EXPECT_EQ(Frame(), frame) << "the game ran while away";
            EXPECT_TRUE(PauseVeilShown());
            EXPECT_EQ(SoundHeld(), fault.away == SDL_WINDOWEVENT_MINIMIZED);
            Window(fault.back);
            Ticks(1);
            EXPECT_FALSE(game_.paused());
            EXPECT_FALSE(PauseVeilShown());
            EXPECT_FALSE(SoundHeld());
        } else if (fault.away != 0) {
            Window(fault.away);
        } else {
            // Back inside with no button held.
            Mouse(SDL_MOUSEMOTION, SlotPoint(to), 0);
        }
        Ticks(10);
        EXPECT_FALSE(Merge().playerDragingItem);
        EXPECT_FALSE(item->isDraging);
        EXPECT_TRUE(Merge()._canHoldNewItem) << "the board still thinks an item is held";
        EXPECT_EQ(Slot(from).currentItemController.if_alive(), item);
        EXPECT_EQ(Slot(from).currentElementID, element);
        EXPECT_EQ(item->ID, step);
        EXPECT_TRUE(Slot(to).isEmpty);
        EXPECT_LT(glm::distance(item->transform().position(), Slot(from).transform().position()),
                  0.01f)
            << "the item stayed in the air";
    }
}

TEST_F(WindowGameTest, EscapeClosesTheSettingsAndLeavesTheCardPage) {
    Run("set-int mergeTutorial_ 1\nset-int cardPanelTutorial_ 1\nset-int enterCardPanelTutprial_ "
        "1\n"
        "reload\nframes 2\ntap ui:OnClickSettingsButton\nwait 0.5\nexpect visible contains "
        "settingsPanel\n");
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    test::PushSdlEvent(key);
    Ticks(2);
    Run("expect visible !contains settingsPanel\nexpect visible contains mainPanel\n"
        "tap ui:commonPanelButtonList[2]\nwait 0.5\nexpect visible contains cardGamepanel\n");
    test::PushSdlEvent(key);
    Ticks(2);
    Run("expect visible !contains cardGamepanel\nexpect visible contains mainPanel\n");
}

// Pictures of the states controls show, written to the build's
// tests/screenshots/ folder to be looked at: PLAY held by the card-panel gate
// (the button mid-shake, the hand over the CARDS tab, its label clear), the
// settings with "Off" toggles, the cards with prices the coins do not reach,
// and the guided upgrade's panel with its exit disabled. The drawn pixels show
// an "Off" toggle grey and an "On" one in the accent colour.
TEST_F(WindowGameTest, ControlStatesAndTheHeldPlayButtonInPictures) {
    const fs::path shots = fs::path(HEXLAND_BINARY_DIR) / "tests" / "screenshots";
    fs::create_directories(shots);
    auto shoot = [&](const std::string& name) {
        game_.Draw();
        EXPECT_TRUE(game_.renderer().SavePng((shots / name).string())) << name;
    };
    // The drawn colour at the centre of a named element.
    auto colorAt = [&](const std::string& name) {
        Target target;
        target.kind = Target::Kind::Ui;
        target.name = name;
        const glm::vec2 canvas = CanvasPointOf(target);
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(game_.renderer().ReadPixels(&rgba));
        const int w = game_.renderer().lastWidth(), h = game_.renderer().lastHeight();
        const glm::vec2 screen(
            static_cast<float>(game_.host().engine().Get<Input>().screenWidth()),
            static_cast<float>(game_.host().engine().Get<Input>().screenHeight()));
        const int x = std::clamp(static_cast<int>(canvas.x / screen.x * w), 0, w - 1);
        const int y = std::clamp(static_cast<int>((1.0f - canvas.y / screen.y) * h), 0, h - 1);
        const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
        return glm::ivec3(p[0], p[1], p[2]);
    };

    Run("set-int level 1\nset-int mergeTutorial_ 1\nset-int enterCardGameAtStart_ 1\n"
        "set-int coins 120\nreload\nframes 2\ntap ui:startButton\nwait 0.1\n"
        "expect visible !contains inGamePanel\nexpect tutorialHand.visible == true\n");
    shoot("play_gate.png");

    Run("tap ui:OnClickSettingsButton\ntap ui:OnClickToggleSound\nwait 0.2\n"
        "expect texts.soundToggleTxt == \"Sound: Off\"\n");
    shoot("settings_off.png");
    // The toggle's face beside its words: grey when off, orange when on.
    const glm::ivec3 off = colorAt("OnClickToggleSound");
    const glm::ivec3 on = colorAt("OnClickToggleVibration");
    EXPECT_LT(std::abs(off.r - off.b), 40) << off.r << "," << off.g << "," << off.b;
    EXPECT_GT(on.r - on.b, 120) << on.r << "," << on.g << "," << on.b;

    Run("tap ui:OnClickCloseSettings\nset-int enterCardPanelTutprial_ 1\nset-int element_12_level_ "
        "0\n"
        "set-int enterCardGameAtStart_ 0\nreload\nframes 2\ntap ui:commonPanelButtonList[2]\nwait "
        "0.5\n"
        "expect visible contains cardGamepanel\n");
    shoot("cards_unaffordable.png");
    Run("tap ui:upgradeElementButtonList[0]\nwait 1\nexpect visible contains "
        "confirmUpgradePanel\n");
    shoot("guided_upgrade_exit_disabled.png");
}

TEST_F(WindowGameTest, ScreenshotsAndAnalyticsGoBesideTheSaveFile) {
    // The save is dir_/save.db; the player's data folder would be dir_/hexland.
    Run("frames 2\ntap ui:startButton\nwait 1\n");
    Log::TakeLines();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    test::PushSdlEvent(key);
    Ticks(1);
    test::PushSdlEvent(key);
    Ticks(1);
    std::vector<std::string> shots;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("screenshot-", 0) == 0 && entry.path().extension() == ".png") {
            shots.push_back(entry.path().string());
        }
    }
    ASSERT_EQ(shots.size(), 2u) << "two presses of F12, two files, neither replaced";
    const std::vector<std::string> lines = Log::TakeLines();
    for (const std::string& shot : shots) {
        EXPECT_GT(fs::file_size(shot), 1000u);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Screenshot saved to " + shot), lines.end())
            << shot;
    }
    game_.host().Flush();
    EXPECT_TRUE(fs::exists(dir_ / "analytics.jsonl"));
    EXPECT_FALSE(fs::exists(dir_ / "hexland")) << "nothing goes to the player's data folder";
}

TEST(WindowGameStart, ABrokenDataFileIsNamedWithTheWindowOpenAndNoHintAboutDisplays) {
    test::UseOffscreenVideo();
    const fs::path dir =
        fs::temp_directory_path() / ("hexland-broken-data-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(std::string(HEXLAND_TEST_DATA_DIR), dir, fs::copy_options::recursive);
    std::ofstream(dir / "elements.json") << "{\"elements\": [ {\"name\": ";
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    Options options;
    options.dataDir = dir.string();
    options.savePath = (dir / "save.db").string();
    options.screenshot = (dir / "shot.png").string();  // a driven run: no message box
    {
        WindowGame game;
        std::string error;
        EXPECT_FALSE(game.Start(options, &error));
        EXPECT_TRUE(game.window().isOpen());
        EXPECT_NE(error.find("elements.json"), std::string::npos) << error;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunWindow(options), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("elements.json"), std::string::npos) << said;
    EXPECT_EQ(said.find("headless"), std::string::npos) << said;
    fs::remove_all(dir);
}

TEST_F(WindowGameTest, AClickOrThePointerBringsTheGameBackAfterTheFocusWentElsewhere) {
    // With no window manager a click gives no focus back: the window takes it
    // as the player's return all the same.
    OpenBoard();
    const glm::vec2 slot = SlotPoint(0);
    for (const char* way : {"click", "pointer"}) {
        Window(SDL_WINDOWEVENT_FOCUS_LOST);
        Ticks(1);
        const long frame = Frame();
        Ticks(2);
        ASSERT_EQ(Frame(), frame) << way;
        ASSERT_TRUE(PauseVeilShown()) << way;
        if (std::string(way) == "click") {
            Mouse(SDL_MOUSEBUTTONDOWN, slot);  // held on: a press the game saw would stay held
        } else {
            Window(SDL_WINDOWEVENT_ENTER);
        }
        Ticks(2);
        EXPECT_GT(Frame(), frame) << way;
        EXPECT_FALSE(PauseVeilShown()) << way;
        // The click that brought the game back did nothing in it.
        EXPECT_FALSE(game_.host().engine().Get<Input>().GetPointer()) << way;
        Mouse(SDL_MOUSEBUTTONUP, slot, 0);
        Ticks(1);
    }
    // Back by the pointer alone, the game is away again when it leaves.
    Window(SDL_WINDOWEVENT_LEAVE);
    Ticks(1);
    EXPECT_TRUE(PauseVeilShown());
    // With the focus back, the pointer may come and go.
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Window(SDL_WINDOWEVENT_LEAVE);
    Ticks(1);
    EXPECT_FALSE(PauseVeilShown());
}

TEST_F(WindowGameTest, LosingFocusSavesWhatIsPending) {
    OpenBoard();
    game_.host().engine().Get<Store>().SetInt("windowTestKey", 41);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    const long frame = Frame();
    Ticks(1);
    ASSERT_EQ(Frame(), frame);
    const auto saved = SqliteStoreBackend((dir_ / "save.db").string()).LoadAll();
    ASSERT_TRUE(saved.count("windowTestKey"));
    EXPECT_EQ(saved.at("windowTestKey"), StoreValue(int32_t{41}));
}

TEST_F(WindowGameTest, MergesWorkAcrossResizesEvenMidDrag) {
    OpenBoard();
    struct Size {
        int width, height;
    };
    // A tiny window (held at the smallest size), a wide one, the first again.
    const Size sizes[] = {{10, 10}, {1600, 900}, {540, 960}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        int a = -1, b = -1;
        if (!FindPair(&a, &b)) {
            Run("wait 3\n");  // new items come in as slots free up
            ASSERT_TRUE(FindPair(&a, &b)) << "no two equal items on the board";
        }
        const int step = Slot(b).currentItemController.even_if_destroyed()->ID;
        const int element = Slot(b).currentElementID;
        // Picked up at one size, the window changes under the finger, dropped at the other.
        Mouse(SDL_MOUSEBUTTONDOWN, SlotPoint(a));
        Ticks(1);
        game_.window().SetSize(size.width, size.height);
        Ticks(1);
        const CanvasFit fit = game_.window().canvas();
        EXPECT_EQ(game_.host().engine().Get<Input>().screenWidth(), fit.width);
        for (int i = 0; i < 3; ++i) {
            Mouse(SDL_MOUSEMOTION, SlotPoint(b));
            Ticks(1);
        }
        Mouse(SDL_MOUSEBUTTONUP, SlotPoint(b));
        Ticks(10);
        EXPECT_TRUE(Slot(a).isEmpty);
        ASSERT_NE(Slot(b).currentItemController.if_alive(), nullptr);
        EXPECT_EQ(Slot(b).currentItemController.even_if_destroyed()->ID, step + 1);
        EXPECT_EQ(Slot(b).currentElementID, element);
        EXPECT_FALSE(Merge().playerDragingItem);
    }
}

}  // namespace
}  // namespace hex::app
