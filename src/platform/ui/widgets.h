#pragma once
// The user-interface widgets: images, text labels, buttons and pointer handler
// lists. Each sits on an object with a RectTransform under a canvas. Hidden
// (inactive) objects and disabled widgets are neither drawn nor hit.
//
// Colours are sRGB with straight alpha, each channel 0..1, as designers write
// them (#FFFFFF at 95 % is {1, 1, 1, 0.95}); the renderer blends them as such.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/fx/fresh_on_copy.h"

namespace hex {

// An sRGB colour such as 0xFF9800, with alpha, as a user-interface colour.
glm::vec4 UiColor(unsigned rgb, float alpha = 1.0f);

// An ordered list of handlers that an event calls. A handler bound to a
// component method runs only while that component exists, and copies of a
// template call the copy's own component when the target lay inside the
// template; plain functions are copied as they are.
class HandlerList {
public:
    // Adds a plain function.
    void Add(std::function<void()> fn);
    // Adds a method of a component.
    template <class T>
    void Add(T& target, void (T::*method)()) {
        Entry entry;
        entry.target = Ref<Component>(static_cast<Component*>(&target));
        entry.method = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        entries_.push_back(std::move(entry));
    }
    // Removes every handler.
    void Clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // Calls the handlers in the order they were added. Handlers added or removed
    // during the call take effect from the next call.
    void Invoke() const;

private:
    struct Entry {
        std::function<void()> fn;
        Ref<Component> target;
        std::function<void(Component&)> method;
    };
    std::vector<Entry> entries_;
};

// Something drawn in a rectangle: the base of images and texts.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};      // sRGB, straight alpha; tints the sprite
    bool raycastTarget = true;  // takes pointer presses (and blocks those below)

    // The colour to draw with: the colour, tinted by the state of a button on
    // the same object.
    glm::vec4 drawColor() const;
};

// How a disabled button greys what it shows: the colour turned to its own
// grey (the same lightness) and faded, so that the state reads by hue and by
// contrast alike.
glm::vec4 DisabledLook(glm::vec4 color);

// Which part of an image shows as its fill amount grows from 0 to 1.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// Where the fill starts. Horizontal: Right, else from the left. Vertical: Top,
// else from the bottom. Radial360: the direction from the centre where the
// sweep begins.
enum class FillOrigin { Bottom, Right, Top, Left };
// Simple stretches the sprite over the rectangle; Sliced keeps the sprite's
// borders at their size and stretches the middle (panels with round corners).
enum class ImageType { Simple, Sliced };

// A sprite (by name, from the sprite library) drawn in the rectangle.
class Image : public Graphic {
public:
    std::string sprite;  // empty: a plain rectangle of the colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::None;  // None: always whole
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool fillClockwise = true;    // the radial sweep's direction
    bool preserveAspect = false;  // fit the sprite's aspect inside the rectangle
    float borderScale = 1.0f;     // reference units per sprite pixel of sliced borders

    // The share shown, 0..1.
    float fillAmount() const { return fillAmount_; }
    // Clamps to 0..1; a value that is not a number counts as 0.
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

// Where text sits within its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A text label, drawn with DejaVu Sans by the renderer. Lines break at "\n".
// Labels do not take the pointer unless asked to: one usually sits on a button
// or a panel that does.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 40.0f;  // in reference units: the height of a line
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
};

// A press target: a press (pointer down and up on it) calls onClick while it is
// interactable. A disabled button still takes the press, so what lies below it
// gets nothing, but ignores it.
class Button : public Component {
public:
    bool interactable = true;
    HandlerList onClick;
    // Multipliers of the colour of the graphics on the button's own object.
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    // Disabled, the button and everything on it show grey and faded
    // (DisabledLook); off, only disabledTint applies to its own graphics.
    bool greyWhenDisabled = true;

    // Calls onClick if the button is interactable and active; false otherwise.
    bool Click();
    // The colour multiplier of its graphic for the current state.
    glm::vec4 tint() const;
    // Held down by the pointer now (set by the pointer routing).
    bool pressed() const { return *pressed_; }
    void SetPressed(bool pressed) { *pressed_ = pressed; }

    void OnDisable() override { *pressed_ = false; }

private:
    FreshOnCopy<bool> pressed_;
};

// Pointer handler lists of an element, as an event trigger: the pointer went
// down on it, was dragged after going down on it, went up after going down on it
// (wherever it is then). What merge-board items and the board background bind
// their handlers to.
class PointerHandlers : public Component {
public:
    HandlerList onPointerDown;
    HandlerList onDrag;
    HandlerList onPointerUp;
};

}  // namespace hex
