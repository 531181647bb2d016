#pragma once
// The parts of the user interface builder, one per group of panels. Each
// creates its panels under the camera-space canvas (or the overlay) and sets
// the controller fields that name them; objects carry their field's name.

#include "game/content/game_data.h"
#include "platform/core/engine.h"

namespace hex {
class MergeGamePlay;
class UIController;
}  // namespace hex

namespace hex::content {

// What every part of the interface builder works with.
struct UiParts {
    Scene& scene;
    const GameData& data;
    UIController& ui;
    MergeGamePlay& merge;
    Transform& canvas;   // camera-space canvas: board and panels
    Transform& overlay;  // screen-space overlay: the hand, flying stars
};

// The home page: the state's name, "Area N", the play button and the gear.
void BuildMainPanel(UiParts& parts);
// The play screen (progress bar, stars, restart), the board's panel and the land choice.
void BuildPlayScreen(UiParts& parts);
// The card panel with one card per element and the upgrade confirmation panel.
void BuildCardPanel(UiParts& parts);
// The end-of-level panel with its unlock block, and the new element panel.
void BuildEndPanels(UiParts& parts);
// The shared menu layer: the coin counter and the tab bar.
void BuildCommonMenu(UiParts& parts);
// The settings panel with the sound, vibration and frame counter toggles,
// and the frame counter.
void BuildSettingsPanel(UiParts& parts);
// The overlay's tutorial hand and the templates of the flying icons.
void BuildOverlayAndTemplates(UiParts& parts);

}  // namespace hex::content
