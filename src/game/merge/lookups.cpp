// The merge controller's lookups of elements, items, slots and land visuals.
// Where a list may hold two matching entries the LAST one answers, except for
// the two slot searches that take the first.

#include <string>

#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "game/model/tile_data.h"
#include "platform/core/log.h"

namespace hex {
namespace {

// Scans to the end and overwrites its result, so with matches at 1 and 4 the entry at 4 is
// returned; null when nothing matches.
TileData* LastOfType(const std::vector<Ref<TileData>>& list, TileType type) {
    TileData* found = nullptr;
    for (const Ref<TileData>& entry : list) {
        if (TileData* data = entry.even_if_destroyed(); data && data->type == type) found = data;
    }
    return found;
}

// The types GetUnlockedTile looks for in unLockedTilesList before it turns to the elements.
bool IsPlainOrWater(TileType type) {
    return type == TileType::Water || type == TileType::V1 || type == TileType::V2 ||
           type == TileType::V3;
}

}  // namespace

const std::vector<Ref<ItemController>>& MergeGamePlay::ItemsOf(Element& element) {
    if (!element.itemsBuilt) {
        // Set before the builder runs, so a call to ItemsOf from inside the builder returns the
        // list instead of starting a second build. Without a builder the list is used as it
        // stands.
        element.itemsBuilt = true;
        if (buildItems) buildItems(*this, element);
    }
    return element.itemsList;
}

std::vector<Ref<TileData>>& MergeGamePlay::LandLooksOf(Element& element) {
    if (!element.landLooksBuilt) {
        element.landLooksBuilt = true;
        if (buildLandLooks) buildLandLooks(element);
    }
    return element.tileDataList;
}

std::vector<Ref<TileInformation>>& MergeGamePlay::FinalShapesOf(Element& element) {
    // Called for its side effect: one builder makes both the land looks and the final shapes, so
    // the returned list is ignored here.
    LandLooksOf(element);
    return element.finalShapeList;
}

// Can build the element's whole chain on the first request, so this lookup is not always cheap.
// Null means an unknown element or no item with that ID.
ItemController* MergeGamePlay::GetItemController(int itemID, int elementID) {
    Element* element = GetElement(elementID);
    if (!element) return nullptr;
    ItemController* found = nullptr;
    for (const Ref<ItemController>& entry : ItemsOf(*element)) {
        if (ItemController* item = entry.even_if_destroyed(); item && item->ID == itemID)
            found = item;
    }
    return found;
}

// The result points into allElementList, so it must not be kept across a change that makes the
// vector reallocate.
Element* MergeGamePlay::GetElement(int id) {
    Element* found = nullptr;
    for (Element& element : allElementList) {
        if (element.ID == id) found = &element;
    }
    return found;
}

Element* MergeGamePlay::GetElementByTileType(TileType type) {
    Element* found = nullptr;
    for (Element& element : allElementList) {
        if (element.tileType == type) found = &element;
    }
    if (!found) Log::Write("Cant find element with type : " + TileTypeName(type));
    return found;
}

MergePositionController* MergeGamePlay::GetEmptyPosition() {
    for (const Ref<MergePositionController>& entry : mergePosControllerList) {
        if (MergePositionController* slot = entry.if_alive(); slot && slot->isEmpty) return slot;
    }
    return nullptr;
}

// The first live slot with this number decides, and null means either that it is occupied or that
// no such slot exists.
MergePositionController* MergeGamePlay::GetSpecificPosition(int _id) {
    for (const Ref<MergePositionController>& entry : mergePosControllerList) {
        MergePositionController* slot = entry.if_alive();
        if (slot && slot->ID == _id) return slot->isEmpty ? slot : nullptr;
    }
    return nullptr;
}

// Here the last match decides. If two slots share number 3, the first full and the second empty,
// this returns true while GetSpecificPosition(3) returns null. An unknown number also reads as not
// empty.
bool MergeGamePlay::isPositionEmpty(int _posID) {
    MergePositionController* found = nullptr;
    for (const Ref<MergePositionController>& entry : mergePosControllerList) {
        if (MergePositionController* slot = entry.if_alive(); slot && slot->ID == _posID)
            found = slot;
    }
    if (!found) {
        Log::Write(" Cant find PosID : " + std::to_string(_posID));
        return false;
    }
    return found->isEmpty;
}

TileData* MergeGamePlay::GetLockTiledata(TileType thisType) {
    return LastOfType(lockedTilesList, thisType);
}

// Plain and water types are answered from their own list; one missing there falls through to the
// element search. Other types use the element's level as the index into its land looks.
TileData* MergeGamePlay::GetUnlockedTile(TileType thisType) {
    if (IsPlainOrWater(thisType)) {
        if (TileData* data = LastOfType(unLockedTilesList, thisType)) return data;
    }
    Element* element = GetElementByTileType(thisType);
    if (!element) return nullptr;
    // The level comes from the store: a value the list does not reach shows nothing.
    const int level = GetElementLevel(thisType);
    const std::vector<Ref<TileData>>& looks = LandLooksOf(*element);
    // With three looks, levels 0 to 2 pass, while 3 and the locked level -1 are turned away. The
    // negative test must come before the cast to size_t below, which would turn -1 into a huge
    // index.
    if (level < 0 || level >= static_cast<int>(looks.size())) {
        Log::Write("No land visual for level " + std::to_string(level) + " of " +
                   TileTypeName(thisType));
        return nullptr;
    }
    return looks[static_cast<size_t>(level)].even_if_destroyed();
}

}  // namespace hex
