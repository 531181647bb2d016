#pragma once
// Spins its object about its own axes, in scaled time.

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace hex {

class Rotator : public Component {
public:
    Rotator() = default;
    // The scene's values: degrees per second per unit of axis, and the axis weights.
    Rotator(float rotationSpeed, const glm::vec3& axies)
        : _rotationSpeed(rotationSpeed), _axies(axies) {}

    // Rotates by _axies * _rotationSpeed * the frame's scaled delta time, in degrees.
    void Update() override;

    // Degrees per second per unit of axis.
    float rotationSpeed() const { return _rotationSpeed; }
    // Weights of the turns about the object's own x, y and z axes.
    const glm::vec3& axies() const { return _axies; }

private:
    float _rotationSpeed = 0.0f;
    glm::vec3 _axies{0.0f};
};

}  // namespace hex
