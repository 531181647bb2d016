#pragma once
// One element kind as the scene authors it: its merge chain, its land and its
// per-level visuals. Element levels (from the saved progress) index the
// per-level lists.

#include <string>
#include <vector>

#include "game/model/tile_type.h"
#include "platform/core/ref.h"

namespace hex {

class ItemController;
class TileData;
class TileInformation;

struct Element {
    // Takes part in the current level.
    bool useThisLevel = false;
    // The number the merge board knows it by.
    int ID = 0;
    // The land its final item makes, and the key of its saved level.
    TileType tileType = TileType::NONE;
    // Sprite name shown while it is being unlocked; empty: never offered for unlocking.
    std::string unlockSprite;
    // Final scale of the land detectors its final item spawns.
    float DetectorSize = 0.0f;
    // Final-item templates, one per element level.
    std::vector<Ref<TileInformation>> finalShapeList;
    // The merge chain: the template whose ID is k is step k.
    std::vector<Ref<ItemController>> itemsList;
    // Base items the spawner may still create for its current entry in the level.
    int maxNumberOfItems = 0;
    // Land-visual templates, one per element level.
    std::vector<Ref<TileData>> tileDataList;
    // Whether the scene's builder has made the chain's templates, and the land
    // and final-item templates; it makes each on first need (see
    // MergeGamePlay::ItemsOf), so that a start makes those of the elements it uses.
    bool itemsBuilt = false;
    bool landLooksBuilt = false;

    // The spawn budget of a full chain: the base items that merge into one last
    // item, 2^(chain length - 1), 0 for an empty chain. It counts the chain as
    // built: ask MergeGamePlay::ItemsOf first, which builds it on first need.
    int FullNumberOfItems() const;
};

}  // namespace hex
