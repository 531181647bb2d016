#pragma once
// The level object: one copy per load. Its template holds the whole map of its
// state (areas, and in each area its hexagons); the level number selects the
// current area.

#include <glm/glm.hpp>
#include <vector>

#include "game/model/instance_slot.h"
#include "platform/core/engine.h"

namespace hex {

class MergeGamePlay;
class TileInformation;

class LevelInfo : public Component {
public:
    static inline InstanceSlot<LevelInfo> instance;  // latest wins, set when the copy is created

    int elmentsInLevel = 1;  // final items the level asks for
    int cardsPerStar = 10;   // money per star of this level
    // The elements this level plays, by ID and in order, where unlocked; empty:
    // the unlocked elements in element order.
    std::vector<int> levelElementIDs;
    std::vector<Ref<GameObject>> areaList;           // the areas in order; children are hexagons
    std::vector<Ref<TileInformation>> landsInStage;  // the hexagons of the current area
    glm::vec3 cameraPos{0.0f};                       // the camera position for this level's area
    float camFOV = 60.0f;
    glm::vec3 previousAreaCam{0.0f};  // the previous level's camera position
    // Where panning may take the play view's anchor over this level's own map
    // (x, z); the camera keeps its own bounds when there are none.
    bool hasPanBounds = false;
    glm::vec2 panMin{0.0f}, panMax{0.0f};
    int levelCurrent = 0;  // the saved level, read at the first frame
    Ref<MergeGamePlay> _mergeGamePlay;
    // The map's hexagon circumradius: the colliders of the current area's
    // hexagons are fitted to it (the hexagon objects themselves are unscaled).
    float hexRadius = 0.5f;

    // Takes the instance slot.
    void Awake() override;
    // Rebuilds the land whenever the player leaves the card panel.
    void OnEnable() override;
    void OnDisable() override;
    // Hands the view to the camera, loads the land and sets up the merge game.
    void Start() override;

    // (Re)builds every hexagon's visual and collects the current area's hexagons.
    void LoadCurrentLand();

    // The generator's choice of level when the saved level names none of the
    // state's levels (past the end, or negative): levelCurrent takes it at the
    // first frame instead of the saved level, so the loaded area and the level
    // agree. Negative: read the saved level.
    void AssignLevel(int level) { assignedLevel_ = level; }
    // The index in areaList of the area played: levelCurrent, or the last area
    // when the level has none of its own.
    int CurrentAreaIndex() const;

private:
    int assignedLevel_ = -1;
};

}  // namespace hex
