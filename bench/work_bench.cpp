// The engine doing the whole work of what the game asks of it, at 100 to 100,000
// items: every line is a whole engine frame (or the whole spawn, or the whole
// teardown with the memory released), and each reports its cost per item in
// "per_item", so that a line that grows faster than its work shows at once.
//
// A tile here is built like a hexagon of the map: the hexagon with its data, a
// child with its prism collider (static: no body, so tiles never pair with each
// other, only with a detector) and a child that is drawn.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene3d/mesh_renderer.h"
#include "platform/tween/tween.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;
const float kSpacing = std::sqrt(3.0f);  // centre to centre of tiles of circumradius 1

// Seconds per item, from a count of items handled in every iteration.
benchmark::Counter PerItem(double items) {
    return benchmark::Counter(
        items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PerItemArgs(benchmark::internal::Benchmark* b) {
    for (int n : {100, 1000, 10000, 100000}) b->Arg(n);
}

// The centres of n tiles laid as a spiral from the origin: ring after ring.
std::vector<glm::vec3> Spiral(int n) {
    static const int kDirections[6][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};
    auto centre = [](int q, int r) {
        return glm::vec3(kSpacing * (static_cast<float>(q) + 0.5f * static_cast<float>(r)), 0.0f,
                         1.5f * static_cast<float>(r));
    };
    std::vector<glm::vec3> out;
    out.reserve(static_cast<size_t>(n));
    out.push_back(centre(0, 0));
    for (int ring = 1; static_cast<int>(out.size()) < n; ++ring) {
        int q = -ring, r = ring;  // start at direction 4 times ring
        for (int side = 0; side < 6; ++side) {
            for (int step = 0; step < ring; ++step) {
                if (static_cast<int>(out.size()) < n) out.push_back(centre(q, r));
                q += kDirections[side][0];
                r += kDirections[side][1];
            }
        }
    }
    return out;
}

struct TileData : Component {
    int type = 0;
    int id = 0;
};

// The template of a tile: the hexagon, its collider object and its drawn child.
GameObject& TileTemplate(Scene& scene) {
    GameObject& hexagon = scene.CreateTemplate("hexagon");
    hexagon.tag = "Land";
    hexagon.AddComponent<TileData>().type = 3;
    GameObject& collider = scene.CreateObject("collider", &hexagon.transform());
    HexPrismCollider& prism = collider.AddComponent<HexPrismCollider>();
    prism.circumradius = 1.0f;
    prism.isTrigger = true;
    GameObject& mesh = scene.CreateObject("mesh", &hexagon.transform());
    mesh.transform().SetLocalScale(glm::vec3(2.0f, 0.4f, 2.0f));
    MeshRenderer& renderer = mesh.AddComponent<MeshRenderer>();
    renderer.mesh = MeshKind::HexPrism;
    return hexagon;
}

// An engine with physics and tweens and n tiles of the template on a spiral.
struct TileField {
    explicit TileField(int n)
        : physics(engine.Install<Physics>(engine)), tweens(engine.Install<Tweens>(engine)) {
        Scene& scene = engine.scene();
        map = &scene.CreateObject("map");
        tileTemplate = &TileTemplate(scene);
        centres = Spiral(n);
        tiles.reserve(centres.size());
        for (const glm::vec3& c : centres) {
            GameObject& tile = scene.Instantiate(*tileTemplate, &map->transform());
            tile.transform().SetLocalPosition(c);
            tiles.push_back(&tile);
        }
        engine.Step(kFrame);  // Start calls and the first physics step out of the way
    }

    Engine engine;
    Physics& physics;
    Tweens& tweens;
    GameObject* map = nullptr;
    GameObject* tileTemplate = nullptr;
    std::vector<glm::vec3> centres;
    std::vector<GameObject*> tiles;
};

// Remembers the tiles a detector meets, in order, as the land detector does.
class EntryRecorder : public Component {
public:
    struct Entry {
        float distance;
        int step;
    };
    std::vector<Entry> entries;
    int step = 0;
    glm::vec3 centre{0.0f};
    void OnTriggerEnter(Collider& other) override {
        GameObject* hexagon = other.gameObject().transform().parent()
                                  ? &other.gameObject().transform().parent()->gameObject()
                                  : nullptr;
        if (!hexagon || hexagon->tag != "Land") return;
        const glm::vec3 p = hexagon->transform().position();
        entries.push_back({glm::length(glm::vec2(p.x - centre.x, p.z - centre.z)), step});
    }
};

// A whole engine frame while a detector grows over the field from 0.1 to 3 tiles
// in 76 frames (then starts again), as a confirmed land change spreads.
void BM_FrameWithAGrowingDetector(benchmark::State& state) {
    TileField field(static_cast<int>(state.range(0)));
    GameObject& detector = field.engine.scene().CreateObject("detector");
    detector.transform().SetLocalPosition(glm::vec3(0.0f, 0.5f, 0.0f));
    SphereCollider& sphere = detector.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = 1.0f;
    detector.AddComponent<Rigidbody>().isKinematic = true;
    EntryRecorder& recorder = detector.AddComponent<EntryRecorder>();
    constexpr int kGrowSteps = 76;
    const float from = 0.1f * kSpacing, to = 3.0f * kSpacing;
    int step = 0;
    size_t entriesPerGrowth = 0;
    bool nearestFirst = true;
    float farthestBefore = 0.0f, farthestNow = 0.0f;
    int lastStep = 0;
    for (auto _ : state) {
        step = step % kGrowSteps + 1;
        if (step == 1) {
            farthestBefore = farthestNow = 0.0f;
            lastStep = 0;
            recorder.entries.clear();
        }
        recorder.step = step;
        detector.transform().SetLocalScale(
            glm::vec3(from + (to - from) * static_cast<float>(step - 1) / (kGrowSteps - 1)));
        const size_t before = recorder.entries.size();
        field.engine.Step(kFrame);
        // Nearest first: a tile met in a later frame is never nearer than one met
        // earlier (up to the prism's corners, 0.14 of a tile radius).
        for (size_t i = before; i < recorder.entries.size(); ++i) {
            const auto& e = recorder.entries[i];
            if (e.step != lastStep) {
                farthestBefore = std::max(farthestBefore, farthestNow);
                lastStep = e.step;
            }
            if (e.distance + 0.14f < farthestBefore) nearestFirst = false;
            farthestNow = std::max(farthestNow, e.distance);
        }
        if (step == kGrowSteps) entriesPerGrowth = recorder.entries.size();
    }
    state.counters["tiles"] = static_cast<double>(field.tiles.size());
    state.counters["entries/grow"] = static_cast<double>(entriesPerGrowth);
    state.counters["nearest_first"] = nearestFirst ? 1.0 : 0.0;
    state.counters["per_item"] = PerItem(1.0);  // per frame: it must stay flat as the field grows
}
BENCHMARK(BM_FrameWithAGrowingDetector)->Apply(PerItemArgs)->Unit(benchmark::kMicrosecond);

// One vertical ray of 20 units down onto a random tile, up to half a tile off
// its centre, as a tap on the map asks which hexagon is under it.
void BM_VerticalRayAtARandomTile(benchmark::State& state) {
    TileField field(static_cast<int>(state.range(0)));
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> pick(0, field.centres.size() - 1);
    std::uniform_real_distribution<float> offset(-0.5f, 0.5f);
    std::vector<glm::vec3> origins;
    for (int i = 0; i < 4096; ++i) {
        const glm::vec3 c = field.centres[pick(random)];
        origins.push_back(c + glm::vec3(offset(random), 10.0f, offset(random)));
    }
    size_t i = 0;
    int64_t hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        hits += field.physics.Raycast(origins[i++ & 4095], glm::vec3(0.0f, -1.0f, 0.0f), 20.0f, ~0u,
                                      &hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] =
        static_cast<double>(hits) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["per_item"] = PerItem(1.0);  // per ray
}
BENCHMARK(BM_VerticalRayAtARandomTile)->Apply(PerItemArgs);

// Spawning n tiles under one parent from the template.
void BM_SpawnTileLikeTiles(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<glm::vec3> centres = Spiral(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        engine->Install<Physics>(*engine);
        Scene& scene = engine->scene();
        GameObject& map = scene.CreateObject("map");
        GameObject& tileTemplate = TileTemplate(scene);
        state.ResumeTiming();
        for (const glm::vec3& c : centres) {
            scene.Instantiate(tileTemplate, &map.transform()).transform().SetLocalPosition(c);
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["per_item"] = PerItem(static_cast<double>(n));
}
BENCHMARK(BM_SpawnTileLikeTiles)->Apply(PerItemArgs)->Unit(benchmark::kMillisecond);

// Destroying n tiles, the frame end that takes them out, and the scene's release
// of their memory (the unload at a level's end).
void BM_DestroyAndReleaseTileLikeTiles(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int n = static_cast<int>(state.range(0));
    // What each of the three steps costs a tile, so that the one that grows shows.
    Clock::duration destroy{}, frame{}, release{};
    for (auto _ : state) {
        state.PauseTiming();
        auto field = std::make_unique<TileField>(n);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        for (GameObject* tile : field->tiles) field->engine.scene().Destroy(tile);
        const Clock::time_point destroyed = Clock::now();
        field->engine.Step(kFrame);
        const Clock::time_point stepped = Clock::now();
        field->engine.scene().Unload(false);
        const Clock::time_point released = Clock::now();
        destroy += destroyed - start;
        frame += stepped - destroyed;
        release += released - stepped;
        state.PauseTiming();
        field.reset();
        state.ResumeTiming();
    }
    state.counters["per_item"] = PerItem(static_cast<double>(n));
    const auto perTile = [&](Clock::duration d) {
        const double tiles = static_cast<double>(n) * static_cast<double>(state.iterations());
        return std::chrono::duration<double, std::nano>(d).count() / tiles;
    };
    state.counters["destroy_ns"] = perTile(destroy);
    state.counters["frame_ns"] = perTile(frame);
    state.counters["release_ns"] = perTile(release);
}
BENCHMARK(BM_DestroyAndReleaseTileLikeTiles)->Apply(PerItemArgs)->Unit(benchmark::kMillisecond);

// A whole engine frame with a running tween on every tile, and the drawn child's
// world matrix read for every tile, as drawing does.
void BM_FrameOfTileTweens(benchmark::State& state) {
    TileField field(static_cast<int>(state.range(0)));
    std::vector<const Transform*> drawn;
    for (GameObject* tile : field.tiles) {
        // Looping forever keeps every tween running however many frames are measured.
        field.tweens.Scale(*tile, 1.3f, 0.75f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
        drawn.push_back(&tile->transform().GetChild(1)->gameObject().transform());
    }
    field.engine.Step(kFrame);
    for (auto _ : state) {
        field.engine.Step(kFrame);
        float sum = 0.0f;
        for (const Transform* t : drawn) sum += t->localToWorld()[3][0];
        benchmark::DoNotOptimize(sum);
    }
    state.counters["tweens"] = static_cast<double>(field.tweens.activeCount());
    state.counters["per_item"] = PerItem(static_cast<double>(field.tiles.size()));
}
BENCHMARK(BM_FrameOfTileTweens)->Apply(PerItemArgs)->Unit(benchmark::kMicrosecond);

struct Ticker : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// A whole engine frame with n per-frame callbacks.
void BM_FrameOfPerFrameCallbacks(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < n; ++i) engine.scene().CreateObject("ticker").AddComponent<Ticker>();
    engine.Step(kFrame);  // every Start out of the way
    for (auto _ : state) engine.Step(kFrame);
    state.counters["per_item"] = PerItem(static_cast<double>(n));
}
BENCHMARK(BM_FrameOfPerFrameCallbacks)->Apply(PerItemArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hex

BENCHMARK_MAIN();
