#include "platform/ui/sprites.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace hex {
namespace {

uint8_t AlphaAt(const Sprite& s, float u, float v) {
    const int x = std::min(s.width() - 1, static_cast<int>(u * static_cast<float>(s.width())));
    const int y = std::min(s.height() - 1, static_cast<int>(v * static_cast<float>(s.height())));
    return s.pixels()[(static_cast<size_t>(y) * static_cast<size_t>(s.width()) +
                       static_cast<size_t>(x)) *
                          4 +
                      3];
}

class BuiltIns : public ::testing::TestWithParam<std::string> {};

TEST_P(BuiltIns, HaveTheAskedSizeAreDeterministicAndAntiAliased) {
    const std::string& name = GetParam();
    for (int height : {24, 64}) {
        const auto a = SpriteLibrary::MakeBuiltIn(name, height);
        const auto b = SpriteLibrary::MakeBuiltIn(name, height);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->height(), height);
        const int expectedWidth = name.rfind("dots", 0) == 0 ? 4 * height : height;
        EXPECT_EQ(a->width(), expectedWidth);
        ASSERT_EQ(a->pixels().size(), static_cast<size_t>(a->width() * a->height() * 4));
        EXPECT_EQ(a->pixels(), b->pixels());

        int clear = 0, solid = 0, edge = 0;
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
        if (name != sprite_names::kShadow && name != sprite_names::kRoundedRect) {
            EXPECT_GT(clear, 0) << "fills its whole square";
            EXPECT_GT(solid, 0) << "has no solid inside";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Library, BuiltIns, ::testing::ValuesIn(SpriteLibrary::BuiltInNames()));

struct Probe {
    const char* name;
    float u, v;
    bool solid;  // fully opaque there, else fully transparent
};

class Shapes : public ::testing::TestWithParam<Probe> {};

TEST_P(Shapes, ShowWhereTheirShapeIs) {
    const Probe& p = GetParam();
    const auto sprite = SpriteLibrary::MakeBuiltIn(p.name, 128);
    EXPECT_EQ(AlphaAt(*sprite, p.u, p.v), p.solid ? 255 : 0)
        << p.name << " at " << p.u << ", " << p.v;
}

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

TEST(SpriteLibrary, SlicedPanelsAreUniformBetweenTheirBorders) {
    for (const char* name : {sprite_names::kRoundedRect, sprite_names::kShadow}) {
        const auto sprite = SpriteLibrary::MakeBuiltIn(name, SpriteLibrary::DefaultHeight(name));
        const int border = static_cast<int>(sprite->border().x);
        ASSERT_GT(border, 0) << name;
        ASSERT_LT(2 * border, sprite->width()) << name;
        const auto& px = sprite->pixels();
        const size_t w = static_cast<size_t>(sprite->width());
        const size_t mid = (w / 2) * w + w / 2;
        // Stretching the middle band of each edge must not change the picture:
        // each row of the left band, and each column of the bottom band, is constant there.
        for (size_t y = static_cast<size_t>(border); y < w - static_cast<size_t>(border); ++y) {
            for (size_t x = 0; x < w; ++x) {
                ASSERT_EQ(px[(y * w + x) * 4 + 3], px[((w / 2) * w + x) * 4 + 3])
                    << name << " row " << y;
                ASSERT_EQ(px[(x * w + y) * 4 + 3], px[(x * w + w / 2) * 4 + 3])
                    << name << " column " << y;
            }
        }
        EXPECT_GT(px[mid * 4 + 3], 0) << name;
    }
}

TEST(SpriteLibrary, HoldsEveryBuiltInUnpaintedAndReportsUnknownNamesOnce) {
    SpriteLibrary library;
    for (const std::string& name : SpriteLibrary::BuiltInNames()) {
        const auto sprite = library.Get(name);
        ASSERT_TRUE(sprite) << name;
        EXPECT_FALSE(sprite->painted()) << name;
        EXPECT_EQ(sprite->height(), SpriteLibrary::DefaultHeight(name));
    }
    Log::SetEcho(false);
    Log::Clear();
    EXPECT_EQ(library.Get("unicorn"), nullptr);
    EXPECT_EQ(library.Get("unicorn"), nullptr);
    EXPECT_EQ(Log::TakeLines().size(), 1u);
    EXPECT_EQ(SpriteLibrary::MakeBuiltIn("unicorn", 32), nullptr);
}

}  // namespace
}  // namespace hex
