// From nothing to the first frame of the main menu on the screen: the window
// and its OpenGL context, the game (data, store, scene), the renderer, and the
// first frame drawn and finished, on a fresh save. Mesa's llvmpipe compiles its
// shaders on first use, which is most of the drawing here.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/window_app.h"
#include "offscreen_main.h"

namespace hex {
namespace {

void BM_StartToFirstMenuFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("hexland-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);  // the analytics file
    app::Options options;
    options.savePath = (dir / "save.db").string();
    options.dataDir = std::string(HEXLAND_SOURCE_DIR) + "/data";
    options.seed = 1;
    options.seedGiven = true;
    for (auto _ : state) {
        auto game = std::make_unique<app::WindowGame>();
        std::string error;
        if (!game->Start(options, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        game->FixedFrame();
        game->renderer().Finish();
        // Closing the window and clearing the save are not part of starting.
        state.PauseTiming();
        game.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(options.savePath + suffix);
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
}  // namespace hex

int main(int argc, char** argv) {
    return hex::RunOffscreenBenchmarks(argc, argv);
}
