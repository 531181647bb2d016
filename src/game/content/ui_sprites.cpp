// The game's composed sprites: card backgrounds by element level, upgrade
// pictures (the element's silhouette over one to three dots for its level)
// and the restart arrow. They are painted the first time they are drawn.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/content/sprite_art.h"
#include "game/content/ui_kit.h"

namespace hex::content::ui_kit {

namespace {

namespace sn = sprite_names;

constexpr int kPictureSize = 256;
// Highest element level, counted from 0. The loops below run up to and including it, and
// kCardTints needs one entry for each level, so a higher value calls for another tint; an entry
// left out would be zero, which is black.
constexpr int kMaxLevel = 2;

// The tints of the card backgrounds for element levels 0, 1 and 2.
constexpr unsigned kCardTints[kMaxLevel + 1] = {0xFFFFFF, 0xFFE0B2, 0xFFD54F};

// Splits 0xRRGGBB into channels from 0 to 1: 0xFFE0B2 gives about (1.0, 0.878, 0.698).
glm::vec3 Rgb(unsigned rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f};
}

// Clamping comes before the cast, so a value slightly past 1 stays 255 instead of wrapping round
// to a dark byte. Halves round up: 0.5 becomes 127.5 and then 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Draws `src`, tinted, over `dst` with its bottom left corner at (x0, y0).
void Over(std::vector<uint8_t>& dst, int dw, int dh, const Sprite& src, int x0, int y0,
          glm::vec3 tint) {
    const std::vector<uint8_t>& px = src.pixels();
    for (int y = 0; y < src.height(); ++y) {
        const int ty = y0 + y;
        // Rows and columns outside the target are skipped, so a negative corner or a source larger
        // than the target is cropped.
        if (ty < 0 || ty >= dh) continue;
        for (int x = 0; x < src.width(); ++x) {
            const int tx = x0 + x;
            if (tx < 0 || tx >= dw) continue;
            const size_t s = (static_cast<size_t>(y) * src.width() + x) * 4;
            const size_t d = (static_cast<size_t>(ty) * dw + tx) * 4;
            const float a = px[s + 3] / 255.0f;
            // Besides saving work, this keeps outA above zero for the division below.
            if (a <= 0.0f) continue;
            const float da = dst[d + 3] / 255.0f;
            // Coverage of both layers together: 0.5 over 0.5 gives 0.75.
            const float outA = a + da * (1.0f - a);
            for (int c = 0; c < 3; ++c) {
                const float sc = px[s + c] / 255.0f * tint[c];
                const float dc = dst[d + c] / 255.0f;
                // Colours are stored without alpha multiplied in, so each is weighted by its own
                // coverage and the sum divided by the total. White at half alpha over opaque black
                // gives 0.5, stored as 128; over an empty pixel da is 0 and the tinted source
                // colour comes through unchanged.
                dst[d + c] = ToByte((sc * a + dc * da * (1.0f - a)) / outA);
            }
            dst[d + 3] = ToByte(outA);
        }
    }
}

// The level must lie in 0 to kMaxLevel, since it indexes kCardTints directly; only the name is
// clamped. The painter holds a share of the base art, which therefore lives as long as the painter
// does.
std::shared_ptr<Sprite> CardBackground(int level) {
    std::shared_ptr<const Sprite> base =
        sprite_art::Make(sn::kRoundedRect, sprite_art::DefaultHeight(sn::kRoundedRect));
    const glm::vec3 tint = Rgb(kCardTints[level]);
    return std::make_shared<Sprite>(CardBackgroundSprite(level), base->width(), base->height(),
                                    base->border(), [base, tint](int w, int h) {
                                        std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0);
                                        Over(out, w, h, *base, 0, 0, tint);
                                        return out;
                                    });
}

// The painter runs after this function has returned, so it captures copies of the silhouette name,
// tint and dots name and keeps no reference to the looks.
std::shared_ptr<Sprite> UpgradePicture(const LooksDef& looks, TileType tileType, int level) {
    const ElementLook look = LookOf(looks, tileType);
    const std::string silhouette = look.sprite;
    const glm::vec3 tint = Rgb(look.color);
    const std::string dots = "dots" + std::to_string(level + 1);
    return std::make_shared<Sprite>(
        UpgradePictureSprite(tileType, level), kPictureSize, kPictureSize, glm::vec4(0.0f),
        [silhouette, tint, dots](int w, int h) {
            std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0);
            // At a height of 256 the silhouette is 176 tall and starts at row 64, leaving 16 rows
            // free above it. The dots are asked for at 42 rows and start at row 8, so they end
            // below the silhouette.
            const int shapeHeight = h * 11 / 16;
            std::shared_ptr<Sprite> shape = sprite_art::Make(silhouette, shapeHeight);
            if (shape)
                Over(out, w, h, *shape, (w - shape->width()) / 2, h - shapeHeight - h / 16, tint);
            // Art that cannot be made is left out, and the other layer is still painted.
            std::shared_ptr<Sprite> marks = sprite_art::Make(dots, h / 6);
            if (marks) Over(out, w, h, *marks, (w - marks->width()) / 2, h / 32, Rgb(kAccent));
            return out;
        });
}

// A ring open at the top right with an arrow head at its end: "play again".
std::vector<uint8_t> PaintRestart(int w, int h) {
    // All shapes are laid out in a unit square with angles growing counterclockwise from the
    // right, so the same figures serve any picture size.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0);
    const float pi = 3.14159265f;
    const float outer = 0.46f, inner = 0.30f;
    const float gapStart = 0.05f * pi, gapEnd = 0.45f * pi;  // angles left open
    // The head: a triangle at the ring's end, pointing the way the ring turns.
    const glm::vec2 centre(0.5f);
    const glm::vec2 radial(std::cos(gapStart), std::sin(gapStart));
    // The radial turned a quarter counterclockwise, so the tip reaches from the ring's end at 9
    // degrees into the gap, which closes at 81.
    const glm::vec2 tangent(-radial.y, radial.x);
    const glm::vec2 headA = centre + radial * (inner - 0.07f);
    const glm::vec2 headB = centre + radial * (outer + 0.07f);
    const glm::vec2 headTip = centre + radial * ((inner + outer) * 0.5f) + tangent * 0.17f;
    auto inTriangle = [](glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        auto side = [](glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
            return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
        };
        // Each value tells on which side of an edge the point lies. Mixed signs mean outside,
        // whichever way round the corners are given; a point on an edge counts as inside.
        const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
        const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    };
    // Sixteen samples a pixel smooth the edges: 8 of them covered give an alpha of 128.
    constexpr int kSamples = 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const glm::vec2 p((x + (sx + 0.5f) / kSamples) / w,
                                      (y + (sy + 0.5f) / kSamples) / h);
                    const glm::vec2 d = p - glm::vec2(0.5f);
                    const float r = std::sqrt(d.x * d.x + d.y * d.y);
                    float angle = std::atan2(d.y, d.x);
                    // atan2 gives -pi to pi; the lower half is moved up so that angles run from 0
                    // to 2 pi, as the gap's limits do.
                    if (angle < 0.0f) angle += 2.0f * pi;
                    const bool ring =
                        r >= inner && r <= outer && !(angle > gapStart && angle < gapEnd);
                    if (ring || inTriangle(p, headTip, headA, headB)) ++covered;
                }
            }
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            // The colour is white even where nothing is covered, so the shape lives in the alpha
            // alone and filtering brings in no dark fringe.
            out[i] = out[i + 1] = out[i + 2] = 255;
            out[i + 3] = ToByte(static_cast<float>(covered) / (kSamples * kSamples));
        }
    }
    return out;
}

// The first sprite under a name stays, so repeated tile types or a second AddGameSprites call
// replace nothing.
void AddIfMissing(SpriteLibrary& library, std::shared_ptr<Sprite> sprite) {
    if (!library.Has(sprite->name())) library.Add(std::move(sprite));
}

}  // namespace

// Out of range levels share the nearest picture: 5 gives "card_bg_2" and -1 gives "card_bg_0".
std::string CardBackgroundSprite(int level) {
    return "card_bg_" + std::to_string(std::clamp(level, 0, kMaxLevel));
}

std::string UpgradePictureSprite(TileType tileType, int level) {
    return "upgrade_" + TileTypeName(tileType) + "_" +
           std::to_string(std::clamp(level, 0, kMaxLevel));
}

void AddGameSprites(Engine& engine, const LooksDef& looks, const std::vector<TileType>& tileTypes) {
    SpriteLibrary* library = engine.Find<SpriteLibrary>();
    if (!library) library = &engine.Install<SpriteLibrary>();
    // The basic art goes in first, so its sprites win over any composed sprite of the same name
    // added below.
    sprite_art::AddTo(*library);
    for (int level = 0; level <= kMaxLevel; ++level) AddIfMissing(*library, CardBackground(level));
    for (const TileType tileType : tileTypes) {
        for (int level = 0; level <= kMaxLevel; ++level) {
            AddIfMissing(*library, UpgradePicture(looks, tileType, level));
        }
    }
    if (!library->Has(kRestartSprite)) {
        library->Add(
            std::make_shared<Sprite>(kRestartSprite, 128, 128, glm::vec4(0.0f), PaintRestart));
    }
}

}  // namespace hex::content::ui_kit
