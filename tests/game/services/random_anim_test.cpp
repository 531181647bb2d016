/*
 * Attaches RandomAnim to an animator state, enters that state again and again, and tallies the
 * integer it leaves in the "random" parameter.
 */
#include <gtest/gtest.h>

#include <array>

#include "game/services/random_anim.h"
#include "platform/core/engine.h"

namespace hex {
namespace {

TEST(RandomAnimTest, EveryEntryPicksOneOfFourVariantsAndNeverFour) {
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    // The default of -1 lies outside the valid range, so a first entry that drew nothing fails the
    // lower bound check.
    controller->AddParameter("random", -1);
    const int idle = controller->AddState("Idle");
    ASSERT_NE(controller->AddBehaviour<RandomAnim>(idle), nullptr);
    Animator& animator = engine.scene().CreateObject("person").AddComponent<Animator>();
    animator.controller = controller;

    engine.Step(1.0 / 30.0);  // enters its default state
    ASSERT_TRUE(animator.IsInState("Idle"));
    std::array<int, 5> seen{};
    for (int entry = 0; entry < 400; ++entry) {
        const int value = animator.GetInteger("random");
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 3) << "entry " << entry;
        ++seen[static_cast<size_t>(value)];
        animator.Play("Idle");  // entering the state again draws again
    }
    // 400 even draws give about 100 per variant; a floor of 50 leaves ample room for chance.
    for (int v = 0; v < 4; ++v) EXPECT_GT(seen[static_cast<size_t>(v)], 50) << "variant " << v;
    EXPECT_EQ(seen[4], 0);
}

}  // namespace
}  // namespace hex
