#pragma once
// The level object: one copy per load. Its template holds the whole map of its
// state (areas, and in each area its hexagons); the level number selects the
// current area.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/engine.h"

namespace hex {

class MergeGamePlay;
class TileInformation;

class LevelInfo : public Component {
public:
    static Ref<LevelInfo> instance;  // latest wins, set when the copy is created

    int elmentsInLevel = 1;                     // final items the level asks for
    int cardsPerStar = 10;                      // money per star of this level
    std::vector<Ref<GameObject>> areaList;      // the areas in order; children are hexagons
    std::vector<Ref<TileInformation>> landsInStage;  // the hexagons of the current area
    glm::vec3 cameraPos{0.0f};                  // the camera position for this level's area
    float camFOV = 60.0f;
    glm::vec3 previousAreaCam{0.0f};            // the previous level's camera position
    int levelCurrent = 0;                       // the saved level, read at the first frame
    Ref<MergeGamePlay> _mergeGamePlay;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // (Re)builds every hexagon's visual and collects the current area's hexagons.
    void LoadCurrentLand();
};

}  // namespace hex
