#pragma once
// Shows a smoothed frame rate, measured in scaled game time, in a text label.

#include "platform/core/engine.h"
#include "platform/ui/widgets.h"

namespace hex {

class ShowFPS : public Component {
public:
    Ref<Text> fpsText;  // where the frame rate is shown
    // Smoothed frame time in seconds; it starts at 0, so the first figures are high.
    float deltaTime = 0.0f;

    // Smooths the frame time by a factor of 0.1 and shows "FPS : " and the
    // ceiling of its inverse.
    void Update() override;
};

}  // namespace hex
