// TileInformation's authoring operation lives with the map tools that call it.

#include "game/level/grid_generator.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "platform/core/log.h"
#include "platform/scene3d/mesh_renderer.h"

namespace hex {

void TileInformation::GenerateTile(bool Unlocked) {
    // A hexagon of type NONE keeps its children and its own renderer as they are.
    if (type == TileType::NONE) return;
    GridGenerator* generator = GridGenerator::instance.get();
    if (!generator) {
        Log::Write("GenerateTile: no GridGenerator in the scene");
        return;
    }
    const std::vector<Ref<GameObject>>& list =
        Unlocked ? generator->unlocked_Tiles : generator->locked_Tiles;
    Transform& hexagon = transform();
    // Child 0 is taken to be the visual of an earlier run, so dressing again, as Switch does,
    // replaces it instead of stacking a second one.
    if (hexagon.childCount() > 0) scene().Destroy(hexagon.GetChild(0)->gameObject());
    // The visual draws the hexagon from now on.
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
    for (const Ref<GameObject>& visual : list) {
        if (!visual) continue;
        const TileData* data = visual->GetComponent<TileData>();
        // The first template of the matching type wins, so the order of the list matters when a
        // type occurs twice.
        if (!data || data->type != type) continue;
        GameObject& copy = scene().Instantiate(*visual, &hexagon);
        // The template's own placement is overridden, so the copy sits exactly on the hexagon and
        // follows its height.
        copy.transform().SetLocalPosition(glm::vec3(0.0f));
        copy.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        copy.transform().SetLocalScale(glm::vec3(1.0f));
        return;
    }
}

}  // namespace hex
