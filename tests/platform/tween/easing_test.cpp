/*
 * Checks Evaluate, which maps a share of time to a share of travel, in three ways: against values
 * worked out by hand, at and beyond the ends of its range, and where the bounce arcs join. The
 * tests share no state beyond the constant list of curves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/tween/easing.h"

namespace hex {
namespace {

constexpr Ease kAllEases[] = {Ease::Linear,   Ease::InSine,    Ease::OutQuad,
                              Ease::InBounce, Ease::OutBounce, Ease::InOutSine};

struct EaseCase {
    Ease ease;
    float x;
    float expected;
};

TEST(EasingTest, CurvesMatchTheirFormulasAtKnownPoints) {
    // OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. InBounce is OutBounce turned round: at 0.8 it
    // is 1 - OutBounce(0.2) = 1 - 0.3025 = 0.6975.
    const std::vector<EaseCase> cases = {
        {Ease::Linear, 0.25f, 0.25f},          {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::OutQuad, 0.5f, 0.75f},          {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::InSine, 0.25f, 0.07612047f},    {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InOutSine, 0.5f, 0.5f},         {Ease::OutBounce, 0.2f, 0.3025f},  // first arc
        {Ease::OutBounce, 0.5f, 0.765625f},                                       // second
        {Ease::OutBounce, 0.8f, 0.94f},                                           // third
        {Ease::OutBounce, 0.95f, 0.98453125f},                                    // last
        {Ease::InBounce, 0.5f, 0.234375f},     {Ease::InBounce, 0.8f, 0.6975f},
    };
    for (const EaseCase& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.x), c.expected, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.x;
    }
}

TEST(EasingTest, EveryCurveStartsAndEndsExactlyAndClampsOutside) {
    for (Ease ease : kAllEases) {
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
        // NaN fails every ordered comparison, so a plain clamp could let it through; it has to
        // give the start value.
        EXPECT_EQ(Evaluate(ease, std::nanf("")), 0.0f);
    }
}

TEST(EasingTest, BounceArcsMeetWithoutJumps) {
    // A wrong offset or height constant shows as a step where two arcs meet.
    for (float edge : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f}) {
        // Close to 1 / 2.75 the first arc climbs at about 5.5 per unit, so 1e-4 to the side moves
        // the value by about 0.00055, well inside the tolerance.
        EXPECT_NEAR(Evaluate(Ease::OutBounce, edge - 1e-4f),
                    Evaluate(Ease::OutBounce, edge + 1e-4f), 2e-3f)
            << "at " << edge;
        EXPECT_NEAR(Evaluate(Ease::OutBounce, edge), 1.0f, 1e-5f) << "each arc lands at 1";
    }
}

}  // namespace
}  // namespace hex
