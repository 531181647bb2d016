// The engine core under the loads of a 10,000-hexagon map: tweens, sequences,
// per-frame calls, and spawning and destroying objects.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace hex {
namespace {

// Each benchmark builds its own engine, fills it with kCount objects or tweens, and times the work
// inside its state loop. The tween loads call Tweens::Step directly, while the sequence and ticker
// loads go through a whole Engine::Step. Spawning and destroying use up their scene, so those
// benchmarks rebuild the engine in every iteration and pause the clock around the setup and the
// teardown.
constexpr int kCount = 10000;
// A double, as Engine::Step is given it; the tween benchmarks narrow it to float for Tweens::Step.
constexpr double kFrame = 1.0 / 30.0;

// A hexagon's land visual with the few fields such an object carries.
struct Visual : Component {
    int type = 0;
};

struct Ticker : Component {
    int ticks = 0;
    // The body does next to nothing, so the frame time is mostly what the engine spends on
    // reaching 10,000 Updates.
    void Update() override { ++ticks; }
};

// The loop has no exit, so the sequence never finishes by itself. It counts after the wait, so the
// run up to the first co_await adds nothing. The int must outlive every resume, since only its
// address is kept.
Sequence EveryFrame(int* resumes) {
    for (;;) {
        co_await NextFrame();
        ++*resumes;
    }
}

void BM_StepRunningTweens(benchmark::State& state) {
    Engine engine;
    Tweens& tweens = engine.Install<Tweens>(engine);
    GameObject& map = engine.scene().CreateObject("map");
    for (int i = 0; i < kCount; ++i) {
        GameObject& hex = engine.scene().CreateObject("hex", &map.transform());
        // Looping forever keeps every tween running however many frames are measured.
        tweens.Scale(hex, 1.3f, 0.75f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) tweens.Step(static_cast<float>(kFrame));
    // Read after the timed loop, so it shows how many tweens were still running at the end and
    // would reveal a load that had shrunk.
    state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_StepRunningTweens)->Unit(benchmark::kMicrosecond);

void BM_StepRunningValueTweens(benchmark::State& state) {
    Engine engine;
    Tweens& tweens = engine.Install<Tweens>(engine);
    // Sized once and never grown: the closures below keep raw pointers to the elements, and a
    // reallocation would leave them dangling.
    std::vector<float> values(kCount, 0.0f);
    for (float& v : values) {
        float* p = &v;
        tweens.To([p] { return *p; }, [p](float x) { *p = x; }, 1.0f, 0.5f)
            .SetLoops(-1, LoopType::Restart);
    }
    for (auto _ : state) tweens.Step(static_cast<float>(kFrame));
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_StepRunningValueTweens)->Unit(benchmark::kMicrosecond);

void BM_ResumeWaitingSequences(benchmark::State& state) {
    Engine engine;
    int resumes = 0;
    for (int i = 0; i < kCount; ++i) {
        engine.scene().CreateObject("owner").AddComponent<Visual>().StartCoroutine(
            EveryFrame(&resumes));
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    // The divisor includes the untimed step before the loop, because resumes made there are in the
    // total too. With 9 iterations there are 10 steps; if every sequence resumes once a step,
    // 100,000 / 10 gives 10,000 per frame.
    state.counters["resumes/frame"] = benchmark::Counter(
        static_cast<double>(resumes) / static_cast<double>(state.iterations() + 1));
}
BENCHMARK(BM_ResumeWaitingSequences)->Unit(benchmark::kMicrosecond);

void BM_FrameWithPerFrameCallbacks(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kCount; ++i) engine.scene().CreateObject("ticker").AddComponent<Ticker>();
    engine.Step(kFrame);  // every Start out of the way
    for (auto _ : state) engine.Step(kFrame);
}
BENCHMARK(BM_FrameWithPerFrameCallbacks)->Unit(benchmark::kMicrosecond);

void BM_SpawnObjectsUnderAParent(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that reset() can destroy the engine while the clock is paused. A
        // plain local would die at the end of the iteration, with the clock running again.
        auto engine = std::make_unique<Engine>();
        GameObject& map = engine->scene().CreateObject("map");
        state.ResumeTiming();
        for (int i = 0; i < kCount; ++i) {
            GameObject& hex = engine->scene().CreateObject("hex", &map.transform());
            // Lays the objects out in rows of 100: i = 250 goes to x = 50, z = 2.
            hex.transform().SetLocalPosition(
                {static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)});
            hex.AddComponent<Visual>().type = i % 7;
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnObjectsUnderAParent)->Unit(benchmark::kMillisecond);

void BM_SpawnCopiesOfATemplate(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        Scene& scene = engine->scene();
        GameObject& map = scene.CreateObject("map");
        GameObject& hexTemplate = scene.CreateTemplate("hex");
        // The template is complete before the clock starts, so the timed loop holds nothing but
        // the Instantiate calls.
        hexTemplate.AddComponent<Visual>().type = 3;
        state.ResumeTiming();
        for (int i = 0; i < kCount; ++i) scene.Instantiate(hexTemplate, &map.transform());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnCopiesOfATemplate)->Unit(benchmark::kMillisecond);

void BM_DestroyObjectsUnderAParent(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        GameObject& map = engine->scene().CreateObject("map");
        std::vector<GameObject*> hexes;
        hexes.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            GameObject& hex = engine->scene().CreateObject("hex", &map.transform());
            hex.AddComponent<Visual>();
            // Collected during setup so that the timed loop goes straight from pointer to Destroy,
            // with no search for the objects.
            hexes.push_back(&hex);
        }
        state.ResumeTiming();
        for (GameObject* hex : hexes) engine->scene().Destroy(hex);
        benchmark::DoNotOptimize(map.transform().childCount());  // the children list catches up
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DestroyObjectsUnderAParent)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hex

BENCHMARK_MAIN();
