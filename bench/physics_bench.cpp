// Physics steps while a land detector grows over fields of hexagons of two sizes
// (the ratio shows what the broad phase saves), and ray casts into a big field.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace {

using namespace hex;

// Counts the tiles that a detector meets, as the land detector does.
class EntryCounter : public Component {
public:
    int entries = 0;
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject().tag == "Land") ++entries;
    }
};

const float kSpacing = std::sqrt(3.0f);  // tiles of circumradius 1, edge to edge

// A side x side field of kinematic trigger prisms, laid like a map.
struct Field {
    explicit Field(int side) : physics(engine.Install<Physics>(engine)) {
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) {
                GameObject& tile = engine.scene().CreateObject("tile");
                tile.tag = "Land";
                tile.transform().SetLocalPosition(
                    {kSpacing * (c + 0.5f * (r & 1)), 0.0f, 1.5f * r});
                tile.AddComponent<Rigidbody>().isKinematic = true;
                HexPrismCollider& prism = tile.AddComponent<HexPrismCollider>();
                prism.circumradius = 1.0f;
                prism.isTrigger = true;
            }
        }
        centre = glm::vec3(kSpacing * side / 2, 0.5f, 1.5f * side / 2);
        width = kSpacing * side;
        physics.Step();
    }

    Engine engine;
    Physics& physics;
    glm::vec3 centre{0.0f};
    float width = 0.0f;
};

// One physics step while a detector grows from nothing to a radius of three tiles
// over 30 steps, then starts again (its restart step reports the exits).
void BM_StepWithGrowingDetector(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    GameObject& detector = field.engine.scene().CreateObject("detector");
    detector.transform().SetLocalPosition(field.centre);
    detector.AddComponent<SphereCollider>().isTrigger = true;
    EntryCounter& counter = detector.AddComponent<EntryCounter>();
    constexpr int kGrowSteps = 30;
    const float kFullScale = 6.0f * kSpacing;  // radius 0.5 times scale
    int step = 0;
    for (auto _ : state) {
        step = step % kGrowSteps + 1;
        detector.transform().SetLocalScale(glm::vec3(kFullScale * step / kGrowSteps));
        field.physics.Step();
    }
    state.counters["tiles"] = static_cast<double>(state.range(0) * state.range(0));
    state.counters["entries/grow"] =
        benchmark::Counter(static_cast<double>(counter.entries) * kGrowSteps /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StepWithGrowingDetector)->Arg(10)->Arg(100);

// One ray cast from a camera above the field to a random point of it, as the
// drag of a last item over land does every frame.
void BM_RaycastIntoField(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct Ray {
        glm::vec3 origin, direction;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < 1024; ++i) {
        const glm::vec3 target(unit(random) * field.width, 0.5f,
                               unit(random) * field.width * 0.87f);
        const glm::vec3 camera = target + glm::vec3(0.0f, 11.0f, -8.0f);
        rays.push_back({camera, glm::normalize(target - camera)});
    }
    size_t i = 0;
    int hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Ray& ray = rays[i++ & 1023];
        hits += field.physics.Raycast(ray.origin, ray.direction, INFINITY, ~(1u << 5), &hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaycastIntoField)->Arg(100);

// 10,000 hexagons getting their bodies and prisms at level load, and the first
// step, in which every one of them meets its neighbours once.
void BM_FieldJoinsAndFirstStep(benchmark::State& state) {
    for (auto _ : state) {
        Field field(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(field.physics.pairCount());
        state.PauseTiming();
        // The field's teardown is not part of the load.
        field.engine.scene().Unload(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FieldJoinsAndFirstStep)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
