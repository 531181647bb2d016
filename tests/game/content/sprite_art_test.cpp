// The game's pictures: every one at any size, deterministic and anti-aliased,
// shaped where it should be, and sliced panels that stretch cleanly.

#include "game/content/sprite_art.h"

#include <gtest/gtest.h>

namespace hex {
namespace {

// Takes a position as fractions of the width and height. On a 128 pixel picture 0.5 is column 64;
// 1.0 would be column 128, one too far, so it is held to 127. Pixels are four bytes each, row
// after row, with alpha as the fourth.
uint8_t AlphaAt(const Sprite& s, float u, float v) {
    const int x = std::min(s.width() - 1, static_cast<int>(u * static_cast<float>(s.width())));
    const int y = std::min(s.height() - 1, static_cast<int>(v * static_cast<float>(s.height())));
    return s.pixels()[(static_cast<size_t>(y) * static_cast<size_t>(s.width()) +
                       static_cast<size_t>(x)) *
                          4 +
                      3];
}

// Runs once for each name the library lists, so a newly listed picture is tested without a change
// here.
class Pictures : public ::testing::TestWithParam<std::string> {};

TEST_P(Pictures, HaveTheAskedSizeAreDeterministicAndAntiAliased) {
    const std::string& name = GetParam();
    for (int height : {24, 64}) {
        const auto a = sprite_art::Make(name, height);
        // Made a second time from the same arguments, so that the bytes can be compared for
        // determinism.
        const auto b = sprite_art::Make(name, height);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->height(), height);
        // Names that begin with "dots" are strips four times as wide as high, 256 by 64 for
        // instance; the other pictures are square.
        const int expectedWidth = name.rfind("dots", 0) == 0 ? 4 * height : height;
        EXPECT_EQ(a->width(), expectedWidth);
        ASSERT_EQ(a->pixels().size(), static_cast<size_t>(a->width() * a->height() * 4));
        EXPECT_EQ(a->pixels(), b->pixels());

        int clear = 0, solid = 0, edge = 0;
        // Starts at 3 and goes in steps of 4, so it visits only the alpha bytes.
        for (size_t i = 3; i < a->pixels().size(); i += 4) {
            const uint8_t alpha = a->pixels()[i];
            if (alpha == 0)
                ++clear;
            else if (alpha == 255)
                ++solid;
            else
                ++edge;
        }
        EXPECT_GT(edge, 0) << "no soft edge";
        EXPECT_GT(clear + edge, 0);
        // The two sliced panels are exempt from needing fully clear and fully solid pixels; the
        // soft edge is still required of them.
        if (name != sprite_names::kShadow && name != sprite_names::kRoundedRect) {
            EXPECT_GT(clear, 0) << "fills its whole square";
            EXPECT_GT(solid, 0) << "has no solid inside";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Library, Pictures, ::testing::ValuesIn(sprite_art::Names()));

// A point to sample, given as fractions of the picture. It must lie well away from a soft edge,
// because the test wants exactly 255 or 0.
struct Probe {
    const char* name;
    float u, v;
    bool solid;  // fully opaque there, else fully transparent
};

class Shapes : public ::testing::TestWithParam<Probe> {};

TEST_P(Shapes, ShowWhereTheirShapeIs) {
    const Probe& p = GetParam();
    const auto sprite = sprite_art::Make(p.name, 128);
    EXPECT_EQ(AlphaAt(*sprite, p.u, p.v), p.solid ? 255 : 0)
        << p.name << " at " << p.u << ", " << p.v;
}

// Pairs of points inside and outside each shape, with holes probed as well: the middle of the ring
// and the gear is clear. In the dots4 strip 0.125 of the width is the middle of the first of four
// squares, and 0.25 is the gap between the first two.
INSTANTIATE_TEST_SUITE_P(
    Probes, Shapes,
    ::testing::Values(Probe{"circle", 0.5f, 0.5f, true}, Probe{"circle", 0.03f, 0.03f, false},
                      Probe{"ring", 0.5f, 0.5f, false}, Probe{"ring", 0.5f, 0.9f, true},
                      Probe{"star", 0.5f, 0.5f, true}, Probe{"star", 0.5f, 0.08f, false},
                      Probe{"hand", 0.42f, 0.8f, true}, Probe{"hand", 0.9f, 0.9f, false},
                      Probe{"padlock", 0.5f, 0.37f, false}, Probe{"padlock", 0.3f, 0.2f, true},
                      Probe{"gear", 0.5f, 0.5f, false}, Probe{"gear", 0.5f, 0.25f, true},
                      Probe{"drop", 0.5f, 0.3f, true}, Probe{"drop", 0.25f, 0.85f, false},
                      Probe{"house", 0.5f, 0.15f, false}, Probe{"house", 0.25f, 0.2f, true},
                      Probe{"arrow", 0.5f, 0.8f, true}, Probe{"arrow", 0.25f, 0.3f, false},
                      Probe{"dots1", 0.5f, 0.5f, true}, Probe{"dots1", 0.2f, 0.5f, false},
                      Probe{"dots4", 0.125f, 0.5f, true}, Probe{"dots4", 0.25f, 0.5f, false}));

TEST(SpriteArt, SlicedPanelsAreUniformBetweenTheirBorders) {
    for (const char* name : {sprite_names::kRoundedRect, sprite_names::kShadow}) {
        const auto sprite = sprite_art::Make(name, sprite_art::DefaultHeight(name));
        // The left border's width is used for all sides, and the width also serves as the height,
        // since these pictures are square.
        const int border = static_cast<int>(sprite->border().x);
        ASSERT_GT(border, 0) << name;
        // Leaves at least one pixel between the borders, the band that gets stretched.
        ASSERT_LT(2 * border, sprite->width()) << name;
        const auto& px = sprite->pixels();
        const size_t w = static_cast<size_t>(sprite->width());
        const size_t mid = (w / 2) * w + w / 2;
        // Stretching the middle band of each edge must not change the picture:
        // each row of the left band, and each column of the bottom band, is constant there.
        for (size_t y = static_cast<size_t>(border); y < w - static_cast<size_t>(border); ++y) {
            for (size_t x = 0; x < w; ++x) {
                // Here y is a row in the middle band, compared with the centre row at every x.
                ASSERT_EQ(px[(y * w + x) * 4 + 3], px[((w / 2) * w + x) * 4 + 3])
                    << name << " row " << y;
                // The same check turned by a quarter: now y is the column and x runs along the
                // rows.
                ASSERT_EQ(px[(x * w + y) * 4 + 3], px[(x * w + w / 2) * 4 + 3])
                    << name << " column " << y;
            }
        }
        EXPECT_GT(px[mid * 4 + 3], 0) << name;
    }
}

TEST(SpriteArt, AddsEveryPictureUnpaintedAndKeepsWhatTheLibraryHolds) {
    SpriteLibrary library;
    // A blank 8 by 8 coin, put in before the game's pictures, to show that AddTo does not replace
    // what is already there.
    const auto own = std::make_shared<Sprite>(
        sprite_names::kCoin, 8, 8, glm::vec4(0.0f),
        [](int w, int h) { return std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0); });
    library.Add(own);
    sprite_art::AddTo(library);
    // Equal counts mean that the coin was not added a second time.
    EXPECT_EQ(library.Names().size(), sprite_art::Names().size());
    for (const std::string& name : sprite_art::Names()) {
        const auto sprite = library.Get(name);
        ASSERT_TRUE(sprite) << name;
        if (name == sprite_names::kCoin) continue;
        // Size and border must be known before the pixels are made, so this loop never asks the
        // library's sprite for its pixels.
        EXPECT_FALSE(sprite->painted()) << name;
        EXPECT_EQ(sprite->height(), sprite_art::DefaultHeight(name));
        // The picture a look-up by name makes at that height.
        const auto made = sprite_art::Make(name, sprite->height());
        EXPECT_EQ(sprite->width(), made->width()) << name;
        EXPECT_EQ(sprite->border(), made->border()) << name;
    }
    // Compares pointers: it must be the very same sprite, not an equal one.
    EXPECT_EQ(library.Get(sprite_names::kCoin), own);
    // A second call (a scene built again) keeps the same pictures, painted or not.
    const auto panel = library.Get(sprite_names::kRoundedRect);
    sprite_art::AddTo(library);
    EXPECT_EQ(library.Get(sprite_names::kRoundedRect), panel);
    // An unknown name is answered with null and a height of 0, so callers have to check for them.
    EXPECT_EQ(sprite_art::Make("unicorn", 32), nullptr);
    EXPECT_EQ(sprite_art::DefaultHeight("unicorn"), 0);
}

}  // namespace
}  // namespace hex
