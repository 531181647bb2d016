#pragma once
// The merge board's background: a press on empty board space pans the camera.

#include "platform/core/engine.h"

namespace hex {

class CameraManager;

class MergeGameBG : public Component {
public:
    Ref<CameraManager> _cameraManager;  // the camera to pan (the scene's, when empty)

    // Pointer down on the background: panning may start.
    void MouseDownFunc();
    // Pointer up: panning stops.
    void MouseUpFunc();
};

}  // namespace hex
