// Filling the merge board: which element a new base item belongs to, how many
// base items each entry of the level may spawn, and the creation of an item in
// a slot.

#include <algorithm>
#include <string>

#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"

namespace hex {
namespace {

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The slots of the tutorial layout, by board position.
bool IsTutorialSlot(size_t index) {
    return index == 1 || index == 2 || index == 4 || index == 5;
}

}  // namespace

Sequence MergeGamePlay::FillMergePositions() {
    const bool tutorialDone = IsMergeTutorialDone();
    if (tutorialDone || !tutorialFillPos) {
        // The tutorial board is laid out once: a merge during the layout starts
        // another fill, which must not lay it out again (a second base item and a
        // second retirement of the first entry would leave the level unwinnable).
        const bool layingOutTutorial = !tutorialDone;
        if (layingOutTutorial) tutorialFillPos = true;
        // The list of slots is authored and never changes during a level.
        const std::vector<Ref<MergePositionController>> slots = mergePosControllerList;
        for (size_t i = 0; i < slots.size(); ++i) {
            MergePositionController* slot = slots[i].if_alive();
            if (!slot || !slot->isEmpty) continue;
            if (tutorialDone) {
                StartCoroutine(CreatRandomItemCor(slots[i]));
            } else if (IsTutorialSlot(i)) {
                CreateNewItem(false, *slot, 0, 0, false, false);
            }
            co_await WaitSeconds(0.075);
        }
        if (layingOutTutorial) {
            // The tutorial's first entry counts as spawned out: its items are laid out.
            _indexElementIDToUseList.push_back(0);
            _indexElementIDToStopCheckList.push_back(0);
        }
    }
    co_await WaitSeconds(0.25);
    StartMergeTutorial();
}

Sequence MergeGamePlay::CreatRandomItemCor(Ref<MergePositionController> mergePosController) {
    std::vector<int>& ids = _currentElementIDList;
    std::vector<int>& use = _indexElementIDToUseList;
    std::vector<int>& stop = _indexElementIDToStopCheckList;
    Random& random = engine().random();
    int chosen = -1;
    while (true) {
        if (!stop.empty() && !use.empty() && Contains(stop, use.back())) use.clear();
        const int count = static_cast<int>(ids.size());
        for (int i = 0; i < count; ++i) {
            if (!Contains(stop, i) && !Contains(use, i)) use.push_back(i);
            if (use.size() >= 2) break;
        }
        if (use.empty()) co_await NextFrame();

        const int k = random.Range(0, static_cast<int>(use.size()) - 1);
        if (!use.empty() && !Contains(stop, use[static_cast<size_t>(k)])) {
            const int entry = use[static_cast<size_t>(k)];
            Element* element = GetElement(ids[static_cast<size_t>(entry)]);
            if (!element) {
                // Retired at once, so an entry that names no element cannot hold the spawner
                // forever.
                Log::Write("No element with ID " + std::to_string(ids[static_cast<size_t>(entry)]) +
                           " for entry " + std::to_string(entry) + " of the level");
                stop.push_back(entry);
            } else if (element->useThisLevel) {
                if (element->maxNumberOfItems <= 0) {
                    stop.push_back(entry);
                    ItemsOf(*element);
                    element->maxNumberOfItems = element->FullNumberOfItems();
                } else {
                    chosen = element->ID;
                }
            }
        }

        if (stop.size() >= ids.size()) co_return;

        co_await NextFrame();
        if (chosen >= 0) {
            // Fills run side by side; one of them may have filled this slot while
            // this one waited, and a slot never holds two items.
            MergePositionController* slot = mergePosController.if_alive();
            if (slot && slot->isEmpty) CreateNewItem(false, *slot, chosen, 0, false, false);
            co_return;
        }
    }
}

void MergeGamePlay::CreateNewItem(bool isFromMerge, MergePositionController& _position,
                                  int elementID, int itemID, bool /*_savePos*/,
                                  bool /*_withanim*/) {
    Element* element = GetElement(elementID);
    ItemController* prefab = GetItemController(itemID, elementID);
    if (!element || !prefab || !itemHolderTransform) {
        Log::Write("No item " + std::to_string(itemID) + " in the chain of element " +
                   std::to_string(elementID));
        return;
    }
    const int chainLength = static_cast<int>(ItemsOf(*element).size());
    Scene& world = scene();
    GameObject& copy = world.Instantiate(prefab->gameObject(), &itemHolderTransform->transform());
    ItemController* item = copy.GetComponent<ItemController>();
    if (!item) {
        world.Destroy(copy);
        return;
    }

    const bool isLast = itemID >= chainLength - 1;
    Transform& slotTransform = _position.transform();
    if (!isLast) {
        copy.transform().SetLocalPosition(slotTransform.localPosition());
        if (isFromMerge && mergePS.even_if_destroyed()) world.Instantiate(*mergePS, &slotTransform);
    } else {
        copy.transform().SetLocalPosition(slotTransform.localPosition() + offsetLastItemUI);
        item->SetShapeForLastItem(GetElementLevel(element->tileType));
        if (isFromMerge) {
            if (finalMergePS.even_if_destroyed()) world.Instantiate(*finalMergePS, &slotTransform);
            if (!isDropFinalItemTutorialDone) StartDropFinalItemTutorial(slotTransform);
        }
    }

    const glm::vec3 scale = copy.transform().localScale();
    copy.transform().SetLocalScale(glm::vec3(0.0f));
    engine().Get<Tweens>().Scale(copy, scale, 0.2f).SetEase(Ease::InBounce);

    if (isLast) item->isThisLastItem = true;
    item->initialLocalPos = copy.transform().localPosition();
    _position.SetCurrentItemController(item, elementID);
    _position.isEmpty = false;
    if (itemID == 0) element->maxNumberOfItems -= 1;
    _position.ToggleImagePos(isLast);
}

}  // namespace hex
