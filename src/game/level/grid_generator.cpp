#include "game/level/grid_generator.h"

#include "game/model/hex_coord.h"
#include "game/model/tile_information.h"
#include "platform/core/log.h"

namespace hex {

void GridGenerator::Awake() {
    instance.TakeLatest(*this);
}

void GridGenerator::Start() {
    GenerateGrid();
}

void GridGenerator::GenerateGrid() {
    if (rows <= 0 || columns <= 0) return;
    if (!hexPrefab) {
        Log::Write("GridGenerator: no hexPrefab, no grid generated");
        return;
    }
    Random& random = engine().random();
    const glm::vec3 origin =
        startingPoint ? startingPoint->transform().position() : transform().position();
    const GameObject& prefab = *hexPrefab;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const HexCoord cell{column, row};
            // One draw per hexagon, in spawn order, so a seed repeats the whole grid.
            const glm::vec3 position{cell.CenterX(origin.x, hexSizeX), random.Range(minY, maxY),
                                     cell.CenterZ(origin.z, hexSizeZ)};
            GameObject& hexagon = scene().Instantiate(
                prefab, position, prefab.transform().localRotation(), &transform());
            // A prefab that already carries one keeps it, so Calculate dresses it once.
            if (!hexagon.GetComponent<TileInformation>()) hexagon.AddComponent<TileInformation>();
        }
    }
}

void GridGenerator::Calculate() {
    // Dressing replaces children; the list is taken first so new visuals are not
    // dressed in turn, and a hexagon removed along the way is skipped.
    const std::vector<TileInformation*> tiles =
        gameObject().GetComponentsInChildren<TileInformation>(true);
    std::vector<Ref<TileInformation>> refs(tiles.begin(), tiles.end());
    for (const Ref<TileInformation>& tile : refs) {
        if (tile) tile->GenerateTile(unlockedtype);
    }
}

void GridGenerator::Switch() {
    unlockedtype = !unlockedtype;
    Calculate();
}

}  // namespace hex
