#pragma once
// The game's single perspective camera: the menu and play views, the animated
// moves between them, and one-finger panning of the play view within bounds.

#include <glm/glm.hpp>

#include "game/model/instance_slot.h"
#include "platform/core/engine.h"

namespace hex {

class Camera;
class MergeGamePlay;

class CameraManager : public Component {
public:
    static inline InstanceSlot<CameraManager> instance;  // latest wins

    Ref<Camera> mainCam;                   // the camera; it sits on the anchor of its view
    Ref<GameObject> mainMenuCamTransform;  // the menu anchor
    // The play anchor, placed at the level's camera position.
    Ref<GameObject> normalPlayCamTransform;
    Ref<GameObject> currenCamParent;        // the anchor that panning moves
    float controlSpeed = 1.0f;              // pan speed, world units per second
    int minDirectionToStartMoveCam = 0;     // least per-frame pointer movement that pans, pixels
    float min_X = 0.0f, max_X = 0.0f;       // bounds of the panned anchor's world x
    float min_Z = 0.0f, max_Z = 0.0f;       // bounds of the panned anchor's world z
    float mainMenu_fov = 50.0f;             // the menu view's field of view, degrees
    float minFOV = 60.0f, maxFOV = 100.0f;  // bounds of the level's field of view
    Ref<MergeGamePlay> _mergeGamePlay;      // the merge game, when the scene has one

    // Takes the slot and turns multi-touch off: one finger plays.
    void Awake() override;
    // Starts at the menu view.
    void Start() override;
    // Pans the play view with the finger while panning is on and no item is dragged.
    void Update() override;

    // Hands the level's view over; moves nothing by itself.
    void SetCamera(const glm::vec3& currentAreaCamPos, const glm::vec3& prvAreaCamPos, float fov);
    // Switches panning on or off (nothing before the first arrival in the play view).
    void ToggleControlCam(bool enable, bool isFromBG);
    // Goes to the level's play view, in 0.8 s or at once.
    void MovingToNormalPlayCam(bool withAnim);
    // Goes back to the menu view, in 0.8 s or at once.
    void MovingToMainMenuCam(bool withAnim);

    // Run-time state, readable by tests and the automation runner.
    // Panning is on (after the guided merges, in the play view).
    bool canMoveCam() const { return _canMoveCam; }
    // The camera has arrived in the play view once.
    bool camInPos() const { return camInPos_; }
    // The press that pans began on the map's background.
    bool backGroundClicked() const { return _backGroundCliked; }
    // The level's field of view, within minFOV and maxFOV.
    float currentFov() const { return currentFOV; }
    // The level's camera position, handed over by SetCamera.
    const glm::vec3& currentAreaPos() const { return currentCamAreaPos; }

private:
    Sequence MovingToNormalPlayCamCor();
    Sequence MovingToMainMenuCamCor();

    bool _canMoveCam = false;
    bool _mousDown = false;
    glm::vec2 _initialPosition{0.0f};
    glm::vec2 _direction{0.0f};
    float currentFOV = 0.0f;
    glm::vec3 prvCamAreaPos{0.0f};
    glm::vec3 currentCamAreaPos{0.0f};
    bool _backGroundCliked = false;
    bool camInPos_ = false;
};

}  // namespace hex
