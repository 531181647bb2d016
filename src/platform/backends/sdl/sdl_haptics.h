#pragma once
// Haptic presets as rumble on the first connected game controller. With no
// controller, playing a preset does nothing.

#include <span>
#include <vector>

#include "platform/services/haptics.h"

struct _SDL_GameController;

namespace hex {

// One burst of rumble within a preset's pattern.
struct RumblePulse {
    double start;       // seconds after the preset was played
    unsigned duration;  // milliseconds
    uint16_t low;       // strength of the low-frequency (heavy) motor, 0..65535
    uint16_t high;      // strength of the high-frequency (sharp) motor, 0..65535
};

// The rumble pattern of a preset: pulses in order of their start.
std::span<const RumblePulse> RumblePattern(HapticPreset preset);

class SdlHaptics : public HapticsBackend {
public:
    // Starts SDL's game controller support; without it (one log line) presets do nothing.
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    // Starts the preset's first pulse at once; a pattern still running is cut off.
    void Play(HapticPreset preset) override;
    // Starts the pulses that are due.
    void Tick(double realSeconds) override;

private:
    // The controller to rumble: the open one while attached, else the first connected.
    _SDL_GameController* Controller();
    void Fire(const RumblePulse& pulse);

    bool ready_ = false;
    _SDL_GameController* controller_ = nullptr;
    double now_ = 0.0;
    std::vector<RumblePulse> pending_;  // start times absolute, in real seconds
};

}  // namespace hex
