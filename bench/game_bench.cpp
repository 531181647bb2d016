// The game as a whole: the headless runner playing a level, loading a level on
// a 10,000-hexagon map, and a frame while a spread detector grows over it.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <sstream>

#include "app/automation/runner.h"
#include "app/game_host.h"
#include "game/land/land_detector.h"
#include "game/merge/merge_game_play.h"
#include "game/model/tile_information.h"
#include "platform/tween/tween.h"

// Every heap allocation of the program is counted, so that a benchmark can say
// how many a piece of work makes.
namespace {
std::atomic<int64_t> gAllocations{0};
}  // namespace

// The replacements pair malloc with free, which GCC cannot see across them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace hex {
namespace {

app::HostConfig Headless() {
    app::HostConfig config;
    config.seed = 7;
    config.dataDir = std::string(HEXLAND_SOURCE_DIR) + "/data";
    return config;
}

// The shipped data with state 0 played on one map of rows x cols hexagons.
content::GameData BigMap(int rows, int cols) {
    content::GameData data;
    std::string error;
    content::LoadGameData(std::string(HEXLAND_SOURCE_DIR) + "/data", &data, &error);
    MapDef& map = data.states[0].map;
    map.areas.assign(1, AreaDef{"Plain", {}});
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const bool water = (row * 7 + col * 3) % 23 == 0;
            map.areas[0].hexes.push_back({col, row, 0.0f, water ? TileType::Water : TileType::V1});
        }
    }
    data.states[0].levels.resize(1);
    return data;
}

// A first level played by a script, as a player would: the guided merges, the
// drop, the confirm. Reports frames per second and the multiple of real time.
void BM_HeadlessRunnerPlaysALevel(benchmark::State& state) {
    const char* script =
        "frames 2\ntap ui:startButton\nwait 2\ndrag slot:1 slot:2\nwait 1\ndrag slot:4 slot:5\n"
        "wait 1\ndrag slot:2 slot:5\nwait 1\ndrag slot:5 hex:10 0.6\nwait 0.5\n"
        "tap ui:OnClickConfirmChangeLand\nwait 5\n";
    int64_t frames = 0;
    for (auto _ : state) {
        app::GameHost host;
        std::string error;
        host.Start(Headless(), &error);
        std::ostringstream out, err;
        app::RunScript(host, script, out, err);
        frames += host.engine().time().frameCount;
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(frames) / 30.0, benchmark::Counter::kIsRate);
    state.counters["levels_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessRunnerPlaysALevel)->Unit(benchmark::kMillisecond);

// Loading a level on a 10,000-hexagon map: the frame in which the level object
// gives every hexagon its visual, the current area its colliders and IDs, and
// sets up the merge game.
void BM_LoadLevelOnA10kMap(benchmark::State& state) {
    app::GameHost host;
    std::string error;
    host.Start(Headless(), BigMap(100, 100), &error);
    for (auto _ : state) {
        state.PauseTiming();
        host.Reload();
        host.Frame();  // the level generator spawns the level object
        state.ResumeTiming();
        host.Frame();  // the level object's first frame
    }
    state.counters["hexagons"] = static_cast<double>(MergeGamePlay::instance->tiles().size());
}
BENCHMARK(BM_LoadLevelOnA10kMap)->Unit(benchmark::kMillisecond);

// The level's first frame on maps of 1,000, 10,000 and 100,000 hexagons, with
// the cost and the heap allocations per hexagon.
void BM_LevelFirstFrame(benchmark::State& state) {
    const int hexagons = static_cast<int>(state.range(0));
    const int cols = hexagons >= 100000 ? 400 : hexagons >= 10000 ? 100 : 40;
    app::GameHost host;
    std::string error;
    host.Start(Headless(), BigMap(hexagons / cols, cols), &error);
    int64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host.Reload();
        host.Frame();  // the level generator spawns the level object
        const int64_t before = gAllocations.load();
        state.ResumeTiming();
        host.Frame();  // the level object's first frame
        state.PauseTiming();
        allocations += gAllocations.load() - before;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(MergeGamePlay::instance->tiles().size());
    state.counters["hexagons"] = n;
    state.counters["allocations/hexagon"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations()) / n;
    state.counters["per_item"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelFirstFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole reload around it: the old scene unloaded, the new one built (the
// map's level template, the interface, the board), the level spawned and loaded.
void BM_ReloadWithA10kMap(benchmark::State& state) {
    app::GameHost host;
    std::string error;
    host.Start(Headless(), BigMap(100, 100), &error);
    for (auto _ : state) {
        host.Reload();
        host.Frame();
        host.Frame();
    }
}
BENCHMARK(BM_ReloadWithA10kMap)->Unit(benchmark::kMillisecond);

// One frame while a spread detector grows over the middle of a 10,000-hexagon map.
void BM_FrameWithAGrowingDetector(benchmark::State& state) {
    app::GameHost host;
    std::string error;
    host.Start(Headless(), BigMap(100, 100), &error);
    host.Frame();
    host.Frame();
    MergeGamePlay& merge = *MergeGamePlay::instance.get();
    TileInformation& centre = *merge.tiles()[merge.tiles().size() / 2 + 50].even_if_destroyed();
    Tweens& tweens = host.engine().Get<Tweens>();
    Scene& scene = host.engine().scene();
    GameObject* detector = nullptr;
    for (auto _ : state) {
        if (!detector || !tweens.IsTweening(*detector)) {
            state.PauseTiming();
            if (detector) scene.Destroy(detector);
            detector = &scene.Instantiate(*merge.landDetectorPrefab.even_if_destroyed(),
                                          centre.transform().position(), glm::quat(1, 0, 0, 0));
            detector->GetComponent<LandDetector>()->isItemConfirmed = true;
            tweens.Scale(*detector, glm::vec3(4.2f), merge.neighborChangeSpeed)
                .SetSpeedBased()
                .SetEase(Ease::InSine);
            state.ResumeTiming();
        }
        host.Frame();
    }
}
BENCHMARK(BM_FrameWithAGrowingDetector)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hex

BENCHMARK_MAIN();
