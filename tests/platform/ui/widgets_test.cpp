/*
 * Checks the widgets from their stored values down to what is drawn. An Image's fill, border and
 * aspect settings go through BuildImageMesh, and the resulting triangles are judged by area, by
 * sample points and by their x positions. The handler list tests cover copying, destroyed targets
 * and changes made during a call. The last tests read CollectUiDrawList, which gives the order and
 * final colours of the graphics on the canvases; it is collected again after each change of state.
 */
#include "platform/ui/widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "platform/ui/sprites.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_mesh.h"
#include "ui_fixture.h"

namespace hex {
namespace {

using testing_ui::UiWorld;

// The value handed to the setter and the value that must read back.
struct ClampCase {
    float set;
    float read;
};

class FillClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(FillClamp, FillAmountStaysWithinZeroAndOne) {
    Image image;
    image.SetFillAmount(GetParam().set);
    EXPECT_FLOAT_EQ(image.fillAmount(), GetParam().read);
}

// NaN needs its own row: comparisons with it are false, so std::clamp would hand it back
// unchanged, while here it must read as 0. Infinity ends at 1 like other values that are too
// large.
INSTANTIATE_TEST_SUITE_P(
    Values, FillClamp,
    ::testing::Values(ClampCase{-0.5f, 0.0f}, ClampCase{0.0f, 0.0f}, ClampCase{0.3f, 0.3f},
                      ClampCase{1.0f, 1.0f}, ClampCase{2.0f, 1.0f},
                      ClampCase{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                      ClampCase{std::numeric_limits<float>::infinity(), 1.0f}));

// Tells whether a point lies in at least one triangle of the mesh. Vertices are taken three at a
// time, and the bound i + 2 keeps an incomplete last triple from being read.
bool Covers(const std::vector<UiVertex>& mesh, glm::vec2 p) {
    for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
        const glm::vec2 a = mesh[i].position, b = mesh[i + 1].position, c = mesh[i + 2].position;
        // Twice the signed area of the triangle u, v, q: positive when q is left of the line from
        // u to v, zero when it is on it. For u (0, 0), v (100, 0) and q (50, 10) it is 100 * 10 -
        // 0 = 1000.
        const auto side = [](glm::vec2 u, glm::vec2 v, glm::vec2 q) {
            return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
        };
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        // A point inside is on the same side of all three edges, whichever way round the triangle
        // is wound. Zeros count for neither side, so a point on an edge is covered.
        if (!(negative && positive)) return true;
    }
    return false;
}

// One fill setting, the share of the rectangle it should cover, and one point that must be covered
// with one that must not.
struct FillCase {
    const char* name;
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount;
    float share;  // of the 100 x 100 rectangle covered
    glm::vec2 shown, hidden;
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class FillShapes : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillShapes, TheFilledPartCoversItsShareFromItsOrigin) {
    const FillCase& c = GetParam();
    Image image;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.SetFillAmount(c.amount);
    const auto mesh = BuildImageMesh(image, {{0, 0}, {100, 100}}, nullptr);
    // The rectangle has an area of 10000, so an amount of 0.25 should leave 2500. The area alone
    // would accept the wrong quarter, which is why the two points are checked as well.
    EXPECT_NEAR(MeshArea(mesh), c.share * 10000.0f, 0.5f);
    // The empty case has no covered point to offer; its default of (0, 0) must not be tested.
    if (c.share > 0.0f) {
        EXPECT_TRUE(Covers(mesh, c.shown));
    }
    EXPECT_FALSE(Covers(mesh, c.hidden));
    // Sprite coordinates follow positions over a whole-sprite quad.
    for (const UiVertex& v : mesh) {
        // The uv has to be cut along with the position: at x = 25 it is 0.25. If it went on
        // running from 0 to 1 over the filled part, the picture would be squeezed as the fill
        // shrinks.
        EXPECT_NEAR(v.uv.x, v.position.x / 100.0f, 1e-4f);
        EXPECT_NEAR(v.uv.y, v.position.y / 100.0f, 1e-4f);
    }
}

using FM = FillMethod;
using FO = FillOrigin;
// With y pointing up, a clockwise quarter from the top is the upper right, hence (75, 75). An
// anticlockwise eighth from the right is the triangle (50, 50), (100, 50), (100, 100) with area
// 1250, which holds (90, 60) but not (90, 40). Three quarters clockwise from the bottom leave out
// only the lower right. The None row covers everything, so its hidden point lies outside the
// rectangle.
INSTANTIATE_TEST_SUITE_P(
    Methods, FillShapes,
    ::testing::Values(
        FillCase{
            "NoneIgnoresTheAmount", FM::None, FO::Bottom, true, 0.3f, 1.0f, {95, 95}, {-5, 50}},
        FillCase{"EmptyShowsNothing", FM::Horizontal, FO::Left, true, 0.0f, 0.0f, {}, {1, 50}},
        FillCase{"FromTheLeft", FM::Horizontal, FO::Left, true, 0.25f, 0.25f, {20, 50}, {30, 50}},
        FillCase{"FromTheRight", FM::Horizontal, FO::Right, true, 0.25f, 0.25f, {80, 50}, {70, 50}},
        FillCase{"FromTheBottom", FM::Vertical, FO::Bottom, true, 0.6f, 0.6f, {50, 55}, {50, 65}},
        FillCase{"FromTheTop", FM::Vertical, FO::Top, true, 0.6f, 0.6f, {50, 45}, {50, 35}},
        FillCase{"QuarterClockwiseFromTop",
                 FM::Radial360,
                 FO::Top,
                 true,
                 0.25f,
                 0.25f,
                 {75, 75},
                 {25, 75}},
        FillCase{"QuarterAnticlockwiseFromTop",
                 FM::Radial360,
                 FO::Top,
                 false,
                 0.25f,
                 0.25f,
                 {25, 75},
                 {75, 75}},
        FillCase{"HalfClockwiseFromBottom",
                 FM::Radial360,
                 FO::Bottom,
                 true,
                 0.5f,
                 0.5f,
                 {25, 50},
                 {75, 50}},
        FillCase{"EighthAnticlockwiseFromRight",
                 FM::Radial360,
                 FO::Right,
                 false,
                 0.125f,
                 0.125f,
                 {90, 60},
                 {90, 40}},
        FillCase{"ThreeQuartersClockwiseFromBottom",
                 FM::Radial360,
                 FO::Bottom,
                 true,
                 0.75f,
                 0.75f,
                 {75, 75},
                 {75, 25}}),
    [](const auto& param) { return std::string(param.param.name); });

// The distinct x positions in ascending order. Rounding to hundredths merges vertices that differ
// only by float noise, so the sets can be compared exactly.
std::set<float> Xs(const std::vector<UiVertex>& mesh) {
    std::set<float> xs;
    for (const UiVertex& v : mesh) xs.insert(std::round(v.position.x * 100.0f) / 100.0f);
    return xs;
}

// A sprite of that size and border; the mesh reads only its size.
std::shared_ptr<const Sprite> SizedSprite(int width, int height, float border) {
    // The one border value applies to all four sides. No painter is given, as these tests never
    // ask for pixels.
    return std::make_shared<Sprite>("sized", width, height, glm::vec4(border), nullptr);
}

TEST(ImageMesh, SlicedBordersKeepTheirSizeAndShrinkToFitSmallRectangles) {
    const auto sprite = SizedSprite(96, 96, 33.0f);
    const float border = sprite->border().x;
    Image image;
    image.type = ImageType::Sliced;
    const auto wide = BuildImageMesh(image, {{0, 0}, {400, 200}}, sprite.get());
    EXPECT_NEAR(MeshArea(wide), 400.0f * 200.0f, 0.5f);
    // A border of 33 gives the columns 0, 33, 367 and 400: the corners keep their size and only
    // the middle stretches.
    EXPECT_EQ(Xs(wide), (std::set<float>{0.0f, border, 400.0f - border, 400.0f}));
    // The corner's sprite coordinates span exactly the border.
    for (const UiVertex& v : wide) {
        // Picks the vertices on the inner edge of the left border, where the uv must be 33 / 96 =
        // 0.34375 however wide the rectangle is.
        if (std::abs(v.position.x - border) < 1e-3f) {
            EXPECT_NEAR(v.uv.x, border / 96.0f, 1e-4f);
        }
    }

    image.borderScale = 2.0f;
    const auto doubled = BuildImageMesh(image, {{0, 0}, {400, 200}}, sprite.get());
    // The doubled border, 33 * 2 = 66, is rounded in the same way as in Xs; otherwise the lookup
    // of a float in the set could miss.
    EXPECT_TRUE(Xs(doubled).count(std::round(border * 200.0f) / 100.0f));

    image.borderScale = 1.0f;
    // Two borders of 33 need 66 but only 40 is there, so each shrinks to 20. They meet in the
    // middle, which leaves three x positions instead of four.
    const auto tiny = BuildImageMesh(image, {{0, 0}, {40, 40}}, sprite.get());
    EXPECT_NEAR(MeshArea(tiny), 1600.0f, 0.5f);
    EXPECT_EQ(Xs(tiny), (std::set<float>{0.0f, 20.0f, 40.0f}));
}

// A four by one sprite in a 100 x 100 square becomes 100 x 25, centred over y 37.5..62.5, so y =
// 60 is covered and y = 70 is not.
TEST(ImageMesh, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    const auto dots = SizedSprite(128, 32, 0.0f);  // four by one
    Image image;
    image.preserveAspect = true;
    const auto mesh = BuildImageMesh(image, {{0, 0}, {100, 100}}, dots.get());
    EXPECT_NEAR(MeshArea(mesh), 100.0f * 25.0f, 0.5f);
    EXPECT_TRUE(Covers(mesh, {50, 60}));
    EXPECT_FALSE(Covers(mesh, {50, 70}));
}

// A component that counts its calls, so a test can tell which instance a handler reached.
struct Target : Component {
    int calls = 0;
    void Hit() { ++calls; }
};

TEST(HandlerList, ACopyOfATemplateCallsItsOwnComponent) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& prefab = scene.CreateTemplate("Item");
    Target& original = prefab.AddComponent<Target>();
    PointerHandlers& handlers = prefab.AddComponent<PointerHandlers>();
    // Registered as a component and a method rather than a lambda. A lambda capturing the original
    // would go on calling it from each copy, whereas this form must lead to the component of the
    // copy.
    handlers.onPointerDown.Add(original, &Target::Hit);

    GameObject& copy = scene.Instantiate(prefab);
    copy.GetComponent<PointerHandlers>()->onPointerDown.Invoke();
    EXPECT_EQ(copy.GetComponent<Target>()->calls, 1);
    EXPECT_EQ(original.calls, 0);
    handlers.onPointerDown.Invoke();  // the template keeps its own target
    EXPECT_EQ(original.calls, 1);
}

TEST(HandlerList, SkipsDestroyedTargetsAndTakesChangesFromTheNextCall) {
    Engine engine;
    GameObject& a = engine.scene().CreateObject("A");
    Target& target = a.AddComponent<Target>();
    HandlerList list;
    int plain = 0;
    list.Add(target, &Target::Hit);
    // The handler adds to the list while the list is being run, which must neither disturb that
    // run nor take part in it.
    list.Add([&] {
        ++plain;
        list.Add([&] { plain += 10; });
    });
    list.Invoke();
    EXPECT_EQ(plain, 1);
    engine.scene().Destroy(a);
    list.Invoke();
    EXPECT_EQ(target.calls, 1);
    // The first call makes plain 1 and adds a handler worth 10. The second raises plain to 2, adds
    // another, and runs the one added before: 2 + 10 = 12. The newest would run only in a third
    // call.
    EXPECT_EQ(plain, 12);
}

TEST(UiDrawList, HierarchyOrderWithinACanvasAndCanvasesBySortOrder) {
    UiWorld w;
    Image& x = w.ImageAt("X", {100, 100}, {50, 50});
    Image& y = w.ImageAt("Y", {10, 10}, {20, 20}, &x.transform());
    Image& z = w.ImageAt("Z", {300, 100}, {50, 50});
    Text& label = z.gameObject().AddComponent<Text>();
    Canvas& back = CreateCanvas(w.engine.scene(), "Back");
    // The Back canvas is created last but must be drawn first, so the sort order wins over the
    // order of creation.
    back.sortingOrder = -1;
    GameObject& sky = CreateUiObject(w.engine.scene(), "Sky", &back.transform());
    Image& skyImage = sky.AddComponent<Image>();

    const auto names = [&] {
        std::vector<const Graphic*> out;
        for (const UiDrawItem& item : CollectUiDrawList(w.engine)) out.push_back(item.graphic);
        return out;
    };
    // Sky comes from the lower canvas, then the hierarchy is walked depth first: X, its child Y,
    // then Z. Image and label share Z's object and follow the order in which they were added.
    EXPECT_EQ(names(), (std::vector<const Graphic*>{&skyImage, &x, &y, &z, &label}));

    x.gameObject().SetActive(false);  // hides its child too
    // Only the label component is switched off, so Z's image stays in the list.
    label.SetEnabled(false);
    EXPECT_EQ(names(), (std::vector<const Graphic*>{&skyImage, &z}));
}

// A disabled button shows grey and faded, and so does everything on it (its
// caption, its icon): the state reads by colour and by contrast. A button that
// keeps its look when disabled (a selected tab) has only its disabled tint.
TEST(UiDrawList, ADisabledButtonAndWhatIsOnItDrawGreyAndFaded) {
    UiWorld w;
    Image& image = w.ImageAt("Buy", {540, 300}, {300, 150});
    image.color = UiColor(0xFF9800);
    Image& icon = w.ImageAt("Icon", {0, 0}, {60, 60}, &image.transform());
    icon.color = UiColor(0x43A047);
    Button& button = image.gameObject().AddComponent<Button>();
    // Index 0 is the button's own image and 1 the icon on it, because a parent is drawn before its
    // children. The stored colours are not changed; the tint shows only in the collected items.
    const auto drawn = [&](size_t i) { return CollectUiDrawList(w.engine).at(i).color; };
    EXPECT_EQ(drawn(0), image.color);
    EXPECT_EQ(drawn(1), icon.color);

    button.interactable = false;
    for (size_t i = 0; i < 2; ++i) {
        const glm::vec4 c = drawn(i);
        // Equal red, green and blue mean grey, whatever the original hue; the icon is green and
        // has to lose its colour as well.
        EXPECT_NEAR(c.r, c.g, 1e-5f) << i;
        EXPECT_NEAR(c.g, c.b, 1e-5f) << i;
        EXPECT_LT(c.a, 0.5f) << i;
    }
    const glm::vec4 face = drawn(0);
    // The grey is the brightness of the original colour. For FF9800 that is 0.299 * 1 + 0.587 *
    // 0.596, about 0.649; blue is zero and adds nothing.
    EXPECT_NEAR(face.r, 0.299f * 1.0f + 0.587f * (152.0f / 255.0f), 1e-4f);

    // In this mode the hue survives: each colour channel of the button's image is multiplied by
    // 0.78 and its alpha becomes 0.5, while the icon on it keeps its full colour.
    button.greyWhenDisabled = false;
    EXPECT_NEAR(drawn(0).r, 1.0f * 0.78f, 1e-4f);
    EXPECT_NEAR(drawn(0).g, (152.0f / 255.0f) * 0.78f, 1e-4f);
    EXPECT_NEAR(drawn(0).a, 0.5f, 1e-4f);
    EXPECT_EQ(drawn(1), icon.color);
}

}  // namespace
}  // namespace hex
