// The user interface as drawn: elements land where their canvas places them,
// in either canvas mode, and over the scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/sprites.h"
#include "platform/ui/widgets.h"
#include "render_support.h"

namespace hex::test {
namespace {

using UiFrameTest = RenderTest;

// The anchor counts y upwards and the probes count it downwards, so the top left element has
// anchor (0, 1) but is probed at (0.02, 0.02).
struct PlacementCase {
    const char* name;
    RenderMode mode;
    glm::vec2 anchor;   // also the pivot: the element sits inside that corner
    glm::vec2 probe;    // a point inside the element, as a fraction of the frame (y down)
    glm::vec2 outside;  // a point outside it
};

// Joins the window and renderer of the fixture with a case parameter, so each case gets a freshly
// opened window.
class UiPlacement : public UiFrameTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(UiPlacement, ElementsShowWhereTheirCanvasPutsThem) {
    const PlacementCase& c = GetParam();
    Engine engine;
    Scene& scene = engine.scene();
    AddCamera(scene, {0.0f, 0.0f}, 6.0f);
    AddHexMap(scene, 25);
    Canvas& canvas = CreateCanvas(scene, "Canvas", c.mode);
    GameObject& element = CreateUiObject(scene, "red", &canvas.transform());
    auto* rect = element.GetComponent<RectTransform>();
    // Both anchors are the same point, so the element does not stretch with its canvas and the
    // size delta is its full size. With the pivot at that point too, the centred element covers
    // 0.375 to 0.625 of the frame each way, and the one at the top left 0 to 0.25. The outside
    // points at 0.7 and 0.3 lie just past those edges.
    rect->SetAnchors(c.anchor, c.anchor);
    rect->SetPivot(c.anchor);
    rect->SetSizeDelta({270.0f, 480.0f});  // a quarter of the canvas each way
    element.AddComponent<Image>().color = UiColor(0xE53935);
    engine.Step(1.0 / 30);
    // The frame size is given here as numbers, and the pixel lookup below uses the same 540 and
    // 960; they have to change together.
    renderer.Render(scene, 540, 960);
    ASSERT_EQ(renderer.lastGlError(), 0u);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(renderer.ReadPixels(&rgba));
    auto pixel = [&](glm::vec2 at) {
        // Scaling by 539 and 959 keeps a fraction of 1 on the last pixel. The middle, (0.5, 0.5),
        // becomes pixel (269, 479), whose four bytes start at (479 * 540 + 269) * 4 = 1035716.
        // Rows are indexed from the top of the picture, with no flip.
        const size_t x = static_cast<size_t>(at.x * 539.0f), y = static_cast<size_t>(at.y * 959.0f);
        const uint8_t* p = &rgba[(y * 540 + x) * 4];
        return glm::ivec3(p[0], p[1], p[2]);
    };
    // The same colour as the image's 0xE53935, byte for byte: the comparison has no tolerance, so
    // any blending or shading of the element would fail it.
    const glm::ivec3 red{0xE5, 0x39, 0x35};
    EXPECT_EQ(pixel(c.probe), red);
    EXPECT_NE(pixel(c.outside), red);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, UiPlacement,
                         ::testing::Values(PlacementCase{"overlay_centre",
                                                         RenderMode::ScreenSpaceOverlay,
                                                         {0.5f, 0.5f},
                                                         {0.5f, 0.5f},
                                                         {0.5f, 0.7f}},
                                           PlacementCase{"overlay_top_left",
                                                         RenderMode::ScreenSpaceOverlay,
                                                         {0.0f, 1.0f},
                                                         {0.02f, 0.02f},
                                                         {0.3f, 0.02f}},
                                           PlacementCase{"camera_centre",
                                                         RenderMode::ScreenSpaceCamera,
                                                         {0.5f, 0.5f},
                                                         {0.5f, 0.5f},
                                                         {0.5f, 0.7f}},
                                           PlacementCase{"camera_bottom_right",
                                                         RenderMode::ScreenSpaceCamera,
                                                         {1.0f, 0.0f},
                                                         {0.98f, 0.98f},
                                                         {0.98f, 0.7f}}),
                         [](const auto& param) { return std::string(param.param.name); });

// An image whose sprite the engine does not have (no library at all, or a
// name the library lacks) is drawn plain in its colour, and said once.
TEST_F(UiFrameTest, AnImageWithoutItsSpriteIsDrawnPlainAndReportedOnce) {
    // Each pass has its own engine and an emptied log, so the line counted at the end belongs to
    // that pass. The window and renderer are shared by both.
    for (const bool withLibrary : {false, true}) {
        Log::SetEcho(false);
        Log::Clear();
        Engine engine;
        if (withLibrary) engine.Install<SpriteLibrary>();
        Scene& scene = engine.scene();
        Canvas& canvas = CreateCanvas(scene, "Canvas", RenderMode::ScreenSpaceOverlay);
        GameObject& element = CreateUiObject(scene, "missing", &canvas.transform());
        element.GetComponent<RectTransform>()->SetSizeDelta({540.0f, 960.0f});
        Image& image = element.AddComponent<Image>();
        image.sprite = "nowhere";
        image.color = UiColor(0xE53935);
        engine.Step(1.0 / 30);
        renderer.Render(scene, 540, 960);
        // The second render is deliberate: a report made on each frame would leave two lines where
        // the check below expects one.
        renderer.Render(scene, 540, 960);
        ASSERT_EQ(renderer.lastGlError(), 0u);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(renderer.ReadPixels(&rgba));
        // The pixel at column 270 of row 480, in the middle of the frame.
        const uint8_t* centre = &rgba[(480 * 540 + 270) * 4];
        EXPECT_EQ(glm::ivec3(centre[0], centre[1], centre[2]), glm::ivec3(0xE5, 0x39, 0x35))
            << withLibrary;
        EXPECT_EQ(Log::TakeLines().size(), 1u) << withLibrary;
    }
}

}  // namespace
}  // namespace hex::test
