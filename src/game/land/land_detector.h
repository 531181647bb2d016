#pragma once
// The land detector: a trigger volume that offers every hexagon it touches to
// the merge controller, as a preview (created at full size while a final item
// hovers) or as a spread (grown after a confirm).

#include "platform/core/engine.h"

namespace hex {

// The layer of the final items and the land detectors. The land ray cast of a
// dragged last item leaves it out (ItemController.ignoreMe), so that neither
// hides the hexagon beneath them from the ray.
inline constexpr int kLandProbeLayer = 2;

class LandDetector : public Component {
public:
    bool isItemConfirmed = false;  // false: preview detector; true: spread detector

    void OnTriggerEnter(Collider& other) override;
};

// Marks the final item and gives access to its collider; no behaviour of its own.
class FinalItemController : public Component {
public:
    void Start() override {}
    void OnTriggerEnter(Collider&) override {}
    void OnTriggerExit(Collider&) override {}
};

// The land choice panel's two buttons.
class ChangeLandChoice : public Component {
public:
    void OnClickConfirmChangeLand();
    void OnClickRejectChangeLand();
};

// A people figure that pops in when its visual is created.
class PeopleController : public Component {
public:
    void Start() override;
    void ShowPeopleNow();

private:
    glm::vec3 initialScale_{0.0f};
};

}  // namespace hex
