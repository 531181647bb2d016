// Text layout with the DejaVu font, UTF-8 decoding and the atlas packer.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "render/font.h"
#include "render/ui_atlas.h"

namespace hex {
namespace {

// Loads a real font for each test, so the layout checks compare positions with one another or with
// the rectangle, within tolerances, and not with fixed glyph metrics.
class TextLayoutTest : public ::testing::Test {
protected:
    // The first path that loads wins and the rest are not tried. FAIL is fatal, so without a font
    // the test body does not run.
    void SetUp() override {
        for (const std::string& path : FontPaths(false)) {
            if (font.Load(path)) return;
        }
        FAIL() << "DejaVu Sans is missing: install fonts-dejavu-core";
    }

    // The box around every glyph of a layout.
    static Rect Bounds(const std::vector<PlacedGlyph>& glyphs) {
        // Starts inside out, so that the first glyph replaces both corners. A layout without
        // glyphs would return this inverted box.
        Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (const PlacedGlyph& g : glyphs) {
            r.min = glm::min(r.min, g.min);
            r.max = glm::max(r.max, g.max);
        }
        return r;
    }

    Font font;
};

// Column and row run from -1 to 1, and adding 1 turns them into indexes of the offset arrays in
// the test below.
struct AlignCase {
    TextAnchor anchor;
    int column;  // -1 left, 0 centre, 1 right
    int row;     // 1 upper, 0 middle, -1 lower
};

TEST_F(TextLayoutTest, AlignsTheBlockInItsRectangle) {
    const Rect rect{{-300.0f, -100.0f}, {300.0f, 100.0f}};
    const AlignCase cases[] = {
        {TextAnchor::UpperLeft, -1, 1},   {TextAnchor::UpperCenter, 0, 1},
        {TextAnchor::UpperRight, 1, 1},   {TextAnchor::MiddleLeft, -1, 0},
        {TextAnchor::MiddleCenter, 0, 0}, {TextAnchor::MiddleRight, 1, 0},
        {TextAnchor::LowerLeft, -1, -1},  {TextAnchor::LowerCenter, 0, -1},
        {TextAnchor::LowerRight, 1, -1},
    };
    // The field's padding reaches a few units past the ink; the ink sits well
    // inside its line, so positions are checked to within a quarter line.
    const float slack = 12.0f;
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const Rect b = Bounds(LayoutText(font, "Hexland 42", 40.0f, c.anchor, rect));
        // Each entry measures one way of aligning: left edges, centres, right edges. UpperRight
        // has column 1 and so reads offX[2], the gap between the right edges; the other two
        // entries are not checked for it.
        const float offX[3] = {b.min.x - rect.min.x, b.center().x - rect.center().x,
                               b.max.x - rect.max.x};
        const float offY[3] = {b.min.y - rect.min.y, b.center().y - rect.center().y,
                               b.max.y - rect.max.y};
        EXPECT_NEAR(offX[c.column + 1], 0.0f, slack);
        EXPECT_NEAR(offY[c.row + 1], 0.0f, slack);
    }
}

TEST_F(TextLayoutTest, LinesBreakDownwardsOneLineHeightApart) {
    const Rect rect{{0.0f, 0.0f}, {1000.0f, 400.0f}};
    const auto glyphs = LayoutText(font, "A\nA", 50.0f, TextAnchor::UpperLeft, rect);
    ASSERT_EQ(glyphs.size(), 2u);
    // Y points up, so the first line has the larger y, and at size 50 the lines lie exactly 50
    // apart. Both lines hold the same glyph, so its padding cancels out and the tolerance can be
    // tight.
    EXPECT_NEAR(glyphs[0].min.y - glyphs[1].min.y, 50.0f, 1e-3f);
    EXPECT_NEAR(glyphs[0].min.x, glyphs[1].min.x, 1e-3f);
}

TEST_F(TextLayoutTest, SizeScalesTheGlyphsAndBlanksTakeSpace) {
    const Rect rect{{0.0f, 0.0f}, {2000.0f, 400.0f}};
    const Rect small = Bounds(LayoutText(font, "W", 40.0f, TextAnchor::LowerLeft, rect));
    const Rect large = Bounds(LayoutText(font, "W", 80.0f, TextAnchor::LowerLeft, rect));
    // Doubling the size must double the whole box, padding included; half a unit is left for
    // rounding.
    EXPECT_NEAR(large.size().x, small.size().x * 2.0f, 0.5f);
    const auto spaced = LayoutText(font, "i  i", 40.0f, TextAnchor::LowerLeft, rect);
    const auto tight = LayoutText(font, "ii", 40.0f, TextAnchor::LowerLeft, rect);
    ASSERT_EQ(spaced.size(), 2u);  // spaces are not drawn
    // Subtracting the left edges of two equal glyphs leaves the advance between them, so the two
    // blanks must add more than 10 units at size 40.
    EXPECT_GT(spaced[1].min.x - spaced[0].min.x, tight[1].min.x - tight[0].min.x + 10.0f);
}

TEST_F(TextLayoutTest, ChoiceGlyphsExistInTheFont) {
    // The land choice draws a check mark and a cross.
    for (char32_t cp : {U'\u2713', U'\u2717'}) {
        // A positive width shows there is something to draw, and a positive advance that the text
        // after it moves on.
        const Glyph& g = font.GlyphOf(cp);
        EXPECT_GT(g.width, 0) << static_cast<uint32_t>(cp);
        EXPECT_GT(g.advance, 0.0f);
    }
}

// The three bytes E2 9C 93 carry the bits 0x2, 0x1C and 0x13, which join to 0x2713. In the
// sequence cut short, each of the two stray bytes becomes its own U+FFFD, and after a byte that
// can't start a sequence, reading resumes at the next one.
TEST(DecodeUtf8, ReadsCodePointsAndReplacesBrokenBytes) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"Area 3", U"Area 3"},
        {"\xE2\x9C\x93", U"\u2713"},  // check mark
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xF0\x9F\x8C\xB3", U"\U0001F333"},
        {"a\xE2\x9C", U"a\uFFFD\uFFFD"},  // cut short
        {"\xFFx", U"\uFFFDx"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.text;
}

TEST(ShelfPacker, PlacesWithoutOverlapUntilFull) {
    constexpr int kSize = 256;
    ShelfPacker packer(kSize);
    // A fixed seed repeats the same boxes on each run with a given standard library.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(8, 60);
    std::vector<std::array<int, 4>> placed;
    bool full = false;
    // The sides average 34, so 500 boxes would cover about 578000 units of an atlas of 65536. The
    // loop is thus expected to end by the packer refusing a box, which the check after it
    // requires.
    for (int i = 0; i < 500 && !full; ++i) {
        const int w = side(random), h = side(random);
        int x = -1, y = -1;
        if (!packer.Place(w, h, &x, &y)) {
            full = true;
            break;
        }
        ASSERT_GE(x, 0);
        ASSERT_GE(y, 0);
        ASSERT_LE(x + w, kSize);
        ASSERT_LE(y + h, kSize);
        for (const auto& p : placed) {
            // Two boxes are apart when one ends at or before the other's start on either axis.
            // Touching edges are allowed: after a box 20 wide at x = 0, one at x = 20 passes.
            const bool apart =
                x >= p[0] + p[2] || p[0] >= x + w || y >= p[1] + p[3] || p[1] >= y + h;
            ASSERT_TRUE(apart) << "overlap at " << x << "," << y;
        }
        placed.push_back({x, y, w, h});
    }
    EXPECT_TRUE(full);
    int x = 0, y = 0;
    // Wider than the whole atlas, so it has to be refused however much room is left.
    EXPECT_FALSE(packer.Place(kSize + 1, 1, &x, &y));
}

}  // namespace
}  // namespace hex
