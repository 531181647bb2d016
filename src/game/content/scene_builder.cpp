/*
 * Assembles the game scene in one fixed pass over a shared SceneContext. Controllers come first,
 * so the context already points at them when the world, UI and board parts run. The element list
 * is filled before those parts too, and the links between the merge, UI and camera controllers are
 * set at the end.
 */
#include "game/content/scene_builder.h"

#include "game/camera/camera_manager.h"
#include "game/content/scene_context.h"
#include "game/level/level_generator.h"
#include "game/merge/merge_game_play.h"
#include "game/model/tile_type.h"
#include "game/services/analytics.h"
#include "game/services/game_manager.h"
#include "game/services/global_variables.h"
#include "game/services/sound_manager.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/ui_controller.h"

namespace hex::content {

void BuildGameScene(Scene& scene, const GameData& data) {
    // Filled by position: the two references must be bound here, and the eight empty refs follow
    // in SceneContext's field order. A new field there needs its place here.
    SceneContext context{scene, data, {}, {}, {}, {}, {}, {}, {}, {}};

    // Controllers first: each registers its slot as it is created.
    context.game = &scene.CreateObject("GameManager").AddComponent<GameManager>();
    context.game->vibrationDelay = data.tuning.vibrationDelay;
    context.sound = &scene.CreateObject("SoundManager").AddComponent<SoundManager>();
    context.camera = &scene.CreateObject("CameraManager").AddComponent<CameraManager>();
    context.merge = &scene.CreateObject("MergeGamePlay").AddComponent<MergeGamePlay>();
    context.ui = &scene.CreateObject("UIController").AddComponent<UIController>();
    context.levels = &scene.CreateObject("LevelGenerator").AddComponent<LevelGenerator>();
    scene.CreateObject("TutorialManager").AddComponent<TutorialManager>();
    // The survivors: the copies a reload brings remove themselves.
    scene.CreateObject("Analytics").AddComponent<Analytics>();
    scene.CreateObject("GlobalVariables").AddComponent<GlobalVariables>();

    // The elements, in authored order; their IDs are their positions.
    for (const ElementDef& def : data.elements) {
        Element element;
        element.ID = def.id;
        element.tileType = def.tileType;
        element.DetectorSize = def.detectorSize;
        context.merge->allElementList.push_back(std::move(element));
    }

    // BuildUi makes the canvases the context carries, so it has to come before BuildBoard.
    BuildWorld(context);
    BuildUi(context);
    BuildBoard(context);

    // Merge points to camera and UI, and both point back, so these links wait until all three
    // exist.
    context.merge->_cameraManager = context.camera;
    context.merge->_uiController = context.ui;
    context.ui->_mergeGamePlay = context.merge;
    context.camera->_mergeGamePlay = context.merge;
}

}  // namespace hex::content
