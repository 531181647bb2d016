/*
 * Switches camera control on at a press and off at the release, using the authored camera if set,
 * otherwise the global instance, and doing nothing without one.
 */
#include "game/merge/merge_game_bg.h"

#include "game/camera/camera_manager.h"

namespace hex {
namespace {

CameraManager* CameraFor(const Ref<CameraManager>& authored) {
    return authored ? authored.even_if_destroyed() : CameraManager::instance.get();
}

}  // namespace

void MergeGameBG::MouseDownFunc() {
    if (CameraManager* camera = CameraFor(_cameraManager)) camera->ToggleControlCam(true, true);
}

void MergeGameBG::MouseUpFunc() {
    if (CameraManager* camera = CameraFor(_cameraManager)) camera->ToggleControlCam(false, true);
}

}  // namespace hex
