// The sprite library: empty until pictures are added, a name added again
// replaces the picture, an unknown name is reported once; a sprite paints its
// pixels once, when they are first asked for.

#include "platform/ui/sprites.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace hex {
namespace {

// A sprite that fills itself with one grey and counts its paintings.
std::shared_ptr<Sprite> Grey(const std::string& name, int w, int h, int* paintings,
                             size_t bytes = 0) {
    return std::make_shared<Sprite>(name, w, h, glm::vec4(0.0f), [=](int width, int height) {
        ++*paintings;
        const size_t size = bytes ? bytes : static_cast<size_t>(width) * height * 4;
        return std::vector<uint8_t>(size, 128);
    });
}

TEST(SpriteLibrary, StartsEmptyAndAddedNamesReplaceTheirPicture) {
    Log::SetEcho(false);
    Log::Clear();
    SpriteLibrary library;
    EXPECT_TRUE(library.Names().empty());
    int paintings = 0;
    library.Add(Grey("b", 4, 2, &paintings));
    library.Add(Grey("a", 2, 2, &paintings));
    const auto wide = Grey("a", 8, 2, &paintings);
    library.Add(wide);
    library.Add(nullptr);
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(library.Get("a"), wide);
    EXPECT_TRUE(library.Has("b"));
    EXPECT_EQ(paintings, 0) << "adding paints nothing";

    EXPECT_FALSE(library.Has("unicorn"));
    EXPECT_EQ(library.Get("unicorn"), nullptr);
    EXPECT_EQ(library.Get("unicorn"), nullptr);
    EXPECT_EQ(Log::TakeLines().size(), 1u);
}

TEST(Sprite, PaintsOnceWhenAskedAndLeavesAWrongSizedPictureTransparent) {
    Log::SetEcho(false);
    Log::Clear();
    int paintings = 0;
    const auto grey = Grey("grey", 3, 2, &paintings);
    EXPECT_FALSE(grey->painted());
    EXPECT_EQ(grey->pixels(), std::vector<uint8_t>(3 * 2 * 4, 128));
    EXPECT_EQ(grey->pixels().size(), 24u);
    EXPECT_TRUE(grey->painted());
    EXPECT_EQ(paintings, 1);
    EXPECT_TRUE(Log::TakeLines().empty());

    const auto cut = Grey("cut", 3, 2, &paintings, 5);
    EXPECT_EQ(cut->pixels(), std::vector<uint8_t>(24, 0));
    EXPECT_EQ(Log::TakeLines().size(), 1u);
    // A size below one pixel is one pixel.
    const Sprite dot("dot", 0, -4, glm::vec4(0.0f), nullptr);
    EXPECT_EQ(dot.width(), 1);
    EXPECT_EQ(dot.height(), 1);
    EXPECT_EQ(dot.pixels().size(), 4u);
}

}  // namespace
}  // namespace hex
