#pragma once
// The single controller of a level's play: the merge board and its items, the
// final items that go on land, the land changes, the win, the guided
// tutorials, and the saved records of the map and the elements. Its
// operations are defined in several files, each named after what it does:
// merge/ (start-up, spawning, dragging and merging, saved records),
// land/ (final items, land changes, win and level end), tutorial/ (guides).

#include <functional>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "game/merge/tile_list.h"
#include "game/model/element.h"
#include "game/model/instance_slot.h"
#include "game/model/tile_type.h"
#include "platform/core/engine.h"

namespace hex {

class CameraManager;
class ItemController;
class MergePositionController;
class RectTransform;
class TileData;
class TileInformation;
class UIController;

class MergeGamePlay : public Component {
public:
    // The controller of the loaded scene (latest wins).
    static inline InstanceSlot<MergeGamePlay> instance;

    // Authored values and templates.
    float neighborChangeSpeed = 6.0f;  // growth of the spread detector, scale units per second
    glm::vec3 offsetFinalItemOverLand{0.0f};  // from a hexagon to its hovering final item
    Ref<GameObject> landDetectorPrefab;       // the land detector template
    int upgradeElementPriceRate = 50;         // price growth of card upgrades
    std::vector<Element> allElementList;      // every element
    std::vector<int> levelElementIDs;         // the level's own choice of elements (see LevelInfo)
    std::vector<Ref<MergePositionController>> mergePosControllerList;  // the slots in board order
    std::vector<Ref<ItemController>> allItemAvailableList;             // not read by the game
    Ref<GameObject> itemHolderTransform;           // parent of items resting in slots
    Ref<GameObject> selectedItemTransform;         // parent of the dragged item, drawn on top
    glm::vec3 offsetLastItemUI{0.0f};              // a last item's offset from its slot
    Ref<TileData> lockedAreaPrefab;                // a hexagon of a later area
    Ref<TileData> prvlockedAreaPrefab;             // a never-changed hexagon of an earlier area
    std::vector<Ref<TileData>> lockedTilesList;    // locked looks of the current area, by type
    std::vector<Ref<TileData>> unLockedTilesList;  // plain and water land, by type
    std::vector<Ref<TileData>> peopleHexaList;     // plain land with people on it
    Ref<CameraManager> _cameraManager;
    Ref<UIController> _uiController;
    Ref<GameObject> newElementPS;              // effect on a confirmed hexagon
    Ref<GameObject> dustFX;                    // effect on half of the confirmed hexagons
    Ref<GameObject> mergePS;                   // effect of a merge
    Ref<GameObject> finalMergePS;              // effect of a merge into a last item
    Ref<GameObject> ambientFXParent;           // where the ambient birds appear
    Ref<GameObject> birdsFX;                   // the ambient birds
    Ref<GameObject> arrowAboveAreaPrefab;      // the arrow over the current area
    Ref<RectTransform> tutorialHandTransform;  // the tutorial's pointing hand
    int mergeTutorialElementID = 1;            // element of the guided merges
    int numberOfItemInMergeTutorial = 3;       // guided merges still to show; counts down
    // Make an element's item chain, and its land looks and final shapes, when
    // they are first needed (set by the scene's builder; null: made already).
    std::function<void(MergeGamePlay&, Element&)> buildItems;
    std::function<void(Element&)> buildLandLooks;

    // Run-time state.
    bool isMergeGameOn = false;                       // play is running
    Ref<GameObject> _currentFinalObject;              // the final item hovering over land
    std::vector<int> _currentElementIDList;           // the level's element IDs, one per final item
    std::vector<int> _indexElementIDToStopCheckList;  // entries that have spawned out
    std::vector<int> _indexElementIDToUseList;        // entries base items are drawn from
    TileList _tilesList;  // the current area's hexagons (the level's list)
    int _numberOfElementToWin = 0;
    int _currenNumberOfElementToWin = 0;
    Ref<TileInformation> _currenTileInfoToChangeLand;  // target of the pending land change
    Ref<ItemController> _itemControllerToChangeLand;   // the last item released over it
    TileType _currentTileTypeToChangeLand = TileType::NONE;
    bool _canHoldNewItem = true;                                  // no item is held
    std::vector<Ref<TileInformation>> _currentNeighborsTileInfo;  // hexagons the preview lit
    float _currentDetectorLandSize = 0.0f;
    bool canDragItems = true;
    bool playerDragingItem = false;  // an item is being dragged now
    Ref<GameObject> _arrow;
    int mergeTutorialItemId = 0;                        // chain index of the guided merge's items
    bool isDropFinalItemTutorialDone = true;            // false while the drop guide is pending
    Ref<GameObject> currentConfirmedTileInfoTransform;  // the hexagon confirmed last
    bool tutorialFillPos = false;                       // the tutorial board has been laid out
    int moneyPerStarCurrentLevel = 0;

    MergeGamePlay() = default;
    MergeGamePlay(const MergeGamePlay& other) = default;

    // Takes the instance slot.
    void Awake() override;
    // Prepares the unlock display and the play-button guide.
    void Start() override;

    // Level set-up and play.
    void InitializeMergeGame(int elementsInLevel, std::vector<Ref<TileInformation>>& tileList,
                             int moneyPerStar);
    void StartMergeGame();
    Sequence FillMergePositions();
    Sequence CreatRandomItemCor(Ref<MergePositionController> mergePosController);
    void CreateNewItem(bool isFromMerge, MergePositionController& _position, int elementID,
                       int itemID, bool _savePos, bool _withanim);

    // Lookups.
    // An element's chain (the template whose ID is k is step k), its land looks
    // and its final shapes (one per element level), made on first need.
    const std::vector<Ref<ItemController>>& ItemsOf(Element& element);
    std::vector<Ref<TileData>>& LandLooksOf(Element& element);
    std::vector<Ref<TileInformation>>& FinalShapesOf(Element& element);
    ItemController* GetItemController(int itemID, int elementID);
    Element* GetElement(int id);
    Element* GetElementByTileType(TileType type);
    MergePositionController* GetEmptyPosition();
    MergePositionController* GetSpecificPosition(int _id);
    bool isPositionEmpty(int _posID);
    TileData* GetLockTiledata(TileType thisType);
    TileData* GetUnlockedTile(TileType thisType);

    // Dragging and merging.
    void MergeItem(ItemController& _movingItem, ItemController& _newItem);
    void ToggleSelectItem(bool select, ItemController& item);

    // Final items and the land choice.
    void CreateFinalItem(int elementID, TileInformation& tileInfo);
    void DestroyFinalItem(TileInformation* tileInfo, bool withAnim);
    void ChangeLand(TileInformation* thisTileInfo, ItemController& itemController);
    void ConfirmChangeLand();
    void RejectChangeLand();

    // Land changes and the spread.
    void ChangeNeighborNow(TileInformation& tileInfo, bool isItemConfirmed);
    void ChangeLandNow(TileType tileType, TileInformation& tileInfo, bool isHexaUnlocked,
                       bool withDelay, bool withAnim);

    // Win and level end.
    void CheckWinning();
    float GetPercentageOfWin();
    void FillAllLands();
    void ShowRandomPeopleEndGame();
    void SaveChangedTiles();
    void CreateAmbientFX();

    // Guided tutorials.
    void ToggleMergeTutorialHand(bool enable);
    void StartMergeTutorial();
    void StartDropFinalItemTutorial(Transform& hexaTransform);
    void StartCardPanelTutorial();
    void StartConfirmUpgradeTutorial();
    void StartEnterCardPanelTutorial();
    void ToggleArrowAboveArea(bool enable, const glm::vec3& pos);
    glm::vec3 CenterOfVectors(const std::vector<Ref<TileInformation>>& tiles);

    // Saved records (the keys are built from the saved state and the arguments).
    // The saved land type of a hexagon of the current state; NONE when never saved.
    TileType LoadLandType(int landID);
    // Saves the land type of a hexagon of the current state.
    void SaveLandType(int landID, TileType tileType);
    // An element's level: -1 locked, 0 to 2 unlocked; types 1 to 6 read as at least 0.
    // A stored level above 2 (a damaged save) reads as 2, with one log line per
    // element and load, so the element still has its looks and can be placed.
    int GetElementLevel(TileType tileType);
    static constexpr int kTopElementLevel = 2;
    // Raises an element's level by one, up to 2 (a locked element becomes 0).
    void SetElementLevel(TileType tileType);
    // Progress towards unlocking the next element, in percent.
    int GetUnlockElementPercentage();
    // Stores the unlock progress.
    void SetUnlockElementPercentage(int percentage);

    // Tutorial flags: each reads as done above 0.
    // The merge tutorial is finished.
    bool IsMergeTutorialDone();
    // Marks the merge tutorial finished.
    void SetMergeTutorialDone();
    // The card panel is to open at the next start.
    bool IsEnterToCardAtStart();
    // Stores whether the card panel opens at the next start (the value as given).
    void SetEnterToCardAtStart(int enterValue);
    // The player has opened the card panel once.
    bool IsEnterCardPanelTutorialDone();
    // Marks the card panel as opened once.
    void SetEnterCardPanelTutoriaDone();
    // The guided first upgrade is finished.
    bool IsCardTutorialDone();
    // Marks the guided first upgrade finished.
    void SetCardTutorialDone();

    // The level's hexagons (the level object's list once the level is set up).
    std::vector<Ref<TileInformation>>& tiles() { return *_tilesList; }

private:
    Sequence SaveLandsCor();
    void StartPlayButtonTutorial();

    std::vector<TileType>
        reportedElementLevels_;  // elements whose stored level was too high, told once
    // Looks on their way up in a lift-and-replace change, with the height each rose from.
    std::unordered_map<const GameObject*, float> liftedFrom_;
};

}  // namespace hex
