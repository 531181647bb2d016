#pragma once
// The name under the picture of the new element panel: whenever the panel
// shows, the label names the element that the level just unlocked.

#include <string>
#include <utility>
#include <vector>

#include "game/model/tile_type.h"
#include "platform/core/engine.h"
#include "platform/ui/widgets.h"

namespace hex {

class UIController;

class NewElementName : public Component {
public:
    NewElementName() = default;
    NewElementName(Ref<Text> label, Ref<UIController> ui,
                   std::vector<std::pair<TileType, std::string>> names)
        : label_(std::move(label)), ui_(std::move(ui)), names_(std::move(names)) {}

    void OnEnable() override;

private:
    Ref<Text> label_;
    Ref<UIController> ui_;
    std::vector<std::pair<TileType, std::string>> names_;  // land type, the card's title
};

}  // namespace hex
