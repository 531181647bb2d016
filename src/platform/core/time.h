#pragma once
// Frame time: scaled and real frame deltas, the time scale, the physics fixed
// step and the target frame rate. The engine advances it once per frame.

#include <cstdint>

namespace hex {

struct Time {
    float deltaTime = 0.0f;          // scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;          // physics step, in scaled seconds
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer real frame is cut to this
    double time = 0.0;                     // scaled seconds since start
    double unscaledTime = 0.0;             // real seconds since start
    int64_t frameCount = 0;                // frames begun so far; the current frame's number
    int targetFrameRate = -1;              // frames per second the app caps at; -1 uncapped
};

}  // namespace hex
