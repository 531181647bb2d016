#include "app/window_app.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/automation/input_log.h"
#include "app/automation/runner.h"
#include "game/content/notice.h"
#include "game/ui/ui_controller.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

#ifdef __EMSCRIPTEN__
#include "app/web/web_page.h"
#endif

namespace hex::app {
namespace {

// A new file in `dir`, named after the UTC time (with -2, -3... when taken).
std::string ScreenshotName(const std::string& dir) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
    const std::filesystem::path base =
        std::filesystem::path(dir) / (std::string("screenshot-") + stamp);
    std::string path = base.string() + ".png";
    std::error_code error;
    for (int n = 2; n < 1000 && std::filesystem::exists(path, error); ++n) {
        path = base.string() + "-" + std::to_string(n) + ".png";
    }
    return path;
}

}  // namespace

bool WindowGame::Start(const Options& o, std::string* error) {
    WindowOptions w;
    w.width = o.windowWidth;
    w.height = o.windowHeight;
    w.fitDisplay = !o.windowGiven;
    w.fullscreen = o.fullscreen;
    w.display = o.display;
    if (!window_.Open(w, error)) return false;
    HostConfig config;
    config.headless = false;
    config.seed = o.seedGiven ? o.seed : static_cast<uint64_t>(std::time(nullptr));
    config.savePath = o.savePath;
    config.dataDir = o.dataDir;
    config.showFps = o.showFps;
    config.screenWidth = window_.canvas().width;
    config.screenHeight = window_.canvas().height;
    seed_ = config.seed;
    if (!host_.Start(config, error)) return false;
    window_.SetInput(&host_.engine().Get<Input>());
    if (!renderer_.Init(error)) return false;
    renderer_.SetSamples(o.msaa >= 0 ? o.msaa : (renderer_.SoftwareDriver() ? 0 : 4));
#ifdef __EMSCRIPTEN__
    // A phone's browser draws each pass at a cost; the map stands still most of the time.
    renderer_.SetKeepShadowMap(true);
#endif
    return true;
}

bool WindowGame::Pump() {
    const bool wasPaused = paused();
    for (const WindowEvent& e : window_.PollEvents()) {
        switch (e.kind) {
            case WindowEventKind::Quit:
                return false;
            case WindowEventKind::FocusLost:
            case WindowEventKind::Hidden:
                // Away from the game: save now and hold the frame loop.
                host_.Flush();
                if (e.kind == WindowEventKind::Hidden) {
                    SetHidden(true);
                } else {
                    focused_ = false;
                }
                break;
            case WindowEventKind::FocusGained:
                focused_ = true;
                break;
            case WindowEventKind::Shown:
                SetHidden(false);
                break;
            case WindowEventKind::Screenshot:
                Draw();
                if (const std::string path = ScreenshotName(host_.filesDir());
                    renderer_.SavePng(path)) {
                    Log::Write("Screenshot saved to " + path);
                }
                break;
            case WindowEventKind::ToggleFullscreen:
                window_.SetFullscreen(!window_.fullscreen());
                break;
            case WindowEventKind::Back:
                Back();
                break;
            case WindowEventKind::Resized:
                break;
        }
    }
    if (paused() != wasPaused) ShowPauseVeil(paused());
    return true;
}

void WindowGame::SetHidden(bool hidden) {
    hidden_ = hidden;
    // A minimised game is silent; one that only lost focus keeps its music.
    if (Audio* audio = host_.engine().Find<Audio>()) {
        if (AudioDevice* device = audio->device()) device->SetPaused(hidden);
    }
}

void WindowGame::PageHidden() {
    host_.Flush();
    if (!hidden_) {
        SetHidden(true);
        ShowPauseVeil(true);
    }
}

void WindowGame::Back() {
    // Escape (or a phone's back key) does what the panel's own way back does:
    // the settings close, the card page gives way to the home page. Both go
    // through the buttons' handlers, so their gates hold (the guided first
    // upgrade keeps the card page).
    UIController* ui = UIController::instance.get();
    if (!ui || paused()) return;
    const auto shown = [](const Ref<GameObject>& panel) {
        const GameObject* object = panel.if_alive();
        return object && object->activeInHierarchy();
    };
    if (shown(ui->settingsPanel)) {
        ui->OnClickCloseSettings();
    } else if (shown(ui->cardGamepanel)) {
        ui->OnClickCommonPanelButton(1);
    }
}

void WindowGame::ShowPauseVeil(bool show) {
    // Shown and hidden from here: no frame of the game runs while it is held.
    if (GameObject* veil = host_.engine().scene().Find(content::kPauseVeilName))
        veil->SetActive(show);
}

void WindowGame::Draw() {
    // A minimised window, or one with no room left for the canvas, shows nothing.
    const CanvasFit& fit = window_.canvas();
    if (hidden_ || fit.width <= 0 || fit.height <= 0) return;
    const glm::ivec2 drawable = window_.drawableSize();
    renderer_.SetCanvasRect({fit.x, fit.y, fit.width, fit.height});
    renderer_.Render(host_.engine().scene(), drawable.x, drawable.y);
    window_.SwapBuffers();
}

bool WindowGame::Tick(double seconds) {
    if (!Pump()) return false;
    if (!paused()) host_.Frame(seconds);
    Draw();
    return true;
}

void WindowGame::FixedFrame() {
    Pump();
    host_.Frame(GameHost::kHeadlessFrame);
    Draw();
}

FramePacer::Clock::time_point FramePacer::Next(Clock::time_point now, int framesPerSecond) {
    const auto frame = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / (framesPerSecond > 0 ? framesPerSecond : 60)));
    if (!started_ || now - due_ > frame) {
        due_ = now;
        started_ = true;
    }
    due_ += frame;
    return due_;
}

void WindowGame::Play() {
#ifdef __EMSCRIPTEN__
    // The browser runs the frames; this never returns.
    RunPageLoop(*this);
    return;
#endif
    using Clock = std::chrono::steady_clock;
    FramePacer pacer;
    auto last = Clock::now();
    for (;;) {
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (!Tick(dt)) break;
        std::this_thread::sleep_until(
            pacer.Next(Clock::now(), host_.engine().time().targetFrameRate));
    }
    host_.Flush();
}

int RunWindow(const Options& options) {
    std::string error;
    Options o = options;
    InputLog log;
    if (!o.replay.empty()) {
        // A recording replays with the seed it was made with.
        if (!ReadInputLog(o.replay, &log, &error)) {
            std::cerr << "hexland: " << error << std::endl;
            return 2;
        }
        o.seed = log.seed;
        o.seedGiven = true;
    }
#ifdef __EMSCRIPTEN__
    // The page's frame loop goes on after this call has left.
    static WindowGame game;
#else
    WindowGame game;
#endif
    if (!game.Start(o, &error)) {
        if (!game.window().isOpen()) {
            std::cerr << "hexland: " << error << "; the headless runner needs no display: "
                      << "hexland --headless --script FILE" << std::endl;
            return 1;
        }
        // The window is up but the game could not start (a broken data file,
        // no OpenGL 3.3): a player who started it from the desktop sees no
        // terminal, so the reason shows in a message box too, unless a script,
        // a recording or a screenshot drives the run.
        std::cerr << "hexland: " << error << std::endl;
        const bool interactive = o.script.empty() && o.replay.empty() && o.screenshot.empty();
        if (interactive) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "hexland cannot start", error.c_str(),
                                     game.window().handle());
        }
        return 1;
    }
    InputRecorder recorder;
    InputRecorder* rec = nullptr;
    if (!o.record.empty()) {
        if (!recorder.Open(o.record, game.seed(), false, &error)) {
            std::cerr << "hexland: " << error << std::endl;
            return 2;
        }
        rec = &recorder;
    }
    int status = 0;
    if (!o.replay.empty()) {
        ReplayInput(game.host(), log, [&] { game.FixedFrame(); });
    } else if (!o.script.empty()) {
        std::stringstream text;
        if (o.script == "-") {
            status = RunInteractive(game.host(), std::cin, std::cout, std::cerr, rec,
                                    [&] { game.FixedFrame(); });
        } else {
            std::ifstream in(o.script);
            if (!in) {
                std::cerr << "hexland: " << o.script << ": cannot be read" << std::endl;
                return 2;
            }
            text << in.rdbuf();
            status = RunScript(game.host(), text.str(), std::cout, std::cerr, rec,
                               [&] { game.FixedFrame(); });
        }
    } else if (!o.screenshot.empty()) {
        const long frames = static_cast<long>(o.screenshotAfter / GameHost::kHeadlessFrame + 0.5);
        for (long i = 0; i < frames; ++i) game.FixedFrame();
        game.Draw();
    } else {
        game.Play();
    }
    if (!o.screenshot.empty() && !game.renderer().SavePng(o.screenshot)) {
        std::cerr << "hexland: " << o.screenshot << ": cannot be written" << std::endl;
        status = status == 0 ? 1 : status;
    }
    if (rec) recorder.Close(game.host().engine().time().frameCount);
    game.host().Flush();
    return status;
}

}  // namespace hex::app
