#pragma once
// Authoring tool: lays out a staggered grid of hexagon objects under its own
// object and dresses every hexagon with the land visual of its type.

#include <vector>

#include "game/model/instance_slot.h"
#include "platform/core/engine.h"

namespace hex {

class GridGenerator : public Component {
public:
    static inline InstanceSlot<GridGenerator> instance;  // latest wins, set on creation

    Ref<GameObject> hexPrefab;      // the template of one hexagon
    Ref<GameObject> startingPoint;  // the grid's origin; empty: the generator's own position
    int rows = 0;                   // rows along z
    int columns = 0;                // hexagons per row along x
    float hexSizeX = 0.0f;          // column spacing along x
    float hexSizeZ = 0.0f;          // row spacing along z
    float minY = 0.0f;              // lowest random height, included
    float maxY = 0.0f;              // highest random height, included
    std::vector<Ref<GameObject>> unlocked_Tiles;  // land visual templates (with a TileData) by type
    std::vector<Ref<GameObject>> locked_Tiles;    // the locked looks, by type
    bool unlockedtype = true;                     // which visual set Calculate uses

    // Takes the instance slot.
    void Awake() override;
    // Generates the grid.
    void Start() override;

    // Spawns rows x columns copies of hexPrefab, odd rows shifted by half a
    // column, each at its own random height, each with a TileInformation.
    void GenerateGrid();
    // Gives every hexagon in this object's tree the visual of its type from the
    // set that unlockedtype selects.
    void Calculate();
    // Flips unlockedtype, then calculates.
    void Switch();
};

}  // namespace hex
