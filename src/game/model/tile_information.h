#pragma once
// One hexagon of the map. Its land visual (a TileData copy) is its first child.

#include "game/model/tile_type.h"
#include "platform/core/object.h"

namespace hex {

class HexPrismCollider;
class Rigidbody;

class TileInformation : public Component {
public:
    TileType type = TileType::NONE;    // authored kind; Water refuses final items
    int ID = 0;                        // 1-based number over the state's map, set at each load
    bool isLandChanged = false;        // a final item was confirmed here this level
    bool isChangedByNeighbor = false;  // claimed by a spread or the level-end fill

    // Clears both flags: a hexagon starts every level unclaimed.
    void Start() override;

    // Makes the hexagon a kinematic trigger prism that the land ray cast and the
    // land detectors meet. Called once per hexagon of the current area.
    void AddMeshCollider();

    // Authoring: replaces the visual with the first template of this type from the
    // grid generator's unlocked or locked list; a NONE hexagon is left alone.
    void GenerateTile(bool Unlocked);

    // The trigger prism added by AddMeshCollider, or empty.
    const Ref<HexPrismCollider>& meshCollider() const { return _meshCollider; }
    // The kinematic body added by AddMeshCollider, or empty.
    const Ref<Rigidbody>& rb() const { return _rb; }

private:
    Ref<HexPrismCollider> _meshCollider;
    Ref<Rigidbody> _rb;
};

}  // namespace hex
