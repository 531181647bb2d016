/*
 * Gives each land visual under the listed parents a hexagon object of its own when the component
 * starts. Start passes over empty entries and hands the other parents to WrapChildren, which first
 * collects the TileData of the direct children and then puts a new object between the parent and
 * each visual. A refused parent does not stop the ones after it.
 */
#include "game/level/generate_parent_for_hexa.h"

#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "platform/core/log.h"

namespace hex {

void GenerateParentForHexa::Start() {
    for (size_t i = 0; i < tileDataParentsList.size(); ++i) {
        const Ref<GameObject>& parent = tileDataParentsList[i];
        if (!parent) {
            Log::Write("GenerateParentForHexa: tileDataParentsList entry " + std::to_string(i) +
                       " is empty");
            continue;
        }
        WrapChildren(*parent);
    }
}

bool GenerateParentForHexa::WrapChildren(GameObject& parent) {
    Transform& parentTransform = parent.transform();
    // Every child is checked before any is moved, so a faulty parent is not left
    // half wrapped.
    std::vector<Ref<TileData>> collected;
    for (GameObject* child : parentTransform.children()) {
        TileData* data = child->GetComponent<TileData>();
        if (!data) {
            Log::Write("GenerateParentForHexa: " + child->name + " under " + parent.name +
                       " has no TileData; " + parent.name + " is not wrapped");
            return false;
        }
        collected.emplace_back(data);
    }
    // The loop runs over collected and not over children(), because creating hexagons and moving
    // visuals changes the parent's child list.
    for (const Ref<TileData>& data : collected) {
        Transform& visual = data->transform();
        GameObject& hexagon = scene().CreateObject("Hexagone", &parentTransform);
        hexagon.transform().SetLocalPosition(visual.localPosition());
        visual.SetParent(&hexagon.transform(), true);
        hexagon.AddComponent<TileInformation>().type = data->type;
    }
    return true;
}

}  // namespace hex
