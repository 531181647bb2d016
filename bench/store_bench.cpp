// The cost of committing one frame of 100 store writes, to the SQLite file and
// to memory.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sqlite/sqlite_store.h"
#include "platform/store/memory_backend.h"
#include "platform/store/store.h"

namespace {

// Both benchmarks hand a Store to CommitFrames, which overwrites the same 100 keys and commits
// once per iteration. Only the backend differs, so the gap between the two times is what the
// SQLite file costs over memory.
constexpr int kWritesPerFrame = 100;

// The keys a level-end save touches: land records and a few counters.
std::vector<std::string> FrameKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kWritesPerFrame; ++i)
        keys.push_back("state_0_hexagon_id_" + std::to_string(i + 1) + "type_");
    return keys;
}

void CommitFrames(benchmark::State& state, hex::Store& store) {
    // Built before the loop so that joining strings is not timed.
    const std::vector<std::string> keys = FrameKeys();
    int32_t frame = 0;
    for (auto _ : state) {
        // A new value each round means no write repeats the number already stored.
        ++frame;
        for (const std::string& key : keys) store.SetInt(key, frame);
        store.Commit();
    }
    if (store.hasPending()) state.SkipWithError("a commit failed");
    // Counts writes, not commits: 50 iterations report 5,000 items.
    state.SetItemsProcessed(state.iterations() * kWritesPerFrame);
}

void BM_CommitFrameToSqlite(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("hexland-store-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the store before remove_all deletes the folder under it. The
        // process ID in the folder's name keeps simultaneous runs apart.
        hex::Store store(hex::OpenSqliteStore((dir / "save.db").string()));
        CommitFrames(state, store);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CommitFrameToSqlite)->Unit(benchmark::kMicrosecond);

void BM_CommitFrameToMemory(benchmark::State& state) {
    hex::Store store(std::make_unique<hex::MemoryStoreBackend>());
    CommitFrames(state, store);
}
BENCHMARK(BM_CommitFrameToMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
