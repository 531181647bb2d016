#pragma once
// Places the menu view over the area of the level being loaded, so that the
// main menu shows the area that play will start on and the arrow above it.
// It lives on the menu anchor and acts once, in the first frame, after the
// level object has been spawned and before anything is drawn.

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace hex {

class MenuViewPlacer : public Component {
public:
    MenuViewPlacer() = default;
    // From a level's camera position (its play view) to the menu view.
    explicit MenuViewPlacer(const glm::vec3& fromPlayView) : fromPlayView_(fromPlayView) {}

    void Update() override;

private:
    glm::vec3 fromPlayView_{0.0f};
};

}  // namespace hex
