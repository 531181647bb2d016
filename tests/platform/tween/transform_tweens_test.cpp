/*
 * Starts tweens on the transforms of scene objects, steps a real Engine by fixed frames and reads
 * the transforms back. It covers world and local targets, rotation, lengths derived from a speed,
 * and the punch, which swings a scale out and back. Expected frame counts follow from duration
 * divided by frame length, so a tween is often checked one frame before its end and again at it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// The text names the table case or segment, as the failing line is the same for all of them.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance,
                const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class TransformTweensTest : public ::testing::Test {
protected:
    // Punch tests pass their own delta so that segment ends fall on whole frames.
    void Run(int frames, double delta = kFrame) {
        for (int i = 0; i < frames; ++i) engine.Step(delta);
    }
    // The engine has to be declared before the reference below, which is initialized by installing
    // Tweens into it.
    Engine engine;
    Tweens& tweens = engine.Install<Tweens>(engine);
};

TEST_F(TransformTweensTest, StartersDriveWorldOrLocalValuesOfTheirObject) {
    struct Case {
        const char* name;
        std::function<Tween(Tweens&, GameObject&)> start;
        glm::vec3 localPosition;
        glm::vec3 localScale;
    };
    // Every object sits under a parent at (1, 2, 3) scaled by 2, at local (1, 1, 1).
    const std::vector<Case> cases = {
        {"world move",
         [](Tweens& t, GameObject& o) {
             // The parent's offset and scale are undone to get the local value: ((5, 6, 7) - (1,
             // 2, 3)) / 2 = (2, 2, 2). For the height case below, (10 - 2) / 2 = 4, and x and z
             // stay at 1.
             return t.Move(o, {5, 6, 7}, 0.2f);
         },
         {2, 2, 2},
         {1, 1, 1}},
        {"world height",
         [](Tweens& t, GameObject& o) { return t.MoveY(o, 10.0f, 0.2f); },
         {1, 4, 1},
         {1, 1, 1}},
        {"local move",
         [](Tweens& t, GameObject& o) {
             // The local starters leave the parent out, so the target itself is the expected local
             // position.
             return t.LocalMove(o, {5, 6, 7}, 0.2f);
         },
         {5, 6, 7},
         {1, 1, 1}},
        {"local height",
         [](Tweens& t, GameObject& o) { return t.LocalMoveY(o, -3.0f, 0.2f); },
         {1, -3, 1},
         {1, 1, 1}},
        {"scale",
         [](Tweens& t, GameObject& o) {
             // Scale works on the local scale, so the parent's factor of 2 does not enter.
             return t.Scale(o, {1, 2, 3}, 0.2f);
         },
         {1, 1, 1},
         {1, 2, 3}},
        {"uniform scale",
         [](Tweens& t, GameObject& o) { return t.Scale(o, 0.0f, 0.2f); },
         {1, 1, 1},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        GameObject& parent = engine.scene().CreateObject("parent");
        parent.transform().SetLocalPosition({1, 2, 3});
        parent.transform().SetLocalScale(glm::vec3(2.0f));
        GameObject& o = engine.scene().CreateObject("o", &parent.transform());
        o.transform().SetLocalPosition({1, 1, 1});
        Tween t = c.start(tweens, o);
        EXPECT_TRUE(tweens.IsTweening(o)) << c.name << ": the object is the target";
        // 0.2 s at 30 frames per second is six frames.
        Run(6);
        EXPECT_FALSE(t.IsActive()) << c.name;
        ExpectNear(o.transform().localPosition(), c.localPosition, 1e-4f, c.name);
        ExpectNear(o.transform().localScale(), c.localScale, 1e-6f, c.name);
        engine.scene().Destroy(parent);
    }
}

TEST_F(TransformTweensTest, LocalRotationTakesTheShortWayRound) {
    GameObject& o = engine.scene().CreateObject("camera");
    // Stored as a rotation, 350 degrees is the same as -10, so the turn to 10 can pass through 0.
    o.transform().SetLocalEulerAngles({0, 350, 0});
    tweens.LocalRotate(o, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Run(15);
    // Halfway along the 20 degree turn through 0, not the 340 degree one through 180.
    const float fromIdentity = glm::degrees(glm::angle(o.transform().localRotation()));
    // A rotation near identity can be reported as an angle close to 0 or close to 360, as a
    // quaternion and its negative mean the same turn. The smaller of the two distances covers
    // both.
    EXPECT_LT(std::min(fromIdentity, 360.0f - fromIdentity), 0.5f);
    Run(15);
    EXPECT_NEAR(o.transform().localEulerAngles().y, 10.0f, 1e-3f);
    EXPECT_NEAR(o.transform().localEulerAngles().x, 0.0f, 1e-3f);
}

TEST_F(TransformTweensTest, RotationSpeedIsInDegreesPerSecond) {
    GameObject& o = engine.scene().CreateObject("o");
    o.transform().SetLocalEulerAngles({0, 0, 30});
    // With SetSpeedBased the third argument is a speed: 60 degrees to turn at 60 per second takes
    // 1 s, or 30 frames. It is therefore still active after 29.
    Tween t = tweens.LocalRotate(o, {0, 0, 90}, 60.0f).SetSpeedBased();
    Run(29);
    EXPECT_TRUE(t.IsActive());
    Run(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_NEAR(o.transform().localEulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(TransformTweensTest, SpeedBasedScaleLastsItsVectorDistanceOverSpeed) {
    GameObject& detector = engine.scene().CreateObject("detector");
    detector.transform().SetLocalScale({1, 1, 1});
    // From (1, 1, 1) to (3, 3, 2): a distance of 3, at 1.5 units per second.
    Tween t = tweens.Scale(detector, {3, 3, 2}, 1.5f).SetSpeedBased().SetEase(Ease::InSine);
    // The distance is sqrt(4 + 4 + 1) = 3, which takes 2 s or 60 frames. The easing shapes the
    // motion but does not change that length.
    Run(59);
    EXPECT_TRUE(t.IsActive());
    Run(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(detector.transform().localScale(), glm::vec3(3, 3, 2));
}

struct PunchCase {
    glm::vec3 start;
    glm::vec3 punch;
    float elasticity;
    // Offsets from the start where the four segments of a 0.4 s, vibrato 10
    // punch end (at 0.04, 0.12, 0.24 and 0.4 s: lengths in proportion 1:2:3:4).
    std::vector<glm::vec3> offsets;
};

TEST_F(TransformTweensTest, PunchSwingsOutAndBackAndEndsExactlyWhereItStarted) {
    const glm::vec3 p(0.25f);
    // 10 * 0.4 gives four segments. With elasticity 0.5 the second one ends at -0.75 * 0.5 =
    // -0.375 of the punch, while the outward swings keep their full strength.
    const std::vector<PunchCase> cases = {
        // Strength falls by a quarter of |p| after each segment.
        {glm::vec3(1.0f), p, 1.0f, {p, -0.75f * p, 0.5f * p, glm::vec3(0.0f)}},
        // The backward swings shrink with elasticity.
        {glm::vec3(0.7f, 1.3f, 0.9f), p, 0.5f, {p, -0.375f * p, 0.5f * p, glm::vec3(0.0f)}},
        // Out of range elasticity is clamped to 1.
        {glm::vec3(2.0f), p, 7.0f, {p, -0.75f * p, 0.5f * p, glm::vec3(0.0f)}},
    };
    const std::vector<int> segmentEnds = {1, 3, 6, 10};  // frames of 0.04 s
    for (const PunchCase& c : cases) {
        GameObject& o = engine.scene().CreateObject("visual");
        o.transform().SetLocalScale(c.start);
        int completions = 0;
        tweens.PunchScale(o, c.punch, 0.4f, 10, c.elasticity).SetEase(Ease::Linear).OnComplete([&] {
            ++completions;
        });
        int frame = 0;
        for (size_t i = 0; i < segmentEnds.size(); ++i) {
            // The entries of segmentEnds count from the start of the punch, so just the difference
            // is run: 1, 2, 3 and then 4 frames.
            Run(segmentEnds[i] - frame, 0.04);
            frame = segmentEnds[i];
            ExpectNear(o.transform().localScale() - c.start, c.offsets[i], 1e-4f,
                       "segment " + std::to_string(i));
        }
        EXPECT_EQ(completions, 1);
        // Adding up offsets could leave a rounding error that grows over repeated punches, so the
        // end must restore the start value itself.
        EXPECT_EQ(o.transform().localScale(), c.start) << "exactly, not nearly";
        engine.scene().Destroy(o);
    }
}

TEST_F(TransformTweensTest, ShortPunchStillSwingsTwice) {
    // vibrato * duration below 2 still gives two segments: out, then back to the start.
    GameObject& o = engine.scene().CreateObject("o");
    std::vector<float> xs;
    // Two segments in proportion 1:2 last 0.1 s and 0.2 s. x goes from 1 to 2 in the first, is
    // halfway back at 1.5 after 0.2 s and returns to 1 at 0.3 s.
    tweens.PunchScale(o, {1, 0, 0}, 0.3f, 1).SetEase(Ease::Linear).OnUpdate([&] {
        xs.push_back(o.transform().localScale().x);
    });
    Run(3, 0.1);
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], 2.0f, 1e-4f);  // the first segment is a third of 0.3 s
    EXPECT_NEAR(xs[1], 1.5f, 1e-4f);
    EXPECT_EQ(xs[2], 1.0f);
}

}  // namespace
}  // namespace hex
