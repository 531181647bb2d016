#pragma once
// An engine with pointer input, UI event routing and one overlay canvas, and
// helpers to build elements and play pointer gestures frame by frame.

#include <glm/glm.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/widgets.h"

namespace hex::testing_ui {

constexpr double kFrame = 1.0 / 30;

struct UiWorld {
    Engine engine;
    Input& input = engine.Install<Input>(engine);
    UiEvents& events = engine.Install<UiEvents>(engine);
    Canvas& canvas = CreateCanvas(engine.scene(), "Canvas");

    // An element centred at a canvas point (reference units from the bottom left).
    RectTransform& Element(const std::string& name, glm::vec2 centre, glm::vec2 size,
                           Transform* parent = nullptr) {
        Transform* under = parent ? parent : &canvas.transform();
        GameObject& object = CreateUiObject(engine.scene(), name, under);
        RectTransform& rt = *object.GetComponent<RectTransform>();
        rt.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(centre);
        return rt;
    }
    // An element with an image.
    Image& ImageAt(const std::string& name, glm::vec2 centre, glm::vec2 size,
                   Transform* parent = nullptr) {
        return Element(name, centre, size, parent).gameObject().AddComponent<Image>();
    }

    void Down(glm::vec2 at) {
        input.FeedPointerDown(at);
        engine.Step(kFrame);
    }
    void Move(glm::vec2 at) {
        input.FeedPointerMove(at);
        engine.Step(kFrame);
    }
    void Up(glm::vec2 at) {
        input.FeedPointerUp(at);
        engine.Step(kFrame);
    }
    void Hold(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }
};

// Counts the pointer calls an object's handlers receive.
struct Counts {
    int down = 0;
    int drag = 0;
    int up = 0;
    int click = 0;
};

inline void Count(GameObject& object, Counts& counts) {
    PointerHandlers* handlers = object.GetComponent<PointerHandlers>();
    if (!handlers) handlers = &object.AddComponent<PointerHandlers>();
    handlers->onPointerDown.Add([&counts] { ++counts.down; });
    handlers->onDrag.Add([&counts] { ++counts.drag; });
    handlers->onPointerUp.Add([&counts] { ++counts.up; });
}

}  // namespace hex::testing_ui
