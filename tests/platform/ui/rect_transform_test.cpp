/*
 * Checks where a RectTransform puts an element, given its anchors, pivot, size delta and anchored
 * position. A UiWorld supplies the engine and an overlay canvas; elements are created under it,
 * laid out through the setters, and compared with rectangles worked out by hand. The table-driven
 * cases repeat the comparison after a change of screen size, which takes effect through an engine
 * step. The remaining tests cover laying out in one call, moving through the plain Transform,
 * changing parent, and copying a template with its children.
 */
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "ui_fixture.h"

namespace hex {
namespace {

using testing_ui::kFrame;
using testing_ui::UiWorld;

// Filled by position in the tables, so the field order matters: the anchored position comes before
// the size delta, while SetLayout takes the size delta first.
struct Layout {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

// One row of the table. Both rectangles are in canvas units measured from the bottom left, so they
// are not yet multiplied by the screen scale.
struct LayoutCase {
    const char* name;
    Layout layout;
    bool underBar;  // a child of the stretched bottom bar instead of the canvas
    Rect tall;      // expected canvas rectangle on a 1080 x 1920 screen (scale 1)
    Rect
        taller;  // expected canvas rectangle on a 540 x 1200 screen (scale 0.5, canvas 1080 x 2400)
};

// googletest finds this by argument lookup and shows the case name in a failure, where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// Stretched over the canvas width. With a canvas 1080 wide, the width is 1080 - 40 = 1040 around
// the middle at 540, so x runs from 20 to 1060; the pivot on the bottom edge sits 40 up, so y runs
// from 40 to 240.
const Layout kBar{{0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-40, 200}};

class LayoutCases : public ::testing::TestWithParam<LayoutCase> {};

// Uses the four separate setters, which makes it the reference that SetLayout is compared with
// further down.
void Apply(RectTransform& rt, const Layout& l) {
    rt.SetAnchors(l.anchorMin, l.anchorMax);
    rt.SetPivot(l.pivot);
    rt.SetSizeDelta(l.sizeDelta);
    rt.SetAnchoredPosition(l.anchoredPosition);
}

// Overlay world points are screen pixels: the corners, divided by the scale,
// are the canvas rectangle.
void ExpectCorners(const RectTransform& rt, const Rect& canvasRect, float scale) {
    // Corner 0 is compared with the minimum and corner 2 with the maximum, so these two opposite
    // corners fix the whole upright rectangle.
    const auto corners = rt.GetWorldCorners();
    EXPECT_NEAR(corners[0].x, canvasRect.min.x * scale, 1e-3f);
    EXPECT_NEAR(corners[0].y, canvasRect.min.y * scale, 1e-3f);
    EXPECT_NEAR(corners[2].x, canvasRect.max.x * scale, 1e-3f);
    EXPECT_NEAR(corners[2].y, canvasRect.max.y * scale, 1e-3f);
}

// The layout is applied once, at the first screen size. The second half changes only the screen,
// so the element has to follow its anchors without any setter being called again.
TEST_P(LayoutCases, RectangleFollowsAnchorsAtTwoScreenSizes) {
    const LayoutCase& c = GetParam();
    UiWorld world;
    GameObject& bar = CreateUiObject(world.engine.scene(), "Bar", &world.canvas.transform());
    Apply(*bar.GetComponent<RectTransform>(), kBar);
    // The bar exists in each case, but is the parent only where the row asks for it; otherwise it
    // is just a sibling.
    Transform* parent = c.underBar ? &bar.transform() : &world.canvas.transform();
    GameObject& object = CreateUiObject(world.engine.scene(), c.name, parent);
    RectTransform& rt = *object.GetComponent<RectTransform>();
    Apply(rt, c.layout);

    ExpectCorners(rt, c.tall, 1.0f);

    // The new size is only fed to the input here; the step that follows runs the frame after which
    // the corners are read.
    world.input.SetScreenSize(540, 1200);
    world.engine.Step(kFrame);
    ExpectCorners(rt, c.taller, 0.5f);
    // A resize may move the element on the screen, but must leave the anchored position as it was
    // set.
    EXPECT_NEAR(rt.anchoredPosition().x, c.layout.anchoredPosition.x, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition().y, c.layout.anchoredPosition.y, 1e-3f);
    // The size of rect() is in canvas units, so it is compared without the 0.5 that the corners
    // need.
    EXPECT_NEAR(rt.rect().size().x, c.taller.size().x, 1e-3f);
    EXPECT_NEAR(rt.rect().size().y, c.taller.size().y, 1e-3f);
}

// Worked example, TopLeft: the anchor is the top left corner and the pivot is the element's own
// top left, so the top is 1920 - 30 = 1890 and the bottom 1890 - 120 = 1770. On the taller canvas
// the top becomes 2400 - 30 = 2370. RightEndOfTheBar hangs from the bar's right middle (1060,
// 140): its right edge is 1060 - 10 = 1050 and its left edge 950.
INSTANTIATE_TEST_SUITE_P(
    Anchors, LayoutCases,
    ::testing::Values(
        LayoutCase{"Centre",
                   {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}},
                   false,
                   {{440, 910}, {640, 1010}},
                   {{440, 1150}, {640, 1250}}},
        LayoutCase{"TopLeft",
                   {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 120}},
                   false,
                   {{20, 1770}, {320, 1890}},
                   {{20, 2250}, {320, 2370}}},
        LayoutCase{"BottomBar", kBar, false, {{20, 40}, {1060, 240}}, {{20, 40}, {1060, 240}}},
        LayoutCase{"TopRight",
                   {{1, 1}, {1, 1}, {.5f, .5f}, {-100, -100}, {120, 120}},
                   false,
                   {{920, 1760}, {1040, 1880}},
                   {{920, 2240}, {1040, 2360}}},
        LayoutCase{"StretchedWithMargins",
                   {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-100, -200}},
                   false,
                   {{50, 100}, {1030, 1820}},
                   {{50, 100}, {1030, 2300}}},
        LayoutCase{"RightEndOfTheBar",
                   {{1, .5f}, {1, .5f}, {1, .5f}, {-10, 0}, {100, 50}},
                   true,
                   {{950, 115}, {1050, 165}},
                   {{950, 115}, {1050, 165}}}),
    [](const auto& param) { return std::string(param.param.name); });

// Setting the whole layout at once places an element exactly where the four
// setters one after another do, and its children keep their anchored places.
TEST(RectTransform, SetLayoutPlacesAsTheFourSettersDo) {
    UiWorld world;
    Scene& scene = world.engine.scene();
    GameObject& bar = CreateUiObject(scene, "Bar", &world.canvas.transform());
    Apply(*bar.GetComponent<RectTransform>(), kBar);
    // Fractions such as 13.3 and 200.7 have no exact float form, so a different order of
    // arithmetic in the two paths could show up in the exact comparisons below.
    const Layout layouts[] = {
        {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {13.3f, -7.1f}, {200.7f, 100.1f}},
        {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 120}},
        {{0, 0}, {1, 1}, {.25f, .75f}, {0.1f, 0.2f}, {-100.3f, -200.9f}},
        {{1, .5f}, {1, .5f}, {1, .5f}, {-10, 0}, {100, 50}},
    };
    // The canvas and the stretched bar give the same layouts parents of different size.
    for (Transform* parent : {&world.canvas.transform(), &bar.transform()}) {
        for (const Layout& l : layouts) {
            RectTransform& one =
                *CreateUiObject(scene, "one", parent).GetComponent<RectTransform>();
            RectTransform& four =
                *CreateUiObject(scene, "four", parent).GetComponent<RectTransform>();
            one.SetLayout(l.anchorMin, l.anchorMax, l.pivot, l.sizeDelta, l.anchoredPosition);
            Apply(four, l);
            // Exact equality is intended: both paths must give identical floats, not merely close
            // ones.
            EXPECT_EQ(one.transform().localPosition(), four.transform().localPosition());
            EXPECT_EQ(one.rect(), four.rect());
            EXPECT_EQ(one.anchoredPosition(), four.anchoredPosition());
        }
    }

    // A stretched child keeps its anchored place and margins when its parent is laid out again.
    RectTransform& panel =
        *CreateUiObject(scene, "panel", &world.canvas.transform()).GetComponent<RectTransform>();
    panel.SetLayout({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {400, 300}, {0, 0});
    RectTransform& child =
        *CreateUiObject(scene, "child", &panel.transform()).GetComponent<RectTransform>();
    child.SetLayout({0, 0}, {1, 1}, {.5f, .5f}, {-20, -20}, {5, 0});
    // The child is not touched here. Its size follows the new panel: 600 - 20 = 580 by 500 - 20 =
    // 480, where it was 380 by 280 before.
    panel.SetLayout({0, 0}, {0, 0}, {0, 0}, {600, 500}, {10, 10});
    EXPECT_NEAR(child.anchoredPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(child.anchoredPosition().y, 0.0f, 1e-4f);
    EXPECT_NEAR(child.rect().size().x, 580.0f, 1e-4f);
    EXPECT_NEAR(child.rect().size().y, 480.0f, 1e-4f);
}

// World points are pixels and the scale is 0.5, so with the anchors at the bottom left the point
// (150, 200) reads back as 150 / 0.5 = 300 and 200 / 0.5 = 400.
TEST(RectTransform, AWorldPositionSetOnTheTransformReadsBackAsAnchoredPosition) {
    UiWorld world;
    world.input.SetScreenSize(540, 960);  // scale 0.5
    world.engine.Step(kFrame);
    RectTransform& rt = world.Element("Item", {100, 100}, {80, 80});
    // Dragging places the element at a world point; its layout must agree.
    rt.transform().SetPosition({150.0f, 200.0f, 0.0f});
    EXPECT_NEAR(rt.anchoredPosition().x, 300.0f, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition().y, 400.0f, 1e-3f);
    EXPECT_NEAR(rt.worldCenter().x, 150.0f, 1e-3f);
}

TEST(RectTransform, MovingUnderAnotherParentKeepsTheWorldPlaceAndStretchesToIt) {
    UiWorld world;
    RectTransform& small = world.Element("Small", {200, 200}, {200, 100});
    RectTransform& large = world.Element("Large", {700, 900}, {400, 300});
    GameObject& child = CreateUiObject(world.engine.scene(), "Child", &small.transform());
    RectTransform& rt = *child.GetComponent<RectTransform>();
    // Stretched with a size delta of zero, the child is exactly as large as its parent, which
    // makes a change of parent visible in its size.
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    EXPECT_NEAR(rt.rect().size().x, 200.0f, 1e-3f);

    const glm::vec3 before = rt.transform().position();
    // The second argument asks to keep the world place. The position stays at (200, 200) while the
    // size goes from 200 x 100 to the new parent's 400 x 300.
    rt.transform().SetParent(&large.transform(), true);
    EXPECT_NEAR(rt.transform().position().x, before.x, 1e-3f);
    EXPECT_NEAR(rt.transform().position().y, before.y, 1e-3f);
    EXPECT_NEAR(rt.rect().size().x, 400.0f, 1e-3f);
    EXPECT_NEAR(rt.rect().size().y, 300.0f, 1e-3f);
    // Relative to the new parent's centre (its anchor reference point).
    EXPECT_NEAR(rt.anchoredPosition().x, 200.0f - 700.0f, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition().y, 200.0f - 900.0f, 1e-3f);
}

TEST(RectTransform, ACopyOfATemplateLaysItsChildrenOutInTheCopy) {
    UiWorld world;
    Scene& scene = world.engine.scene();
    GameObject& prefab = scene.CreateTemplate("Icon");
    RectTransform& root = prefab.AddComponent<RectTransform>();
    root.SetAnchors({0, 0}, {0, 0});
    root.SetSizeDelta({100, 100});
    root.SetAnchoredPosition({50, 50});
    GameObject& glow = scene.CreateObject("Glow", &prefab.transform());
    RectTransform& glowRt = glow.AddComponent<RectTransform>();
    // Stretched and 20 larger than the root, so the glow is 100 + 20 = 120 wide.
    glowRt.SetAnchors({0, 0}, {1, 1});
    glowRt.SetSizeDelta({20, 20});

    RectTransform& holder = world.Element("Holder", {250, 250}, {300, 300});
    // With its pivot in the bottom left corner and that corner put at (100, 100), the holder gives
    // the copy an origin that is easy to add to: the copy's centre is 100 + 50 = 150 on both axes.
    holder.SetPivot({0, 0});
    holder.SetAnchoredPosition({100, 100});
    GameObject& copy = scene.Instantiate(prefab, &holder.transform());

    const RectTransform& copyRoot = *copy.GetComponent<RectTransform>();
    EXPECT_NEAR(copyRoot.worldCenter().x, 150.0f, 1e-3f);
    EXPECT_NEAR(copyRoot.worldCenter().y, 150.0f, 1e-3f);
    const RectTransform& copyGlow =
        *copy.transform().GetChild(0)->gameObject().GetComponent<RectTransform>();
    EXPECT_NEAR(copyGlow.rect().size().x, 120.0f, 1e-3f);
    EXPECT_NEAR(copyGlow.worldCenter().x, 150.0f, 1e-3f);
    // The copy's child follows the copy, not the template.
    copy.GetComponent<RectTransform>()->SetSizeDelta({200, 100});
    // The copy is now 200 wide, so its glow is 220; the template's glow must still measure 120.
    EXPECT_NEAR(copyGlow.rect().size().x, 220.0f, 1e-3f);
    EXPECT_NEAR(glowRt.rect().size().x, 120.0f, 1e-3f);
}

}  // namespace
}  // namespace hex
