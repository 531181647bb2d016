#pragma once
// One element card of the card panel: data only, authored in the scene.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/model/tile_type.h"
#include "platform/core/engine.h"

namespace hex {

class Button;
class Image;
class Text;

class UpgradeElementButton : public Component {
public:
    TileType tileType = TileType::NONE;                // the element this card upgrades
    int initialPrice = 0;                              // price of the upgrade from level 0
    Ref<Image> buttonBGImage;                          // the card's background
    Ref<GameObject> lockedImage;                       // shown while the element is locked
    std::vector<std::string> buttonImageSpritesList;   // backgrounds by element level
    Ref<Button> button;                                // a press opens the upgrade confirmation
    Ref<Text> levelTMPRO;                              // "LVL1", "Max" or " "
    std::vector<std::string> upgradeImageSpritesList;  // confirmation pictures by level
    std::string title;                                 // the element's title
    Ref<Text> numberOfCardsTxt;                        // the price; its parent is the price holder
    Ref<Image> priceBG;                                // the price holder's face
    Ref<GameObject> priceTooHighMark;                  // a cross shown while the coins fall short
    glm::vec4 affordableColor{1.0f};    // the price holder's face when the coins reach it
    glm::vec4 unaffordableColor{1.0f};  // and when they do not
    glm::vec4 affordableWords{1.0f};    // the price's colour when the coins reach it
    glm::vec4 unaffordableWords{1.0f};  // and when they do not
};

}  // namespace hex
