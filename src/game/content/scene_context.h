#pragma once
// What the parts of the scene builder share while the game scene is built:
// the data, the controllers (created first, so every part can wire to them),
// and the canvases.

#include "game/content/game_data.h"
#include "platform/core/engine.h"

namespace hex {
class CameraManager;
class GameManager;
class LevelGenerator;
class MergeGamePlay;
class SoundManager;
class UIController;
}  // namespace hex

namespace hex::content {

struct SceneContext {
    Scene& scene;
    const GameData& data;

    // The controllers, each on its own object named after its class.
    Ref<MergeGamePlay> merge;
    Ref<UIController> ui;
    Ref<CameraManager> camera;
    Ref<LevelGenerator> levels;
    Ref<GameManager> game;
    Ref<SoundManager> sound;

    // The camera-space canvas (board and panels) and the screen-space overlay
    // (tutorial hand, flying stars), made by the UI part.
    Ref<GameObject> canvas;
    Ref<GameObject> overlay;
};

// The parts, in the order the entry runs them:
// the camera rig, land visuals, props, final shapes, the land detector,
// effects, people, birds and sounds.
void BuildWorld(SceneContext& context);
// The canvases and every panel, the cards, the tutorial hand; wires the UI
// controller's fields.
void BuildUi(SceneContext& context);
// The map and its level templates, the merge board's slots and background, the
// item chains, the arrow; the merge controller's tuning values.
void BuildBoard(SceneContext& context);

}  // namespace hex::content
