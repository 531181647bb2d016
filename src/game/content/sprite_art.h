#pragma once
// The game's pictures drawn in code, so that it needs no art files: the panel,
// the icons, the element silhouettes and the chain steps of the merge board.
// Every picture is deterministic and anti-aliased, at any pixel size, and is
// painted the first time it is asked for, so headless runs never pay for it.
//
// Most pictures are white on transparent so that an image's colour tints them;
// the coin is gold and the hand pointer white with a dark outline.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/sprites.h"

namespace hex {

// Names of the game's pictures.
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

namespace sprite_art {

// The picture of that name `pixelHeight` pixels high (its width follows its
// shape), or null for a name that is not one of the game's.
std::shared_ptr<Sprite> Make(const std::string& name, int pixelHeight);
// The names of the game's pictures, in the order listed above.
const std::vector<std::string>& Names();
// The height a picture has in the library (0 for an unknown name).
int DefaultHeight(const std::string& name);
// Adds every picture at its default height that the library does not hold yet
// (none painted).
void AddTo(SpriteLibrary& library);

}  // namespace sprite_art

}  // namespace hex
