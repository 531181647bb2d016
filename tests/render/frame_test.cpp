// Whole frames: the window opens and draws without OpenGL errors, a fixed small
// scene matches its stored reference picture, and draw calls follow mesh kinds
// and materials, not objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/fx/outline.h"
#include "platform/fx/particles.h"
#include "platform/ui/canvas.h"
#include "platform/ui/sprite_raster.h"
#include "platform/ui/sprites.h"
#include "platform/ui/widgets.h"
#include "render/image_file.h"
#include "render_support.h"

namespace hex::test {
namespace {

using FrameTest = RenderTest;

// A few hexagons with a water tile, a house (box and roof), a tree (trunk and
// cone), a ball, a highlighted hexagon, and a see-through box.
void BuildSmallScene(Engine& engine) {
    Scene& scene = engine.scene();
    AddCamera(scene, {0.0f, 0.0f}, 6.5f);
    // The count of 16 goes with the 4 by 4 grid that the lambda below passes to HexCenter; a map
    // of another size needs both changed, or the props no longer stand on their hexagons.
    const std::vector<GameObject*> hexagons = AddHexMap(scene, 16, 0.3f);
    auto top = [&](int column, int row) {
        return HexCenter(column, row, 4, 4) + glm::vec3(0, 0.3f, 0);
    };
    // The water tile is one of the map's own hexagons changed in place, so it adds no object: it
    // gets a lower height scale, another colour and the glossy material.
    GameObject& water = *hexagons[5];
    water.transform().SetLocalScale({1.0f, 0.22f, 1.0f});
    water.GetComponent<MeshRenderer>()->color = MeshRenderer::FromSrgb(0x4FC3F7);
    water.GetComponent<MeshRenderer>()->material = Material::Glossy;
    // The offset above the hexagon is half the box's height, 0.15 for 0.3. The sphere and the
    // trunk follow the same rule, with 0.15 for 0.3 and 0.1 for 0.2.
    AddMesh(scene, MeshKind::Box, 0xFAFAFA, top(2, 2) + glm::vec3(0.0f, 0.15f, 0.0f),
            glm::vec3(0.3f, 0.3f, 0.3f));
    AddMesh(scene, MeshKind::Cone, 0xE57373, top(2, 2) + glm::vec3(0.0f, 0.42f, 0.0f),
            glm::vec3(0.5f, 0.25f, 0.5f));
    AddMesh(scene, MeshKind::Cylinder, 0x795548, top(0, 2) + glm::vec3(0.0f, 0.1f, 0.0f),
            glm::vec3(0.08f, 0.2f, 0.08f));
    AddMesh(scene, MeshKind::Cone, 0x2E7D32, top(0, 2) + glm::vec3(0.0f, 0.4f, 0.0f),
            glm::vec3(0.35f, 0.45f, 0.35f));
    AddMesh(scene, MeshKind::Sphere, 0xFF7043, top(2, 1) + glm::vec3(0, 0.15f, 0), glm::vec3(0.3f));
    GameObject& glass =
        AddMesh(scene, MeshKind::Box, 0x90A4AE, top(1, 3) + glm::vec3(0, 0.2f, 0), glm::vec3(0.3f));
    // AddMesh takes a colour of three bytes without alpha, so the see-through look has to be set
    // on the component afterwards.
    glass.GetComponent<MeshRenderer>()->color.a = 0.5f;
    // The highlight sits on a parent: the hexagon below it shows the rim.
    GameObject& marked = scene.CreateObject("marked");
    marked.AddComponent<Outline>().SetOn(true);
    hexagons[2]->transform().SetParent(&marked.transform());
}

// An element of `size` reference units, anchored at `anchor` of its parent.
GameObject& AddElement(Scene& scene, Transform& parent, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size) {
    GameObject& o = CreateUiObject(scene, "element", &parent);
    auto* rect = o.GetComponent<RectTransform>();
    // Equal lower and upper anchors take no stretch from the parent, so the size delta below is
    // the element's whole size.
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return o;
}

// The pictures of the small interface, drawn with the engine's primitives: a
// rounded panel and a soft shadow (both sliced) and a coin.
void AddSmallUiSprites(SpriteLibrary& library) {
    const glm::vec2 mid(0.5f);
    // The corner radius is 0.32 of 96 pixels, about 30.7, and so fits into the 33 pixel border.
    // Slicing then stretches straight edges only; a larger radius needs a larger border, or the
    // corners are distorted.
    library.Add(std::make_shared<Sprite>("panel", 96, 96, glm::vec4(33.0f), [mid](int w, int h) {
        raster::Raster r(w, h);
        r.Paint([mid](glm::vec2 p) { return raster::Box(p, mid, glm::vec2(0.5f), 0.32f); },
                glm::vec4(1.0f));
        return r.ToRgba8();
    }));
    // Blur and corner together take (0.2 + 0.15) * 128 = 44.8 pixels from the edge, which the 47
    // pixel border holds. Raising either share without the border would let slicing stretch the
    // soft corners.
    library.Add(std::make_shared<Sprite>("shadow", 128, 128, glm::vec4(47.0f), [mid](int w, int h) {
        constexpr float kBlur = 0.2f;
        raster::Raster r(w, h);
        r.PaintCoverage(
            [mid](glm::vec2 p) {
                // The box is smaller than the sprite by the blur on each side, so the fade ends
                // just at the sprite's edge. Coverage is 0.55 up to the box's rim, 0.275 halfway
                // through the blur (t = 0.5) and 0 at its end, with a smooth curve between.
                const float d = raster::Box(p, mid, glm::vec2(0.5f - kBlur), 0.15f);
                const float t = std::clamp(d / kBlur, 0.0f, 1.0f);
                return 0.55f * (1.0f - t * t * (3.0f - 2.0f * t));
            },
            {0.0f, 0.0f, 0.0f, 1.0f});
        return r.ToRgba8();
    }));
    library.Add(std::make_shared<Sprite>("coin", 128, 128, glm::vec4(0.0f), [mid](int w, int h) {
        // Bytes are only divided by 255, with no change of colour space: 0xFFA000 becomes 1.0,
        // about 0.627 and 0.
        auto rgb = [](unsigned c) {
            return glm::vec4(static_cast<float>((c >> 16) & 0xffu) / 255.0f,
                             static_cast<float>((c >> 8) & 0xffu) / 255.0f,
                             static_cast<float>(c & 0xffu) / 255.0f, 1.0f);
        };
        std::vector<glm::vec2> star;
        // Ten corners, 36 degrees apart, alternate between the tips at radius 0.22 and the notches
        // at 0.09. The first is (0.5, 0.71), the second about (0.447, 0.563). They must be added
        // in order around the outline, since the polygon joins neighbours.
        for (int i = 0; i < 10; ++i) {
            const float angle =
                0.5f * 3.14159265358979f + static_cast<float>(i) * 3.14159265358979f / 5.0f;
            star.push_back(glm::vec2(0.5f, 0.49f) +
                           (i % 2 == 0 ? 0.22f : 0.09f) *
                               glm::vec2(std::cos(angle), std::sin(angle)));
        }
        raster::Raster r(w, h);
        // Each shape is painted over the one before, so the order matters: the darker disc stays
        // visible only as a ring between radius 0.38 and 0.47, and the star lies on top.
        r.Paint([mid](glm::vec2 p) { return raster::Circle(p, mid, 0.47f); }, rgb(0xFFA000));
        r.Paint([mid](glm::vec2 p) { return raster::Circle(p, mid, 0.38f); }, rgb(0xFFC107));
        r.Paint([&star](glm::vec2 p) { return raster::Polygon(p, star); }, rgb(0xFFE082));
        return r.ToRgba8();
    }));
}

// Over the scene: a panel with a soft shadow and a title, a coin counter, and
// a progress bar filled to 60 %.
void BuildSmallUi(Engine& engine) {
    // The images below name their sprites by plain strings, which must match the names that
    // AddSmallUiSprites registers.
    AddSmallUiSprites(engine.Install<SpriteLibrary>());
    Scene& scene = engine.scene();
    Transform& root = CreateCanvas(scene, "Canvas").transform();
    const glm::vec2 top{0.5f, 1.0f};
    // The shadow is 40 units larger than the panel both ways and sits 10 lower. Around their
    // centres this leaves 20 units at each side, 10 above and 30 below.
    Image& shadow = AddElement(scene, root, top, {0, -250}, {760, 260}).AddComponent<Image>();
    shadow.sprite = "shadow";
    shadow.type = ImageType::Sliced;
    shadow.color = UiColor(0x000000, 0.35f);
    GameObject& panel = AddElement(scene, root, top, {0, -240}, {720, 220});
    Image& panelImage = panel.AddComponent<Image>();
    panelImage.sprite = "panel";
    panelImage.type = ImageType::Sliced;
    panelImage.color = UiColor(0xFFFFFF, 0.95f);
    // The title and the bar are children of the panel, so their positions count from its centre
    // and they move along with it. The coin and its text hang on the canvas's upper left corner
    // instead.
    Text& title =
        AddElement(scene, panel.transform(), {0.5f, 0.5f}, {0, 30}, {700, 80}).AddComponent<Text>();
    title.text = "Area 1";
    title.fontSize = 64.0f;
    title.bold = true;
    title.color = UiColor(0x37474F);
    Image& bar = AddElement(scene, panel.transform(), {0.5f, 0.5f}, {0, -50}, {560, 40})
                     .AddComponent<Image>();
    bar.color = UiColor(0xFF9800);
    bar.fillMethod = FillMethod::Horizontal;
    // Filling 0.6 of a bar 560 units wide shows 336 units.
    bar.SetFillAmount(0.6f);
    Image& coin =
        AddElement(scene, root, {0.0f, 1.0f}, {90, -90}, {100, 100}).AddComponent<Image>();
    coin.sprite = "coin";
    Text& coins =
        AddElement(scene, root, {0.0f, 1.0f}, {260, -90}, {220, 100}).AddComponent<Text>();
    coins.text = "1.5K";
    coins.fontSize = 56.0f;
    coins.alignment = TextAnchor::MiddleLeft;
    coins.color = UiColor(0x37474F);
}

std::string ReferencePath(const std::string& name) {
    // The reference lies in the source tree, not in the build folder, so a run that updates it
    // changes the file there.
    return std::string(HEXLAND_SOURCE_DIR) + "/tests/render/reference/" + name;
}

// Share of pixels whose channels differ by more than `tolerance`.
double DifferentShare(const RgbaImage& a, const RgbaImage& b, int tolerance) {
    // Both images must have the same size and hold at least one pixel: the index runs over the
    // first image and is used for both, and the count is divided by the first one's pixels.
    size_t different = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
        // Only red, green and blue are compared; alpha is ignored. A difference equal to the
        // tolerance still passes, so with 6 a channel has to be off by 7.
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > tolerance) {
                ++different;
                // One channel is enough; leaving the loop keeps a pixel from being counted up to
                // three times.
                break;
            }
        }
    }
    return static_cast<double>(different) / static_cast<double>(a.pixels.size() / 4);
}

TEST_F(FrameTest, DrawsAFrameWithoutGlErrors) {
    Engine engine;
    BuildSmallScene(engine);
    engine.Step(1.0 / 30);
    renderer.Render(engine.scene(), window.drawableSize().x, window.drawableSize().y);
    EXPECT_EQ(renderer.lastGlError(), 0u);
    // Without this a renderer that draws nothing would also pass the check for errors.
    EXPECT_GT(renderer.lastDrawCalls(), 0);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer.ReadPixels(&pixels));
    // The expected size is 540 * 960 * 4 = 2073600 bytes, so the test also pins the size of the
    // fixture's drawable area.
    EXPECT_EQ(pixels.size(), size_t(540) * 960 * 4);
    window.SwapBuffers();
}

TEST_F(FrameTest, MultisamplingSoftensEdgesOnly) {
    Engine engine;
    BuildSmallScene(engine);
    engine.Step(1.0 / 30);
    // The rectangle has the same 9 to 16 shape as a 540 by 960 window and stays set for all three
    // draws, so their pictures can be compared pixel by pixel.
    renderer.SetCanvasRect({0, 0, 360, 640});
    // The checks inside are EXPECT and not ASSERT, because a failing ASSERT returns without a
    // value and this lambda returns the image.
    auto draw = [&](int samples) {
        renderer.SetSamples(samples);
        renderer.Render(engine.scene(), window.drawableSize().x, window.drawableSize().y);
        EXPECT_EQ(renderer.lastGlError(), 0u) << samples << " samples";
        RgbaImage image{renderer.lastWidth(), renderer.lastHeight(), {}};
        EXPECT_TRUE(renderer.ReadPixels(&image.pixels));
        return image;
    };
    const RgbaImage plain = draw(0);
    const RgbaImage smooth = draw(4);
    // Drawing without samples a second time shows whether the multisampled frame left any state
    // behind in the renderer.
    const RgbaImage again = draw(0);
    EXPECT_EQ(renderer.samples(), 0);
    // The edges change, the faces do not, and switching back gives the first picture.
    const double edges = DifferentShare(plain, smooth, 6);
    // The lower limit proves that multisampling did something, the upper one that it kept to the
    // edges. Of 360 * 640 = 230400 pixels, between about 461 and 18432 may change.
    EXPECT_GT(edges, 0.002);
    EXPECT_LT(edges, 0.08);
    EXPECT_EQ(DifferentShare(plain, again, 0), 0.0);
}

TEST(RendererSamples, RoundUpToWhatDriversOffer) {
    // There is no window here, so the test relies on SetSamples choosing its count without one.
    Renderer renderer;
    // Requests go up to the next of 2, 4 and 8, as 3 to 4 and 6 to 8. Anything below 2 turns
    // multisampling off, and 64 is held at 8.
    const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {1, 0}, {2, 2},
                                         {3, 4},  {4, 4}, {6, 8}, {64, 8}};
    for (const auto& [asked, used] : cases) {
        renderer.SetSamples(asked);
        EXPECT_EQ(renderer.samples(), used) << asked;
    }
}

TEST_F(FrameTest, SmallSceneMatchesTheReferencePicture) {
    Engine engine;
    BuildSmallScene(engine);
    BuildSmallUi(engine);
    engine.Step(1.0 / 30);
    // A fixed rectangle keeps the picture at the size of the stored reference, whatever the
    // window's size.
    renderer.SetCanvasRect({0, 0, 360, 640});
    renderer.Render(engine.scene(), window.drawableSize().x, window.drawableSize().y);
    RgbaImage actual{renderer.lastWidth(), renderer.lastHeight(), {}};
    ASSERT_TRUE(renderer.ReadPixels(&actual.pixels));
    const std::string path = ReferencePath("small_scene.png");
    const char* regenerate =
        "to regenerate it after an intended change of the look, run the test with "
        "HEXLAND_UPDATE_REFERENCE=1 (test_render --gtest_filter=FrameTest.*Reference*)";
    // Only the variable's presence counts, so even a value of 0 rewrites the reference. The skip
    // then leaves the test before the comparison, and the run is reported as skipped, not passed.
    if (std::getenv("HEXLAND_UPDATE_REFERENCE")) {
        ASSERT_TRUE(WritePng(path, actual)) << path;
        GTEST_SKIP() << "wrote " << path;
    }
    RgbaImage expected;
    ASSERT_TRUE(ReadPng(path, &expected))
        << "no reference picture at " << path << "; " << regenerate;
    // The sizes have to agree before DifferentShare runs, since it reads both pictures with one
    // index.
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);
    const double share = DifferentShare(actual, expected, 6);
    // At 360 by 640 pixels, the limit of 0.2 % lets 460 pixels differ by more than 6 in a channel.
    // The frame is written to the build folder only beyond that, to be held against the reference.
    if (share > 0.002) {
        const std::string out = std::string(HEXLAND_BINARY_DIR) + "/small_scene_actual.png";
        WritePng(out, actual);
        ADD_FAILURE() << share * 100 << "% of the pixels differ from " << path
                      << "; this frame is in " << out << "; " << regenerate;
    }
}

// A map with the same kinds of props at any size: trees on every 7th hexagon,
// glass boxes on every 11th, one highlighted hexagon.
void BuildPropMap(Engine& engine, int hexagons) {
    Scene& scene = engine.scene();
    AddCamera(scene, {0.0f, 0.0f}, 9.0f);
    const std::vector<GameObject*> map = AddHexMap(scene, hexagons);
    // Index 0 and every 77th hexagon after it carry both a tree and a glass box. A map of 100 gets
    // 15 trees and 10 boxes, one of 10000 gets 1429 and 910, so both sizes hold the same kinds of
    // meshes.
    for (size_t i = 0; i < map.size(); ++i) {
        const glm::vec3 top = map[i]->transform().position() + glm::vec3(0.0f, 0.3f, 0.0f);
        if (i % 7 == 0) {
            // The tree's parent is never moved here, so its parts can be given positions in map
            // coordinates.
            Transform& tree = scene.CreateObject("tree").transform();
            AddMesh(scene, MeshKind::Cylinder, 0x795548, top + glm::vec3(0, 0.1f, 0),
                    glm::vec3(0.08f, 0.2f, 0.08f), &tree);
            AddMesh(scene, MeshKind::Cone, 0x2E7D32, top + glm::vec3(0, 0.4f, 0),
                    glm::vec3(0.35f, 0.45f, 0.35f), &tree);
        }
        if (i % 11 == 0) {
            GameObject& glass = AddMesh(scene, MeshKind::Box, 0x90A4AE, top + glm::vec3(0, 0.2f, 0),
                                        glm::vec3(0.3f));
            glass.GetComponent<MeshRenderer>()->color.a = 0.5f;
        }
    }
    // The map must not be empty. For the two sizes tested this picks index 50 and 5000, neither a
    // multiple of 7 or 11, so the highlighted hexagon carries no prop.
    map[map.size() / 2]->AddComponent<Outline>().SetOn(true);
}

TEST_F(FrameTest, DrawCallsDoNotGrowWithTheMap) {
    int calls[2] = {};
    const int sizes[2] = {100, 10000};
    for (int i = 0; i < 2; ++i) {
        // Each size gets a fresh engine, while the fixture's renderer is shared, so the second
        // frame must not carry batches over from the first.
        Engine engine;
        BuildPropMap(engine, sizes[i]);
        engine.Step(1.0 / 30);
        renderer.Render(engine.scene(), 540, 960);
        calls[i] = renderer.lastDrawCalls();
        EXPECT_EQ(renderer.lastGlError(), 0u);
    }
    // The sky, then shadow casters by kind and lit batches by kind, material
    // and see-through: hexagons, trunks, crowns, glass, twice each.
    EXPECT_EQ(calls[0], 9);
    EXPECT_EQ(calls[1], calls[0]);
}

// Off-screen hexagons are left out, and none that shows is.
TEST_F(FrameTest, CullsWhatIsOffScreenOnly) {
    Engine engine;
    Scene& scene = engine.scene();
    const Camera& camera = *AddCamera(scene, {0.0f, 0.0f}, 6.0f).GetComponent<Camera>();
    const std::vector<GameObject*> map = AddHexMap(scene, 10000);
    engine.Step(1.0 / 30);
    renderer.Render(scene, 540, 960);
    size_t onScreen = 0;
    for (const GameObject* hexagon : map) {
        const glm::vec3 p = camera.WorldToScreenPoint(hexagon->transform().position());
        // Screen points are compared with a screen of 1080 by 1920, although the frame is drawn at
        // 540 by 960. The depth test is needed because a point behind the camera can project into
        // the same range.
        if (p.z > 0.0f && p.x >= 0.0f && p.x <= 1080.0f && p.y >= 0.0f && p.y <= 1920.0f) {
            ++onScreen;
        }
    }
    // With few or no hexagons in view the comparisons below would prove little.
    ASSERT_GT(onScreen, 20u);
    // Only centres were counted, and a hexagon can show its rim while its centre lies outside, so
    // more may be drawn than counted. Twice the count is the limit for how loose the culling may
    // be.
    EXPECT_GE(renderer.lastDrawnMeshes(), onScreen);
    EXPECT_LT(renderer.lastDrawnMeshes(), onScreen * 2);
    // The scene's only meshes are the hexagons, so each must be counted exactly once, as drawn or
    // as culled.
    EXPECT_EQ(renderer.lastDrawnMeshes() + renderer.lastCulledMeshes(), map.size());
}

// A playing particle system adds one draw call and shows where it emits.
TEST_F(FrameTest, ParticlesDrawAsOneBatchWhereTheyAre) {
    Engine engine;
    engine.Install<Particles>(engine);
    Scene& scene = engine.scene();
    const Camera& camera = *AddCamera(scene, {0.0f, 0.0f}, 6.0f).GetComponent<Camera>();
    AddHexMap(scene, 49);
    GameObject& puff = scene.CreateObject("puff");
    puff.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    ParticleSystem& system = puff.AddComponent<ParticleSystem>();
    system.preset = ParticlePreset::Dust;
    system.looping = true;
    system.rateOverTime = 40.0f;
    // Without start speed or radius, the particles begin at the emitter's own point, where the
    // test reads its pixel.
    system.startSpeed = {0.0f, 0.0f};
    system.radius = 0.0f;
    system.startSize = {1.0f, 1.0f};
    // Five seconds outlast the ten steps below, a third of a second, so none expires before the
    // picture. At 40 a second about 13 are emitted by then.
    system.startLifetime = {5.0f, 5.0f};
    system.startColors = {MeshRenderer::FromSrgb(0xE53935)};
    for (int i = 0; i < 10; ++i) engine.Step(1.0 / 30);
    ASSERT_FALSE(system.particles().empty());

    struct Frame {
        int calls;
        glm::u8vec4 pixel;
    };
    auto draw = [&] {
        renderer.Render(scene, 540, 960);
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(renderer.ReadPixels(&rgba));
        // Halving turns the 1080 by 1920 screen point into pixels of the 540 by 960 frame. Screen
        // height counts upwards and picture rows downwards, hence the flip. A point at (540, 960)
        // gives column 270 and row 480, byte 1037880. The point must lie on the screen, or the
        // index leaves the buffer.
        const glm::vec3 at = camera.WorldToScreenPoint({0.0f, 1.0f, 0.0f}) * 0.5f;
        const size_t x = static_cast<size_t>(at.x), y = static_cast<size_t>(960.0f - at.y);
        const uint8_t* p = &rgba[(y * 540 + x) * 4];
        return Frame{renderer.lastDrawCalls(), {p[0], p[1], p[2], p[3]}};
    };
    const Frame with = draw();
    // No step runs between the two frames, so the hidden emitter is the only difference and the
    // change in draw calls is its own.
    puff.SetActive(false);
    const Frame without = draw();
    EXPECT_EQ(with.calls, without.calls + 1);
    // The particle colour 0xE53935 has red 229 and green 57; the limits leave room for blending
    // with the land behind it.
    EXPECT_GT(with.pixel.r, 180);
    EXPECT_LT(with.pixel.g, 110);
    EXPECT_GT(without.pixel.g, 110);  // the green land shows again
}

}  // namespace
}  // namespace hex::test
