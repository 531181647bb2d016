#include "app/web/web_page.h"

#include <emscripten.h>

#include <sstream>
#include <string>

#include "app/automation/runner.h"
#include "app/automation/script.h"
#include "app/window_app.h"
#include "platform/core/log.h"
#include "platform/ui/widgets.h"

namespace hex::app {
namespace {

WindowGame* page = nullptr;
double due = 0.0;   // ms, when the next game frame is due
double last = 0.0;  // ms, when the last one ran
long drawn = 0;

// What the last game frames cost on the page's thread, in ms: the game's
// update (events and one frame) and the drawing calls, and the time from one
// game frame to the next. A ring of the last kCostFrames.
constexpr int kCostFrames = 60;
struct FrameCost {
    double update = 0.0;
    double draw = 0.0;
    double interval = 0.0;
};
FrameCost costs[kCostFrames];
long costCount = 0;

// clang-format off
EM_JS(void, hex_page_listen, (), {
    // The page going out of sight or away: save now, and hold the game until
    // it can be seen again (no animation frames arrive meanwhile).
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') _hexland_page_hidden();
    });
    window.addEventListener('pagehide', function() { _hexland_page_hidden(); });
});

EM_JS(void, hex_page_first_frame, (), {
    if (typeof window.hexlandFirstFrame === 'undefined') window.hexlandFirstFrame = performance.now();
    if (typeof window.hexlandOnFirstFrame === 'function') window.hexlandOnFirstFrame();
});
// clang-format on

// One animation frame of the browser (60 or more a second): a game frame runs
// when one is due at the game's rate; late frames do not pile up.
void AnimationFrame() {
    if (!page) return;
    const double now = emscripten_get_now();
    const int rate = page->host().engine().time().targetFrameRate;
    const double frame = 1000.0 / (rate > 0 ? rate : 60);
    // A little early is on time: animation frames come at the display's own rate.
    constexpr double kSlack = 4.0;
    if (last > 0.0 && now < due - kSlack) return;
    if (last <= 0.0 || now - due > frame) due = now;
    due += frame;
    const double seconds = last > 0.0 ? (now - last) / 1000.0 : frame / 1000.0;
    const double interval = last > 0.0 ? now - last : 0.0;
    last = now;
    // As WindowGame::Tick, with each part timed.
    if (!page->Pump()) return;
    if (!page->paused()) page->host().Frame(seconds);
    const double updated = emscripten_get_now();
    page->Draw();
    costs[costCount++ % kCostFrames] = {updated - now, emscripten_get_now() - updated, interval};
    if (++drawn == 1) hex_page_first_frame();
}

std::string& Reply() {
    static std::string text;
    return text;
}

}  // namespace

void RunPageLoop(WindowGame& game) {
    page = &game;
    hex_page_listen();
    // 0: the browser's animation frames; the loop never returns to the caller.
    emscripten_set_main_loop(AnimationFrame, 0, 1);
}

}  // namespace hex::app

using hex::app::page;

extern "C" {

// Saves now and holds the game: the page is hidden or being left.
EMSCRIPTEN_KEEPALIVE void hexland_page_hidden() {
    if (page) page->PageHidden();
}

// The automation runner's state dump, as JSON text (events stay for the next
// dump), with the save notice's text as "notice".
EMSCRIPTEN_KEEPALIVE const char* hexland_dump() {
    std::string& out = hex::app::Reply();
    if (!page) {
        out = "null";
        return out.c_str();
    }
    nlohmann::json dump = hex::app::StateDumper().Dump(page->host().engine(), false);
    // The notice over the first scene (a damaged or unwritable save), while it shows.
    hex::GameObject* notice = page->host().engine().scene().Find("noticeText");
    const hex::Text* label =
        notice && notice->activeInHierarchy() ? notice->GetComponent<hex::Text>() : nullptr;
    dump["notice"] = label ? label->text : "";
    out = dump.dump();
    return out.c_str();
}

// Where a runner target (slot:2, item:0:1, hex:10, ui:startButton, X,Y) is on
// the page: {"x":..,"y":..} in CSS pixels from the canvas's top left, or {"error":..}.
EMSCRIPTEN_KEEPALIVE const char* hexland_locate(const char* target) {
    std::string& out = hex::app::Reply();
    nlohmann::json reply;
    if (!page) {
        reply["error"] = "the game has not started";
    } else {
        const hex::app::ParsedLine parsed = hex::app::ParseLine(std::string("tap ") + target, 1);
        std::string why;
        glm::vec2 screen{0.0f};
        std::ostringstream ignored;
        hex::app::Runner runner(page->host(), ignored);
        if (!parsed.command) {
            reply["error"] = parsed.error;
        } else if (!runner.Resolve(parsed.command->from, &screen, &why)) {
            reply["error"] = why;
        } else {
            const hex::SdlWindow& window = page->window();
            const glm::vec2 point = hex::CanvasToWindow(screen, window.windowSize(),
                                                        window.drawableSize(), window.canvas());
            reply["x"] = point.x;
            reply["y"] = point.y;
        }
    }
    out = reply.dump();
    return out.c_str();
}

// Game frames run since the start (for frame-rate figures).
EMSCRIPTEN_KEEPALIVE double hexland_frames() {
    return page ? static_cast<double>(page->host().engine().time().frameCount) : 0.0;
}

// The mean cost of the last game frames (see FrameCost), as JSON text:
// {"frames":N,"update":ms,"draw":ms,"interval":ms}, and the shadow passes
// drawn and left out since the start, the samples a pixel drawn, and the
// draw calls and meshes of the last frame.
EMSCRIPTEN_KEEPALIVE const char* hexland_costs() {
    using hex::app::costCount;
    using hex::app::costs;
    using hex::app::kCostFrames;
    const long n = costCount < kCostFrames ? costCount : kCostFrames;
    hex::app::FrameCost sum;
    long intervals = 0;
    for (long i = 0; i < n; ++i) {
        sum.update += costs[i].update;
        sum.draw += costs[i].draw;
        if (costs[i].interval > 0.0) {
            sum.interval += costs[i].interval;
            ++intervals;
        }
    }
    nlohmann::json reply;
    reply["frames"] = n;
    reply["update"] = n > 0 ? sum.update / static_cast<double>(n) : 0.0;
    reply["draw"] = n > 0 ? sum.draw / static_cast<double>(n) : 0.0;
    reply["interval"] = intervals > 0 ? sum.interval / static_cast<double>(intervals) : 0.0;
    if (page) {
        reply["shadowMapsDrawn"] = page->renderer().shadowMapsDrawn();
        reply["shadowMapsKept"] = page->renderer().shadowMapsKept();
        reply["samples"] = page->renderer().samples();
        reply["drawCalls"] = page->renderer().lastDrawCalls();
        reply["meshes"] = page->renderer().lastDrawnMeshes();
    }
    std::string& out = hex::app::Reply();
    out = reply.dump();
    return out.c_str();
}

}  // extern "C"
