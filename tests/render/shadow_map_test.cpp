// A shadow map kept from frame to frame (the browser's setting) draws the same
// pictures as one drawn every frame: it is left out only while nothing that
// casts a shadow has moved, and drawn again as soon as something has.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_support.h"

namespace hex::test {
namespace {

using ShadowMapTest = RenderTest;

TEST_F(ShadowMapTest, AKeptMapIsDrawnAgainWhenACasterOrTheViewMoves) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& camera = AddCamera(scene, {0.0f, 0.0f}, 6.5f);
    const std::vector<GameObject*> hexagons = AddHexMap(scene, 16, 0.3f);
    const glm::vec3 top = HexCenter(1, 1, 4, 4) + glm::vec3(0.0f, 0.3f, 0.0f);
    GameObject& tower = AddMesh(scene, MeshKind::Box, 0xFAFAFA, top + glm::vec3(0, 0.4f, 0),
                                glm::vec3(0.25f, 0.8f, 0.25f));
    Renderer everyFrame;
    std::string error;
    ASSERT_TRUE(everyFrame.Init(&error)) << error;
    renderer.SetKeepShadowMap(true);
    const glm::ivec2 size = window.drawableSize();

    auto draw = [&](Renderer& r) {
        r.SetCanvasRect({0, 0, 270, 480});
        r.Render(scene, size.x, size.y);
        EXPECT_EQ(r.lastGlError(), 0u);
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(r.ReadPixels(&pixels));
        return pixels;
    };
    // One frame of both renderers: the same picture; returns the shadow maps
    // the keeping one drew for it.
    auto frame = [&](const char* what) {
        engine.Step(1.0 / 30);
        const long before = renderer.shadowMapsDrawn();
        const std::vector<uint8_t> kept = draw(renderer);
        const long drawn = renderer.shadowMapsDrawn() - before;
        EXPECT_TRUE(kept == draw(everyFrame)) << what;
        return drawn;
    };

    EXPECT_EQ(frame("the first frame"), 1);
    EXPECT_EQ(frame("nothing moved"), 0);
    EXPECT_EQ(renderer.shadowMapsKept(), 1);
    // A new colour changes the picture, not the shadows.
    hexagons[6]->GetComponent<MeshRenderer>()->color = MeshRenderer::FromSrgb(0xC0A060);
    EXPECT_EQ(frame("a hexagon's colour changed"), 0);
    // The tower's shadow goes with it.
    tower.transform().SetPosition(top + glm::vec3(0.5f, 0.4f, 0.2f));
    EXPECT_EQ(frame("the tower moved"), 1);
    EXPECT_EQ(frame("nothing moved since"), 0);
    // A view of part of the map fits the light to other bounds.
    camera.transform().SetPosition(camera.transform().position() + glm::vec3(3.0f, -3.0f, 1.0f));
    EXPECT_EQ(frame("the camera moved"), 1);
    EXPECT_EQ(frame("the camera stays"), 0);
    EXPECT_EQ(everyFrame.shadowMapsKept(), 0);
}

}  // namespace
}  // namespace hex::test
