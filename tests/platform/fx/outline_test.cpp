/*
 * Checks how an outline component is switched, found and copied. The tests work on objects in a
 * new Engine and read the results straight after the calls, without stepping a frame. Two separate
 * answers run through them: the switch itself, and whether the outline is drawn, which also
 * depends on its object being shown.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/fx/outline.h"

namespace hex {
namespace {

TEST(OutlineTest, SwitchesOnAndOffAndIsDrawnOnlyWhileShown) {
    Engine engine;
    GameObject& hexagon = engine.scene().CreateObject("hexagon");
    Outline& outline = hexagon.AddComponent<Outline>();
    EXPECT_FALSE(outline.isOn());
    EXPECT_FALSE(outline.drawn());

    outline.SetOn(true);
    EXPECT_TRUE(outline.isOn());
    EXPECT_TRUE(outline.drawn());

    // Hiding the object must leave the switch alone, so that showing it again brings the outline
    // back without another SetOn().
    hexagon.SetActive(false);
    EXPECT_TRUE(outline.isOn());
    EXPECT_FALSE(outline.drawn());
    hexagon.SetActive(true);
    EXPECT_TRUE(outline.drawn());

    outline.SetOn(false);
    EXPECT_FALSE(outline.isOn());
    EXPECT_FALSE(outline.drawn());
}

// Where the outline hangs under a hexagon, and whether switching finds it.
struct Placement {
    const char* name;
    int depth;          // 0: on the hexagon, 1: its child, 2: a grandchild; -1: nowhere
    bool hiddenParent;  // the child on the way is hidden
};

class OutlinePlacementTest : public ::testing::TestWithParam<Placement> {};

TEST_P(OutlinePlacementTest, SwitchingReachesTheOutlineOnItselfOrAChild) {
    const Placement& p = GetParam();
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& hexagon = scene.CreateObject("hexagon");
    GameObject& visual = scene.CreateObject("visual", &hexagon.transform());
    GameObject& detail = scene.CreateObject("detail", &visual.transform());
    if (p.hiddenParent) visual.SetActive(false);
    GameObject* holders[] = {&hexagon, &visual, &detail};
    // The depth indexes holders, so 2 puts the outline on "detail"; -1 must not reach the array
    // and leaves a null pointer, which is also what FindOn() should return.
    Outline* outline = p.depth >= 0 ? &holders[p.depth]->AddComponent<Outline>() : nullptr;

    EXPECT_EQ(Outline::FindOn(hexagon), outline);
    // The return value tells whether an outline was found. With a hidden child on the way it must
    // still be true, so the search may not skip inactive objects.
    EXPECT_EQ(Outline::SetOnIn(hexagon, true), outline != nullptr);
    if (outline) {
        EXPECT_TRUE(outline->isOn());
        EXPECT_TRUE(Outline::SetOnIn(hexagon, false));
        EXPECT_FALSE(outline->isOn());
    }
}

// GoogleTest needs these names to be unique and free of spaces, as they become part of the test
// names.
INSTANTIATE_TEST_SUITE_P(Placements, OutlinePlacementTest,
                         ::testing::Values(Placement{"self", 0, false},
                                           Placement{"child", 1, false},
                                           Placement{"grandchild", 2, false},
                                           Placement{"underHiddenChild", 2, true},
                                           Placement{"none", -1, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(OutlineTest, OuterOutlineWinsOverOnesFurtherDown) {
    Engine engine;
    GameObject& hexagon = engine.scene().CreateObject("hexagon");
    GameObject& visual = engine.scene().CreateObject("visual", &hexagon.transform());
    // The inner outline is added first, so the outer one cannot win merely by being the older
    // component.
    Outline& inner = visual.AddComponent<Outline>();
    Outline& outer = hexagon.AddComponent<Outline>();
    Outline::SetOnIn(hexagon, true);
    EXPECT_TRUE(outer.isOn());
    EXPECT_FALSE(inner.isOn());
}

TEST(OutlineTest, CopyOfATemplateKeepsItsColourWidthAndSwitch) {
    Engine engine;
    GameObject& tile = engine.scene().CreateTemplate("tile");
    Outline& authored = tile.AddComponent<Outline>();
    authored.width = 9.0f;
    authored.color = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
    authored.SetOn(true);

    GameObject& copy = engine.scene().Instantiate(tile);
    Outline* copied = copy.GetComponent<Outline>();
    ASSERT_NE(copied, nullptr);
    // The copy needs a component of its own; otherwise the value checks below would just compare
    // the template with itself.
    ASSERT_NE(copied, &authored);
    EXPECT_TRUE(copied->isOn());
    EXPECT_TRUE(copied->drawn());
    EXPECT_FLOAT_EQ(copied->width, 9.0f);
    EXPECT_EQ(copied->color, authored.color);
    EXPECT_FALSE(authored.drawn());  // templates are never drawn
}

}  // namespace
}  // namespace hex
