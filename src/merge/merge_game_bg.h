#pragma once
// The merge board's background: a press on empty board space pans the camera.

#include "platform/core/engine.h"

namespace hex {

class CameraManager;

class MergeGameBG : public Component {
public:
    Ref<CameraManager> _cameraManager;

    void MouseDownFunc();
    void MouseUpFunc();
};

}  // namespace hex
