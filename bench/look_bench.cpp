// The game's own look on the software renderer (Mesa llvmpipe) at 540 x 960:
// a frame of the first level in play with every hexagon of its area turned
// into an element's land at the top element level (every element placed, the
// richest looks), with the board, the panels, the shadow map and the water.
// Reports the draw calls, which follow mesh kinds, not hexagons or props.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/automation/runner.h"
#include "app/game_host.h"
#include "game/merge/merge_game_play.h"
#include "game/model/tile_information.h"
#include "offscreen_main.h"
#include "platform/backends/sdl/sdl_window.h"
#include "render/renderer.h"

namespace hex {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

void BM_FirstLevelEveryElementPlaced(benchmark::State& state) {
    SdlWindow window;
    Renderer renderer;
    std::string error;
    if (!window.Open(WindowOptions{}, &error) || !renderer.Init(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app::GameHost host;
    app::HostConfig config;
    config.seed = 3;
    config.dataDir = std::string(HEXLAND_SOURCE_DIR) + "/data";
    if (!host.Start(config, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Every element open at its top level, then into the first level.
    std::string script;
    for (const Element& element : MergeGamePlay::instance->allElementList) {
        script +=
            "set-int element_" + std::to_string(TileTypeNumber(element.tileType)) + "_level_ 2\n";
    }
    script += "reload\nframes 2\ntap ui:startButton\nwait 2\n";
    std::ostringstream out, err;
    if (app::RunScript(host, script, out, err) != 0) {
        state.SkipWithError(err.str().c_str());
        return;
    }
    MergeGamePlay& merge = *MergeGamePlay::instance.get();
    const std::vector<Element>& elements = merge.allElementList;
    size_t next = 0;
    for (const Ref<TileInformation>& tile : merge.tiles()) {
        if (!tile || tile->type == TileType::Water) continue;
        const TileType type = elements[next++ % elements.size()].tileType;
        merge.ChangeLandNow(type == TileType::Water ? TileType::Trees : type, *tile, true, false,
                            false);
    }
    // Let the pop-in of the new looks settle.
    for (int i = 0; i < 30; ++i) host.engine().Step(1.0 / 30);
    renderer.Render(host.engine().scene(), kWidth, kHeight);
    renderer.Finish();
    for (auto _ : state) {
        renderer.Render(host.engine().scene(), kWidth, kHeight);
        renderer.Finish();
    }
    state.counters["draw_calls"] = renderer.lastDrawCalls();
    state.counters["shadow_calls"] = renderer.lastShadowDrawCalls();
    state.counters["meshes_drawn"] = static_cast<double>(renderer.lastDrawnMeshes());
    if (const char* path = std::getenv("HEXLAND_BENCH_PICTURE")) renderer.SavePng(path);
}
BENCHMARK(BM_FirstLevelEveryElementPlaced)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hex

int main(int argc, char** argv) {
    return hex::RunOffscreenBenchmarks(argc, argv);
}
