// The player's loop keeps to its frame rate: late wake-ups do not add up, and
// a stall does not make it race to catch up.

#include <gtest/gtest.h>

#include "app/window_app.h"

namespace hex::app {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

TEST(FramePacer, FramesFallDueOnTheirOwnBeatDespiteLateWakeUps) {
    FramePacer pacer;
    const Clock::time_point start{};
    // Each frame's work ends 5 ms after it was woken, and each wake-up comes 2 ms late.
    Clock::time_point due = pacer.Next(start + milliseconds(5), 30);
    EXPECT_NEAR(Ms(due - start), 5 + 1000.0 / 30, 0.01);
    for (int frame = 2; frame <= 60; ++frame) {
        const Clock::time_point woke = due + milliseconds(2);
        due = pacer.Next(woke + milliseconds(5), 30);
    }
    // Sixty frames take two seconds, not two seconds plus the lateness.
    EXPECT_NEAR(Ms(due - start), 5 + 60 * 1000.0 / 30, 0.01);
}

TEST(FramePacer, AStallStartsTheCountAgain) {
    FramePacer pacer;
    const Clock::time_point start{};
    Clock::time_point due = pacer.Next(start, 30);
    const Clock::time_point afterStall = due + milliseconds(500);
    due = pacer.Next(afterStall, 30);
    EXPECT_NEAR(Ms(due - afterStall), 1000.0 / 30, 0.01);
    // A rate of zero paces at 60.
    FramePacer unset;
    EXPECT_NEAR(Ms(unset.Next(start, 0) - start), 1000.0 / 60, 0.01);
}

}  // namespace
}  // namespace hex::app
