// The camera's two views, the animated moves between them, and one-finger
// panning of the play view within bounds.

#include "game/camera/camera_manager.h"

#include <algorithm>
#include <cmath>

#include "game/merge/merge_game_play.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"

namespace hex {
namespace {

// Both animated moves take this long, in scaled game time.
constexpr float kMoveSeconds = 0.8f;

}  // namespace

void CameraManager::Awake() {
    instance.TakeLatest(*this);
    if (Input* input = engine().Find<Input>()) input->multiTouchEnabled = false;
}

void CameraManager::Start() {
    _backGroundCliked = false;
    MovingToMainMenuCam(false);
}

void CameraManager::SetCamera(const glm::vec3& currentAreaCamPos, const glm::vec3& prvAreaCamPos,
                              float fov) {
    // Stops panning for the change of level without touching the record of the background press.
    // The values stored below take effect at the next MovingToNormalPlayCam, so this call has to
    // come first.
    ToggleControlCam(false, false);
    currentCamAreaPos = currentAreaCamPos;
    prvCamAreaPos = prvAreaCamPos;
    // Raised to the least first, then lowered to the most: with crossed bounds the most wins.
    currentFOV = std::min(std::max(fov, minFOV), maxFOV);
}

void CameraManager::ToggleControlCam(bool enable, bool isFromBG) {
    if (!camInPos_) return;
    // Off before the check, so a request to enable that is turned down also ends any panning that
    // was on. Without a merge game it stays off.
    _canMoveCam = false;
    MergeGamePlay* game =
        _mergeGamePlay.if_alive() ? _mergeGamePlay.if_alive() : MergeGamePlay::instance.get();
    if (game && (game->IsMergeTutorialDone() || game->isDropFinalItemTutorialDone)) {
        _canMoveCam = enable;
    }
    // Only calls from the background change this flag; the other callers switch panning without
    // claiming a press on the map.
    if (isFromBG) _backGroundCliked = enable;
}

void CameraManager::Update() {
    MergeGamePlay* game =
        _mergeGamePlay.if_alive() ? _mergeGamePlay.if_alive() : MergeGamePlay::instance.get();
    // An item under the finger owns the gesture, so the pointer is not even tracked for panning.
    if (game && game->playerDragingItem) return;
    const Input* input = engine().Find<Input>();
    if (!input) return;

    const glm::vec2 pointer = input->pointerPosition();
    if (input->GetPointerDown()) {
        // Starting from the press point keeps the first step from being measured against where an
        // earlier drag ended.
        _initialPosition = pointer;
        _mousDown = true;
    }
    if (input->GetPointerUp()) _mousDown = false;
    if (!(_backGroundCliked && _mousDown && _canMoveCam)) return;

    // Measured from frame to frame, so the movement never accumulates.
    _direction = pointer - _initialPosition;
    _initialPosition = pointer;
    const float threshold = static_cast<float>(minDirectionToStartMoveCam);
    // Either axis is enough, and the comparison is strict: with a threshold of 5 a step of 5
    // pixels does nothing and one of 6 pans. As the reference point has already moved on, slow
    // steps below the threshold do not add up.
    if (!(std::abs(_direction.x) > threshold || std::abs(_direction.y) > threshold)) return;

    const float length = glm::length(_direction);
    // Only the direction is kept; the length check avoids dividing by zero.
    _direction = length > 0.00001f ? _direction / length : glm::vec2(0.0f);

    if (!currenCamParent) return;
    Transform& anchor = currenCamParent->transform();
    // Against the drag, at a constant speed however fast the finger moves.
    const float step = controlSpeed * engine().time().deltaTime;
    // Screen x moves the anchor along world x and screen y along world z, while its height stays.
    // At speed 1 and a frame of 0.02 s, a drag to the right shifts x by -0.02.
    glm::vec3 position = anchor.position();
    position.x -= _direction.x * step;
    position.z -= _direction.y * step;
    // Crossed bounds (min above max) hold the anchor at the max instead of
    // handing std::clamp a reversed range.
    position.x = std::clamp(position.x, std::min(min_X, max_X), max_X);
    position.z = std::clamp(position.z, std::min(min_Z, max_Z), max_Z);
    anchor.SetPosition(position);
}

void CameraManager::MovingToNormalPlayCam(bool withAnim) {
    // The anchor is placed before the camera is sent to it, since both ways below aim at the
    // anchor's own origin. This also undoes earlier panning.
    if (normalPlayCamTransform) normalPlayCamTransform->transform().SetPosition(currentCamAreaPos);
    if (withAnim) {
        StartCoroutine(MovingToNormalPlayCamCor());
    } else if (Camera* camera = mainCam.if_alive(); camera && normalPlayCamTransform) {
        camera->fieldOfView = currentFOV;
        Transform& t = camera->transform();
        t.SetParent(&normalPlayCamTransform->transform(), true);
        t.SetLocalPosition(glm::vec3(0.0f));
        t.SetLocalEulerAngles(glm::vec3(0.0f));
    }
    // Switched at once, even while the animated move is still running.
    currenCamParent = normalPlayCamTransform;
}

Sequence CameraManager::MovingToNormalPlayCamCor() {
    co_await WaitSeconds(0.0);
    // Looked up after the wait, because the camera or the anchor may have gone in the meantime.
    Camera* camera = mainCam.if_alive();
    if (!camera || !normalPlayCamTransform) co_return;
    GameObject& cameraObject = camera->gameObject();
    Tweens& tweens = engine().Get<Tweens>();
    // The tween outlives this coroutine, so its callback holds a checked reference instead of a
    // bare pointer.
    const Ref<Camera> cam(camera);
    tweens
        .Value<float>(camera->fieldOfView, currentFOV, kMoveSeconds,
                      [cam](float fov) {
                          if (cam) cam->fieldOfView = fov;
                      })
        .SetTarget(cameraObject);
    // Parented first, so that tweening the local position and rotation to zero ends exactly on the
    // anchor.
    cameraObject.transform().SetParent(&normalPlayCamTransform->transform(), true);
    tweens.LocalMove(cameraObject, glm::vec3(0.0f), kMoveSeconds).SetEase(Ease::Linear);
    const Ref<CameraManager> self(this);
    tweens.LocalRotate(cameraObject, glm::vec3(0.0f), kMoveSeconds)
        .SetEase(Ease::Linear)
        .OnComplete([self] {
            // The manager may be destroyed before the tween ends.
            if (!self) return;
            // Must be set before the call below, which does nothing until the camera has arrived.
            // Position, rotation and field of view share one duration, so the end of the rotation
            // stands for the end of the whole move.
            self->camInPos_ = true;
            self->ToggleControlCam(true, false);
        });
}

void CameraManager::MovingToMainMenuCam(bool withAnim) {
    Camera* camera = mainCam.if_alive();
    if (withAnim) {
        StartCoroutine(MovingToMainMenuCamCor());
    } else if (camera && mainMenuCamTransform) {
        Transform& t = camera->transform();
        t.SetParent(&mainMenuCamTransform->transform(), true);
        t.SetLocalPosition(glm::vec3(0.0f));
        t.SetLocalEulerAngles(glm::vec3(0.0f));
    }
    // The field of view jumps to the menu's value even when the move is animated; only the move to
    // the play view tweens it.
    if (camera) camera->fieldOfView = mainMenu_fov;
    currenCamParent = mainMenuCamTransform;
}

// Moves position and rotation only and has no completion step, so the panning flags stay as they
// are.
Sequence CameraManager::MovingToMainMenuCamCor() {
    co_await WaitSeconds(0.0);
    Camera* camera = mainCam.if_alive();
    if (!camera || !mainMenuCamTransform) co_return;
    GameObject& cameraObject = camera->gameObject();
    Tweens& tweens = engine().Get<Tweens>();
    cameraObject.transform().SetParent(&mainMenuCamTransform->transform(), true);
    tweens.LocalMove(cameraObject, glm::vec3(0.0f), kMoveSeconds).SetEase(Ease::Linear);
    tweens.LocalRotate(cameraObject, glm::vec3(0.0f), kMoveSeconds).SetEase(Ease::Linear);
}

}  // namespace hex
