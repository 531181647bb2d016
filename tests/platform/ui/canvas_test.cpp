/*
 * Checks how a canvas turns its own units into screen pixels and world points, for canvases laid
 * over the screen and for ones held in front of a camera. The screen size is set on Input, the
 * canvas derives its scale from it, and points are then sent from canvas to world to screen and
 * back to see that they agree. Tests that depend on the camera or the layout step the engine after
 * changing them and before they read positions.
 */
#include "platform/ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/ui/rect_utility.h"
#include "ui_fixture.h"

namespace hex {
namespace {

using testing_ui::kFrame;

struct ScaleCase {
    int width, height;
    // 0 takes the scale from the width, 1 from the height, and values between blend the two.
    float match;
    float scale;
};

class ScaleCases : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleCases, ReferenceCanvasScalesWithTheScreen) {
    const ScaleCase& c = GetParam();
    Engine engine;
    Input& input = engine.Install<Input>(engine);
    input.SetScreenSize(c.width, c.height);
    Canvas& canvas = CreateCanvas(engine.scene(), "Canvas");
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
    // The canvas size is the screen measured in canvas units, so scaling it must give back the
    // pixels. On 1080 x 2400 with a scale of 1.25 it is 864 x 1920.
    EXPECT_NEAR(canvas.size().x * c.scale, static_cast<float>(c.width), 1e-2f);
    EXPECT_NEAR(canvas.size().y * c.scale, static_cast<float>(c.height), 1e-2f);
}

// The expected scales are ratios to 1080 x 1920: a height of 2400 gives 2400 / 1920 = 1.25.
// Halfway between width and height the blend is geometric, sqrt(1 * 1.25) = 1.118034, and not the
// average 1.125.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScaleCases,
    ::testing::Values(ScaleCase{1080, 1920, 0.0f, 1.0f}, ScaleCase{540, 960, 0.0f, 0.5f},
                      ScaleCase{540, 960, 1.0f, 0.5f}, ScaleCase{1080, 2400, 0.0f, 1.0f},
                      ScaleCase{1080, 2400, 1.0f, 1.25f}, ScaleCase{1080, 2400, 0.5f, 1.118034f}));

// A turned camera with a camera-space canvas in front of it.
struct CameraWorld {
    // The order of the members matters: each reference below is initialized from the engine or
    // from a member declared above it.
    Engine engine;
    Input& input = engine.Install<Input>(engine);
    GameObject& cameraObject = engine.scene().CreateObject("Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    Canvas& canvas = CreateCanvas(engine.scene(), "Board", RenderMode::ScreenSpaceCamera);

    CameraWorld(int width, int height) {
        input.SetScreenSize(width, height);
        camera.fieldOfView = 50.0f;
        // An off-centre position and two turn angles, so that a mixed-up axis or a missing
        // rotation cannot cancel out.
        cameraObject.transform().SetPosition({3.0f, 10.0f, -7.0f});
        cameraObject.transform().SetLocalEulerAngles({35.0f, 20.0f, 0.0f});
        canvas.worldCamera = &camera;
        canvas.planeDistance = 12.0f;
        // Steps once after the last setting, so tests begin with a canvas placed for this camera
        // and screen.
        engine.Step(kFrame);
    }
};

class CameraCanvasSizes : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(CameraCanvasSizes, CanvasPointsMapToTheWorldAndBackToTheSameScreenPoints) {
    const glm::ivec2 screen = GetParam();
    CameraWorld world(screen.x, screen.y);
    const float scale = world.canvas.scaleFactor();
    const glm::vec2 size = world.canvas.size();
    // Two opposite corners, the middle and a point off both centre lines, so that a swapped or
    // flipped axis shows.
    for (glm::vec2 point : {glm::vec2(0, 0), size, size * 0.5f, glm::vec2(100, 1700)}) {
        const glm::vec3 onPlane = world.canvas.CanvasToWorldPoint(point);
        const glm::vec3 seen = world.camera.WorldToScreenPoint(onPlane);
        EXPECT_NEAR(seen.x, point.x * scale, 0.05f);
        EXPECT_NEAR(seen.y, point.y * scale, 0.05f);
        // z is the depth along the camera's view, not the distance to its position, so it equals
        // planeDistance at the corners as well.
        EXPECT_NEAR(seen.z, 12.0f, 1e-3f);  // on the plane in front of the camera
        const glm::vec2 back = world.canvas.WorldToCanvasPoint(onPlane);
        EXPECT_NEAR(back.x, point.x, 0.05f);
        EXPECT_NEAR(back.y, point.y, 0.05f);
    }
}

TEST_P(CameraCanvasSizes, AScreenPointOnAnElementIsAWorldPointThatProjectsBackOntoIt) {
    const glm::ivec2 screen = GetParam();
    CameraWorld world(screen.x, screen.y);
    GameObject& slot = CreateUiObject(world.engine.scene(), "Slot", &world.canvas.transform());
    RectTransform& rt = *slot.GetComponent<RectTransform>();
    // Anchored to the canvas corner at (0, 0), so the anchored position is counted from there and
    // the centre lands at (300, 500) times the scale.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetSizeDelta({200, 200});
    rt.SetAnchoredPosition({300, 500});
    const float scale = world.canvas.scaleFactor();

    const glm::vec2 centre = RectTransformUtility::ElementScreenCenter(rt);
    EXPECT_NEAR(centre.x, 300.0f * scale, 0.05f);
    EXPECT_NEAR(centre.y, 500.0f * scale, 0.05f);

    // Offsets are given in canvas units and multiplied by the scale, so the pointer hits the same
    // spot of the element on both screens. 40 and 30 lie within the half size of 100.
    const glm::vec2 pointer = centre + glm::vec2(40, -30) * scale;
    glm::vec3 onElement;
    // ASSERT, because onElement is left uninitialized above and is read straight after.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, pointer, onElement));
    const glm::vec3 seen = world.camera.WorldToScreenPoint(onElement);
    EXPECT_NEAR(seen.x, pointer.x, 0.05f);
    EXPECT_NEAR(seen.y, pointer.y, 0.05f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, pointer));
    // 150 units up is beyond the half height of 100, so this point misses the element.
    EXPECT_FALSE(
        RectTransformUtility::RectangleContainsScreenPoint(rt, centre + glm::vec2(0, 150) * scale));
}

// The second screen is narrower for its height, so the mapping is checked at a ratio other than
// 1080 x 1920.
INSTANTIATE_TEST_SUITE_P(Screens, CameraCanvasSizes,
                         ::testing::Values(glm::ivec2(1080, 1920), glm::ivec2(720, 1600)));

TEST(CameraCanvas, FollowsTheCameraWhenItMovesAndZooms) {
    CameraWorld world(1080, 1920);
    GameObject& slot = CreateUiObject(world.engine.scene(), "Slot", &world.canvas.transform());
    RectTransform& rt = *slot.GetComponent<RectTransform>();
    rt.SetAnchoredPosition({-200, -600});
    const glm::vec2 before = RectTransformUtility::ElementScreenCenter(rt);
    // Kept to prove at the end that the element really moved in the world.
    const glm::vec3 worldBefore = rt.transform().position();

    world.cameraObject.transform().SetPosition({-4.0f, 6.0f, 2.0f});
    // A narrower view shows less of the world at the same distance, so the canvas must shrink as
    // well as move for the element to stay at its pixel.
    world.camera.fieldOfView = 35.0f;
    world.engine.Step(kFrame);

    const glm::vec3 seen = world.camera.WorldToScreenPoint(rt.transform().position());
    EXPECT_NEAR(seen.x, before.x, 0.05f);
    EXPECT_NEAR(seen.y, before.y, 0.05f);
    // Without this the checks above could hold for an element and a camera that both stood still.
    EXPECT_GT(glm::length(rt.transform().position() - worldBefore), 1.0f);
}

TEST(OverlayCanvas, WorldPositionsAreScreenPixels) {
    Engine engine;
    Input& input = engine.Install<Input>(engine);
    // Half of 1080 x 1920, which gives a scale of 0.5 and makes pixels and canvas units differ.
    input.SetScreenSize(540, 960);
    Canvas& canvas = CreateCanvas(engine.scene(), "Overlay");
    engine.Step(kFrame);
    GameObject& hand = CreateUiObject(engine.scene(), "Hand", &canvas.transform());
    // Placing at a screen point is setting the position.
    hand.transform().SetPosition({120.0f, 340.0f, 0.0f});
    const RectTransform& rt = *hand.GetComponent<RectTransform>();
    const glm::vec2 centre = RectTransformUtility::ElementScreenCenter(rt);
    EXPECT_NEAR(centre.x, 120.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 340.0f, 1e-3f);
    const glm::vec2 canvasPoint = canvas.WorldToCanvasPoint(hand.transform().position());
    // Pixels divided by the scale: 120 / 0.5 = 240, and 340 / 0.5 = 680 for the height.
    EXPECT_NEAR(canvasPoint.x, 240.0f, 1e-3f);
    EXPECT_NEAR(canvasPoint.y, 680.0f, 1e-3f);
}

}  // namespace
}  // namespace hex
