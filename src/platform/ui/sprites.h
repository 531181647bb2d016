#pragma once
// Procedural sprites: named RGBA pictures drawn in code, so the game needs no
// art files. Every picture is deterministic and anti-aliased, at any pixel size.
// Pixels are painted the first time they are asked for, so headless runs, which
// never draw, never pay for them.
//
// Most pictures are white on transparent so that an image's colour tints them;
// the coin is gold and the hand pointer white with a dark outline. Pixel rows
// run from the bottom up (texture order), straight alpha.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hex {

// Names of the built-in sprites.
namespace sprite_names {
inline constexpr const char* kRoundedRect = "rounded_rect";  // panel, nine-slice borders
inline constexpr const char* kCircle = "circle";
inline constexpr const char* kRing = "ring";
inline constexpr const char* kShadow = "shadow";  // soft black shadow, nine-slice borders
inline constexpr const char* kStar = "star";
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kCheck = "check";
inline constexpr const char* kCross = "cross";
inline constexpr const char* kHand = "hand";    // pointing up; fingertip at (0.42, 0.93)
inline constexpr const char* kArrow = "arrow";  // pointing up
inline constexpr const char* kPadlock = "padlock";
inline constexpr const char* kGear = "gear";
// Silhouettes of the element kinds.
inline constexpr const char* kTree = "tree";
inline constexpr const char* kDrop = "drop";
inline constexpr const char* kTower = "tower";
inline constexpr const char* kWheat = "wheat";
inline constexpr const char* kHouse = "house";
inline constexpr const char* kWheel = "wheel";
inline constexpr const char* kBolt = "bolt";
inline constexpr const char* kCar = "car";
// A row of 1 to 4 dots (chain steps), four times as wide as high.
inline constexpr const char* kDots1 = "dots1";
inline constexpr const char* kDots2 = "dots2";
inline constexpr const char* kDots3 = "dots3";
inline constexpr const char* kDots4 = "dots4";
// A hollow pip (a chain step not reached yet) and a soft round glow.
inline constexpr const char* kHollow = "hollow";
inline constexpr const char* kGlow = "glow";
// The pictures of the chain steps that are not element silhouettes above.
inline constexpr const char* kSeed = "seed";
inline constexpr const char* kSapling = "sapling";
inline constexpr const char* kBucket = "bucket";
inline constexpr const char* kPond = "pond";
inline constexpr const char* kPipe = "pipe";
inline constexpr const char* kBarrel = "barrel";
inline constexpr const char* kTank = "tank";
inline constexpr const char* kSeedBag = "seedBag";
inline constexpr const char* kSprout = "sprout";
inline constexpr const char* kField = "field";
inline constexpr const char* kBrick = "brick";
inline constexpr const char* kWall = "wall";
inline constexpr const char* kHut = "hut";
inline constexpr const char* kEngine = "engine";
inline constexpr const char* kTractor = "tractor";
inline constexpr const char* kSpark = "spark";
inline constexpr const char* kBattery = "battery";
inline constexpr const char* kPole = "pole";
inline constexpr const char* kTurbine = "turbine";
inline constexpr const char* kMachine = "machine";
inline constexpr const char* kWorkshop = "workshop";
inline constexpr const char* kFactory = "factory";
inline constexpr const char* kBike = "bike";
inline constexpr const char* kTyre = "tyre";  // a tractor's treaded tyre
}  // namespace sprite_names

// One picture.
class Sprite {
public:
    // Paints `width` x `height` RGBA8 pixels.
    using Painter = std::function<std::vector<uint8_t>(int width, int height)>;

    Sprite(std::string name, int width, int height, glm::vec4 border, Painter painter);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Nine-slice borders in pixels: left, bottom, right, top (zero: not sliced).
    glm::vec4 border() const { return border_; }
    // RGBA8, straight alpha, rows from the bottom; painted at the first call.
    const std::vector<uint8_t>& pixels() const;
    // True once the pixels exist.
    bool painted() const { return painted_; }

private:
    std::string name_;
    int width_;
    int height_;
    glm::vec4 border_;
    Painter painter_;
    mutable std::vector<uint8_t> pixels_;
    mutable bool painted_ = false;
};

// The sprites of the game by name: the built-in ones at their default sizes,
// and any added. The renderer uploads them; content refers to them by name.
class SpriteLibrary : public Service {
public:
    // Holds every built-in sprite (none painted yet).
    SpriteLibrary();

    // The sprite of that name, or null (an unknown name is logged once).
    std::shared_ptr<const Sprite> Get(const std::string& name) const;
    bool Has(const std::string& name) const { return sprites_.count(name) != 0; }
    // Every name, sorted.
    std::vector<std::string> Names() const;
    // Adds a sprite, replacing one of the same name.
    void Add(std::shared_ptr<const Sprite> sprite);

    // A built-in sprite `pixelHeight` pixels high (its width follows its shape),
    // or null for a name that is not built in.
    static std::shared_ptr<Sprite> MakeBuiltIn(const std::string& name, int pixelHeight);
    // The names of the built-in sprites, in the order listed above.
    static const std::vector<std::string>& BuiltInNames();
    // The height a built-in sprite has in the library.
    static int DefaultHeight(const std::string& name);

private:
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
    mutable std::set<std::string> reported_;
};

}  // namespace hex
