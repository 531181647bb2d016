/*
 * Sets up the window, renderer and small scenes that the rendering tests draw. SetUp opens the
 * offscreen window before it initialises the renderer, and a failure of either ends the test
 * before its body runs. The scene helpers add objects to a Scene the test supplies: AddHexMap
 * hangs one AddMesh object per hexagon under a common parent, placed by HexCenter, so a test can
 * call HexCenter with the same columns and rows to find a hexagon again.
 */
#include "render_support.h"

#include <cmath>
#include <cstdlib>

#include "platform/camera/camera.h"

// Mesa's driver keeps some memory until it unloads, which the leak checker
// would report at exit; GL tests run without it.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace hex::test {

void RenderTest::SetUp() {
    UseOffscreenVideo();
    std::string error;
    ASSERT_TRUE(window.Open(WindowOptions{}, &error)) << error;
    ASSERT_TRUE(renderer.Init(&error)) << error;
}

GameObject& AddCamera(Scene& scene, glm::vec2 center, float height) {
    GameObject& o = scene.CreateObject("Main Camera");
    o.tag = "MainCamera";
    constexpr float kPitch = 50.0f;
    // Back from the centre so that the view's axis meets the map there.
    const float back = height / std::tan(glm::radians(kPitch));
    // At height 6 the camera stands about 5.03 behind the centre (6 / tan 50), so its downward
    // pitch meets the ground at the centre itself.
    o.transform().SetLocalPosition({center.x, height, center.y - back});
    o.transform().SetLocalEulerAngles({kPitch, 0.0f, 0.0f});
    Camera& camera = o.AddComponent<Camera>();
    camera.fieldOfView = 40.0f;
    return o;
}

GameObject& AddMesh(Scene& scene, MeshKind kind, unsigned srgb, glm::vec3 position, glm::vec3 scale,
                    Transform* parent) {
    GameObject& o = scene.CreateObject("mesh", parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalScale(scale);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.mesh = kind;
    r.color = MeshRenderer::FromSrgb(srgb);
    return o;
}

glm::vec3 HexCenter(int column, int row, int columns, int rows) {
    const float dx = std::sqrt(3.0f) * 0.5f;  // circumradius 0.5, pointy top
    const float dz = 0.75f;
    // Odd rows shift right by half a column: in a 4 x 4 map, hexagon (1, 1) has x = -0.5 * 0.866 +
    // 0.433 = 0 and z = -0.5 * 0.75 = -0.375.
    const float x = (static_cast<float>(column) - static_cast<float>(columns - 1) * 0.5f) * dx +
                    ((row & 1) ? dx * 0.5f : 0.0f);
    const float z = (static_cast<float>(row) - static_cast<float>(rows - 1) * 0.5f) * dz;
    return {x, 0.0f, z};
}

std::vector<GameObject*> AddHexMap(Scene& scene, int count, float height) {
    const unsigned land[3] = {0x8BC34A, 0x7CB342, 0x9CCC65};
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    // Rounded up, so a partly filled last row counts: 5 hexagons give 3 columns and 2 rows. The
    // count must be at least 1, since columns is a divisor.
    const int rows = (count + columns - 1) / columns;
    GameObject& map = scene.CreateObject("map");
    std::vector<GameObject*> hexagons;
    for (int i = 0; i < count; ++i) {
        const int c = i % columns, r = i / columns;
        hexagons.push_back(&AddMesh(scene, MeshKind::HexPrism, land[(c + 2 * r) % 3],
                                    HexCenter(c, r, columns, rows), {1.0f, height, 1.0f},
                                    &map.transform()));
    }
    return hexagons;
}

}  // namespace hex::test
