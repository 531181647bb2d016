#include "game/model/tile_information.h"

#include "platform/physics/collider.h"

namespace hex {

void TileInformation::Start() {
    isLandChanged = false;
    isChangedByNeighbor = false;
}

void TileInformation::AddMeshCollider() {
    // A second call keeps the parts already there, so a hexagon never carries
    // two prisms that would report every detector twice.
    GameObject& hexagon = gameObject();
    if (!_rb) _rb = Ref<Rigidbody>(hexagon.AddComponent<Rigidbody>());
    _rb->isKinematic = true;
    if (!_meshCollider) {
        // The prism's default size is the hexagon mesh's; the object's scale fits it to the map.
        _meshCollider = Ref<HexPrismCollider>(hexagon.AddComponent<HexPrismCollider>());
    }
    _meshCollider->isTrigger = true;
}

}  // namespace hex
