#pragma once
// The outline highlight of an object: a coloured rim drawn around its meshes
// (and those of its children). It draws nothing itself; the renderer reads it.
// The game switches it on over the hexagons a land change would reach.

#include <glm/glm.hpp>

#include "platform/core/object.h"

namespace hex {

class Outline : public Component {
public:
    // Rim colour, linear RGBA (#FFF176, a light yellow, unless authored).
    glm::vec4 color = DefaultColor();
    // Rim thickness in pixels of the 1080 x 1920 reference canvas.
    float width = 6.0f;

    // Switches the highlight on or off.
    void SetOn(bool on) { on_ = on; }
    // Whether the highlight is switched on.
    bool isOn() const { return on_; }
    // Whether the renderer draws it now: on, and its object shown.
    bool drawn() const { return on_ && isActiveAndEnabled(); }

    // The outline on `object` itself, else the first one among its descendants
    // (depth first, hidden ones included); null when there is none.
    static Outline* FindOn(const GameObject& object);
    // Switches the outline found by FindOn; false when the object has none.
    static bool SetOnIn(const GameObject& object, bool on);
    // The default rim colour (#FFF176) as a linear colour.
    static glm::vec4 DefaultColor();

private:
    bool on_ = false;
};

}  // namespace hex
