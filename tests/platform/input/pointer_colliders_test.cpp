#include "platform/input/pointer_colliders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30;

class MouseRecorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    bool destroySelfOnDown = false;
    void OnMouseDown() override {
        Note("down");
        if (destroySelfOnDown) scene().Destroy(gameObject());
    }
    void OnMouseDrag() override { Note("drag"); }
    void OnMouseUp() override { Note("up"); }

private:
    void Note(const char* what) { log->push_back(gameObject().name + ":" + what); }
};

// A camera at the origin looking along +z, boxes in front of it: "front"
// straight ahead with "back" hidden behind it, "right" to the side, and "sky"
// a point with nothing under it.
class PointerCollidersTest : public ::testing::Test {
protected:
    PointerCollidersTest() {
        engine.Install<Physics>(engine);
        engine.Install<PointerColliders>(engine);
        GameObject& cam = engine.scene().CreateObject("camera");
        cam.tag = "MainCamera";
        camera = &cam.AddComponent<Camera>();
        for (const char* name : {"front", "back", "right"}) AddBox(name, PlaceOf(name));
    }

    GameObject& AddBox(const std::string& name, const glm::vec3& at) {
        GameObject& o = engine.scene().CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>();
        o.AddComponent<MouseRecorder>().log = &log;
        return o;
    }

    static glm::vec3 PlaceOf(const std::string& target) {
        if (target == "front") return {0, 0, 10};
        if (target == "back") return {0, 0, 20};
        if (target == "right") return {4, 0, 10};
        return {-4, 3, 10};
    }
    // Where a target shows on the screen (also once it has been destroyed).
    glm::vec2 PixelOf(const std::string& target) const {
        return glm::vec2(camera->WorldToScreenPoint(PlaceOf(target)));
    }

    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    Engine engine;
    Input& input = engine.Install<Input>(engine);
    Camera* camera = nullptr;
    std::vector<std::string> log;
};

// One frame of a case: what is reported before it, then what the frame delivers.
struct FrameStep {
    std::string press;    // target pressed before the frame, if any
    std::string move;     // target the pointer moves to, if any
    std::string release;  // target released over, if any
    std::string destroy;  // object destroyed before the frame, if any
    std::vector<std::string> expected;
};

struct RouteCase {
    const char* name;
    std::vector<FrameStep> frames;
};

class PointerRouteCases : public PointerCollidersTest,
                          public ::testing::WithParamInterface<RouteCase> {};

TEST_P(PointerRouteCases, DeliversToThePressedObjectOnly) {
    int frame = 0;
    for (const FrameStep& step : GetParam().frames) {
        ++frame;
        if (!step.destroy.empty()) engine.scene().Destroy(engine.scene().Find(step.destroy));
        if (!step.press.empty()) input.FeedPointerDown(PixelOf(step.press));
        if (!step.move.empty()) input.FeedPointerMove(PixelOf(step.move));
        if (!step.release.empty()) input.FeedPointerUp(PixelOf(step.release));
        engine.Step(kFrame);
        EXPECT_EQ(Take(), step.expected) << "frame " << frame;
    }
}

using Notes = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Routing, PointerRouteCases,
    ::testing::Values(
        RouteCase{"PressDragRelease",
                  {{"front", "", "", "", Notes{"front:down"}},
                   {"", "", "", "", Notes{"front:drag"}},
                   {"", "", "front", "", Notes{"front:up"}},
                   {"", "", "", "", Notes{}}}},
        RouteCase{"ReleaseAwayFromThePressedObject",
                  {{"front", "", "", "", Notes{"front:down"}},
                   {"", "right", "", "", Notes{"front:drag"}},
                   {"", "sky", "", "", Notes{"front:drag"}},
                   {"", "", "right", "", Notes{"front:up"}}}},
        // A tap between two frames still presses in one frame and releases in the next.
        RouteCase{
            "TapBetweenFrames",
            {{"right", "", "right", "", Notes{"right:down"}}, {"", "", "", "", Notes{"right:up"}}}},
        RouteCase{"PressOnNothingThenRelease",
                  {{"sky", "", "", "", Notes{}},
                   {"", "front", "", "", Notes{}},
                   {"", "", "front", "", Notes{}}}},
        RouteCase{"PressedObjectDestroyedMeanwhile",
                  {{"front", "", "", "", Notes{"front:down"}},
                   {"", "", "", "front", Notes{}},
                   {"", "", "back", "", Notes{}},
                   {"back", "", "", "", Notes{"back:down"}}}}),
    [](const ::testing::TestParamInfo<RouteCase>& param) { return std::string(param.param.name); });

TEST_F(PointerCollidersTest, EveryEnabledComponentOfTheObjectIsCalled) {
    GameObject& front = *engine.scene().Find("front");
    front.AddComponent<MouseRecorder>().log = &log;
    front.AddComponent<MouseRecorder>().SetEnabled(false);
    input.FeedPointerDown(PixelOf("front"));
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Notes{"front:down", "front:down"}));
}

// A callback that destroys its own object stops the calls to that object.
TEST_F(PointerCollidersTest, ObjectDestroyedByItsOwnPressGetsNoMoreCalls) {
    GameObject& front = *engine.scene().Find("front");
    front.GetComponent<MouseRecorder>()->destroySelfOnDown = true;
    front.AddComponent<MouseRecorder>().log = &log;
    input.FeedPointerDown(PixelOf("front"));
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Notes{"front:down"}));
    input.FeedPointerUp(PixelOf("front"));
    engine.Step(kFrame);
    EXPECT_EQ(Take(), Notes{});
}

TEST_F(PointerCollidersTest, MaskedLayersAreSeenThrough) {
    engine.scene().Find("front")->layer = 5;
    engine.Get<PointerColliders>().layerMask = ~(1u << 5);
    input.FeedPointerDown(PixelOf("front"));
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Notes{"back:down"}));
    EXPECT_EQ(engine.Get<PointerColliders>().pressed(), engine.scene().Find("back"));
}

}  // namespace
}  // namespace hex
