// Land look templates (a hexagon prism with its props) and the final-item
// templates that hover over a hexagon while a last item is dragged.

#include <string>

#include "game/content/props.h"
#include "game/land/land_detector.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "platform/fx/outline.h"
#include "platform/physics/collider.h"

namespace hex::content::props {
namespace {

// The prism reaches this far below the hexagon's origin, so hexagons of
// different heights still look like solid ground.
constexpr float kPrismBottom = -0.55f;
// Prisms are a little narrower than the grid, which draws the seams between hexagons.
constexpr float kPrismFill = 0.96f;

constexpr unsigned kShirts[] = {0xE53935, 0x1E88E5, 0xFDD835, 0x8E24AA, 0xFB8C00};

// Where the people of a look stand.
constexpr glm::vec2 kPeopleSpots[] = {{-0.3f, 0.2f}, {0.25f, 0.3f}, {0.05f, -0.3f}, {0.4f, -0.1f}};

}  // namespace

TileData& LandLook(Scene& scene, const LookRecipe& recipe, float radius) {
    GameObject& root = scene.CreateTemplate(recipe.name);
    TileData& data = root.AddComponent<TileData>();
    data.type = recipe.type;
    root.AddComponent<Outline>();

    // Prop units are hexagon radii: the frame carries the map's scale.
    MeshPartList meshes;
    const Site site{scene, root.transform(), meshes,
                    Placement{{}, {1.0f, 0.0f, 0.0f, 0.0f}, radius}, recipe.tint};

    const float top = recipe.water ? kWaterTop : recipe.top;
    MeshPart& prism =
        Part(site, "ground", MeshKind::HexPrism, glm::vec3(0.0f, kPrismBottom, 0.0f),
             glm::vec3(2.0f * kPrismFill, top - kPrismBottom, 2.0f * kPrismFill), recipe.ground);
    if (recipe.water) prism.material = Material::Glossy;

    if (recipe.parts) PartsOn(site, *recipe.parts, top);
    for (int i = 0; i < recipe.people; ++i) {
        const glm::vec2 at = kPeopleSpots[i % std::size(kPeopleSpots)];
        Person(site, at, top, kShirts[i % std::size(kShirts)], recipe.peopleMotion);
    }
    DrawParts(root, std::move(meshes));
    return data;
}

TileInformation& FinalShape(Scene& scene, TileType type, int level, const PartList& parts,
                            unsigned ground, float radius, int layer) {
    GameObject& root =
        scene.CreateTemplate("FinalShape" + TileTypeName(type) + std::to_string(level));
    root.layer = layer;
    TileInformation& info = root.AddComponent<TileInformation>();
    info.type = type;
    root.AddComponent<FinalItemController>();
    BoxCollider& box = root.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = glm::vec3(0.0f, 0.45f * radius, 0.0f);
    box.size = glm::vec3(1.4f * radius, 0.9f * radius, 1.4f * radius);

    // The land it will make, a little smaller: a hexagon of ground with the
    // element's parts at the element's level.
    MeshPartList meshes;
    const Site site{scene, root.transform(), meshes,
                    Placement{{}, {1.0f, 0.0f, 0.0f, 0.0f}, 0.8f * radius}, Tint{}};
    constexpr float kPlate = 0.2f;
    Part(site, "plate", MeshKind::HexPrism, glm::vec3(0.0f),
         glm::vec3(2.0f * kPrismFill, kPlate, 2.0f * kPrismFill), ground);
    PartsOn(site, parts, kPlate);
    DrawParts(root, std::move(meshes));
    return info;
}

}  // namespace hex::content::props
