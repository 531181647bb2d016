/*
 * Lets a Rotator turn a tilted object for one real second and compares the result with an expected
 * local rotation, over several speeds, axis weights and time scales, each in an engine of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "game/services/rotator.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// How far apart two rotations carry the unit axes.
float Mismatch(const glm::quat& a, const glm::quat& b) {
    // Comparing rotated axes instead of quaternion components makes q and -q, which are the same
    // rotation, count as equal.
    float worst = 0.0f;
    for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) {
        worst = std::max(worst, glm::distance(a * axis, b * axis));
    }
    return worst;
}

TEST(RotatorTest, TurnsAboutItsOwnAxesInScaledTime) {
    const glm::quat tilt = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    const struct {
        const char* name;
        // Weights multiply the speed in degrees per second, so {0, 0, 2} at speed 30 turns 60
        // degrees about z in one second.
        glm::vec3 axies;
        float speed;
        float timeScale;
        glm::quat turn;  // expected turn after one second of real time, in local axes
    } cases[] = {
        {"quarter turn about own y",
         {0, 1, 0},
         90.0f,
         1.0f,
         glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))},
        {"half speed at time scale 0.5",
         {0, 1, 0},
         90.0f,
         0.5f,
         glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0))},
        {"standstill at time scale 0", {0, 1, 0}, 90.0f, 0.0f, glm::quat(1, 0, 0, 0)},
        {"axis weights scale the speed",
         {0, 0, 2},
         30.0f,
         1.0f,
         glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1))},
        {"unset values stand still", {0, 0, 0}, 0.0f, 1.0f, glm::quat(1, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject& o = engine.scene().CreateObject("prop");
        // A tilted start tells turns about the object's own axes from world turns.
        o.transform().SetLocalRotation(tilt);
        o.AddComponent<Rotator>(c.speed, c.axies);
        engine.time().timeScale = c.timeScale;
        // Thirty frames make one real second; at time scale 0.5 that is half a scaled second, so
        // 90 degrees per second yields 45.
        for (int i = 0; i < 30; ++i) engine.Step(kFrame);
        // With the turn on the right of the tilt it acts in the object's own axes; the other order
        // would describe a world turn.
        EXPECT_LT(Mismatch(o.transform().localRotation(), tilt * c.turn), 1e-4f);
    }
}

}  // namespace
}  // namespace hex
