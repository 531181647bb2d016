// Frame times of the software renderer (Mesa llvmpipe) at 540 x 960: a
// 10,000-hexagon map seen whole and from the play view, and a small map of
// about 150 hexagons with props and a panel, as the first level shows.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "game/content/sprite_art.h"
#include "offscreen_main.h"
#include "platform/backends/sdl/sdl_window.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/scene3d/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "render/draw_list.h"
#include "render/renderer.h"

namespace hex {
namespace {

// The benchmarks build a scene of hexagon meshes with Map and Camera, plus a Panel for the small
// map, and pass the engine to RunFrames. That steps the engine once, renders one warm-up frame and
// then times renders of the same unchanging scene. The window and renderer are opened on first use
// and shared by the benchmarks that draw. BM_ReadLargeMapScene needs neither: it times collecting
// and batching the scene on the CPU.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Members are destroyed in reverse order, so the renderer goes before the window it was set up
// with. Keep the window declared first.
struct Gpu {
    SdlWindow window;
    Renderer renderer;
    bool ready = false;
};

// The first call opens everything, and the outcome is kept for the whole run. After a failure
// later calls return the same Gpu with ready still false, so the error is printed once and nothing
// is opened again.
Gpu& SharedGpu() {
    static Gpu gpu;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string error;
        // The && order matters: the renderer is initialised only once the window is open, and
        // error then belongs to the step that failed.
        gpu.ready = gpu.window.Open(WindowOptions{}, &error) && gpu.renderer.Init(&error);
        if (!gpu.ready) std::fprintf(stderr, "render bench: %s\n", error.c_str());
    }
    return gpu;
}

// Position and scale are local to the parent. Map passes map coordinates even for meshes inside a
// prop, which works as long as the prop object itself is left unmoved.
MeshRenderer& Mesh(Scene& scene, MeshKind kind, unsigned srgb, glm::vec3 at, glm::vec3 scale,
                   Transform* parent = nullptr) {
    GameObject& o = scene.CreateObject("mesh", parent);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalScale(scale);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.mesh = kind;
    r.color = MeshRenderer::FromSrgb(srgb);
    return r;
}

void Camera(Scene& scene, float height, float pitch) {
    GameObject& o = scene.CreateObject("Main Camera");
    o.tag = "MainCamera";
    // Moves the camera back so that a view tilted down by pitch meets the ground at the origin,
    // the middle of the map. Height 9 and pitch 50 give z = -9 / 1.19, about -7.55. A pitch of 0
    // would divide by zero.
    o.transform().SetLocalPosition({0.0f, height, -height / std::tan(glm::radians(pitch))});
    o.transform().SetLocalEulerAngles({pitch, 0.0f, 0.0f});
    // The qualified name is needed because this function hides the class of the same name.
    o.AddComponent<hex::Camera>().fieldOfView = 40.0f;
}

// A near-square block of `count` hexagons; every `propEvery`-th one carries a
// tree or a house (0: none).
void Map(Scene& scene, int count, int propEvery) {
    const unsigned land[3] = {0x8BC34A, 0x7CB342, 0x9CCC65};
    // Rounds up both ways, so the last row may be short: 150 hexagons give 13 columns and 12 rows,
    // with 7 in the last.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const int rows = (count + columns - 1) / columns;
    // The width across the flats of a hexagon with circumradius 0.5. The matching distance between
    // rows is 0.75, used below.
    const float dx = std::sqrt(3.0f) * 0.5f;
    for (int i = 0; i < count; ++i) {
        const int c = i % columns, r = i / columns;
        // Centres the block on the origin and shifts odd rows by half a hexagon so that they
        // interlock. With 13 columns and 12 rows, i = 14 is column 1 of row 1: x = -5 * 0.866 +
        // 0.433 = -3.90, z = -4.5 * 0.75 = -3.375.
        const glm::vec3 at{(c - (columns - 1) * 0.5f) * dx + ((r & 1) ? dx * 0.5f : 0.0f), 0.0f,
                           (r - (rows - 1) * 0.5f) * 0.75f};
        Mesh(scene, MeshKind::HexPrism, land[(c + 2 * r) % 3], at, {1.0f, 0.3f, 1.0f});
        // The zero test must come first, as it keeps the modulo from dividing by zero.
        if (propEvery <= 0 || i % propEvery != 0) continue;
        // The 0.3 repeats the prism's y scale above; change them together or the props will float
        // or sink.
        const glm::vec3 top = at + glm::vec3(0.0f, 0.3f, 0.0f);
        // A prop is one object of several meshes, as the game builds them.
        Transform* parent = &scene.CreateObject("prop").transform();
        // Alternates by prop, not by hexagon: with propEvery 4, hexagon 0 gets trees, 4 a house, 8
        // trees. A tree prop has six meshes and a house two.
        if ((i / propEvery) % 2 == 0) {
            for (int t = 0; t < 3; ++t) {
                const glm::vec3 spot = top + glm::vec3(0.15f * (t - 1), 0.0f, 0.1f * (t % 2));
                Mesh(scene, MeshKind::Cylinder, 0x795548, spot + glm::vec3(0, 0.08f, 0),
                     {0.06f, 0.16f, 0.06f}, parent);
                Mesh(scene, MeshKind::Cone, 0x2E7D32, spot + glm::vec3(0, 0.3f, 0),
                     {0.22f, 0.34f, 0.22f}, parent);
            }
        } else {
            Mesh(scene, MeshKind::Box, 0xFAFAFA, top + glm::vec3(0, 0.12f, 0),
                 glm::vec3(0.3f, 0.24f, 0.3f), parent);
            Mesh(scene, MeshKind::Cone, 0xE57373, top + glm::vec3(0, 0.34f, 0),
                 {0.42f, 0.2f, 0.42f}, parent);
        }
    }
}

void Panel(Scene& scene) {
    Transform& root = CreateCanvas(scene, "Canvas").transform();
    GameObject& panel = CreateUiObject(scene, "panel", &root);
    auto* rect = panel.GetComponent<RectTransform>();
    rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect->SetSizeDelta({900.0f, 200.0f});
    rect->SetAnchoredPosition({0.0f, -160.0f});
    Image& image = panel.AddComponent<Image>();
    // The sprite is set by name, so the caller has to install a SpriteLibrary holding it, as
    // BM_SmallMapWithProps does before calling Panel.
    image.sprite = sprite_names::kRoundedRect;
    image.type = ImageType::Sliced;
    image.color = UiColor(0xFFFFFF, 0.95f);
    GameObject& label = CreateUiObject(scene, "label", &panel.transform());
    label.GetComponent<RectTransform>()->SetSizeDelta({860.0f, 120.0f});
    Text& text = label.AddComponent<Text>();
    text.text = "Area 1   2/5";
    text.fontSize = 64.0f;
    text.color = UiColor(0x37474F);
}

void RunFrames(benchmark::State& state, Engine& engine) {
    Gpu& gpu = SharedGpu();
    if (!gpu.ready) {
        // Without a context the benchmark is reported as skipped, and returning here keeps the
        // renderer from being used.
        state.SkipWithError("no OpenGL context");
        return;
    }
    // The only step: the timed loop never advances the engine, so each frame draws the same state.
    engine.Step(1.0 / 30);
    // The first frame paints sprites and glyphs and sizes the buffers.
    gpu.renderer.Render(engine.scene(), kWidth, kHeight);
    // Finishing here keeps the warm-up frame's work out of the first timed one.
    gpu.renderer.Finish();
    for (auto _ : state) {
        gpu.renderer.Render(engine.scene(), kWidth, kHeight);
        gpu.renderer.Finish();
    }
    state.counters["draw_calls"] = gpu.renderer.lastDrawCalls();
    state.counters["meshes_drawn"] = static_cast<double>(gpu.renderer.lastDrawnMeshes());
}

void BM_LargeMapWholeInView(benchmark::State& state) {
    Engine engine;
    // About 254 units from the centre, where the portrait view spans some 104 units. The map is
    // about 87 wide, so it fits.
    Camera(engine.scene(), 230.0f, 65.0f);
    Map(engine.scene(), 10000, 0);
    RunFrames(state, engine);
}
BENCHMARK(BM_LargeMapWholeInView)->Unit(benchmark::kMillisecond);

void BM_LargeMapPlayView(benchmark::State& state) {
    Engine engine;
    // Close to the ground: the view covers depths of roughly z = -4 to 8, so nearly all of the
    // 10,000 hexagons lie outside it.
    Camera(engine.scene(), 9.0f, 50.0f);
    Map(engine.scene(), 10000, 6);
    RunFrames(state, engine);
}
BENCHMARK(BM_LargeMapPlayView)->Unit(benchmark::kMillisecond);

// The CPU side alone: reading the scene of the play view and batching it.
void BM_ReadLargeMapScene(benchmark::State& state) {
    Engine engine;
    Camera(engine.scene(), 9.0f, 50.0f);
    Map(engine.scene(), 10000, 6);
    engine.Step(1.0 / 30);
    const hex::Camera& camera = *hex::Camera::MainOf(engine);
    // The aspect 0.5625 is 540 / 960 and has to follow kWidth and kHeight if they change.
    const glm::mat4 viewProjection = glm::perspective(glm::radians(camera.fieldOfView), 0.5625f,
                                                      camera.nearClipPlane, camera.farClipPlane) *
                                     camera.worldToCameraMatrix();
    // Both live outside the loop, so creating and destroying them is not timed.
    SceneView view;
    BatchList batches;
    for (auto _ : state) {
        CollectScene(engine.scene(), &view);
        BuildBatches(view.items, Frustum(viewProjection), camera.position(), 0.5f, &batches);
        benchmark::DoNotOptimize(batches.instances.data());
    }
    // Map makes 10,000 prisms and 1,667 props here, 834 of trees and 833 houses, which comes to
    // 16,670 meshes.
    state.counters["meshes"] = static_cast<double>(view.items.size());
}
BENCHMARK(BM_ReadLargeMapScene)->Unit(benchmark::kMicrosecond);

void BM_SmallMapWithProps(benchmark::State& state) {
    Engine engine;
    Camera(engine.scene(), 17.0f, 55.0f);
    Map(engine.scene(), 150, 4);
    sprite_art::AddTo(engine.Install<SpriteLibrary>());
    Panel(engine.scene());
    RunFrames(state, engine);
}
BENCHMARK(BM_SmallMapWithProps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hex

// Used in place of BENCHMARK_MAIN because the SDL variables must be set before a benchmark opens
// the window.
int main(int argc, char** argv) {
    return hex::RunOffscreenBenchmarks(argc, argv);
}
