/*
 * Checks that the SDL backend plays each preset's pulses on a controller, using a virtual joystick
 * that notes the rumble requests SDL passes to it. Play starts the first pulse at once, and later
 * pulses start from Tick, which is given the current time in seconds. Results are compared with
 * RumblePattern by strength and order, not by duration.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/backends/sdl/sdl_haptics.h"

namespace hex {
namespace {

struct Rumble {
    uint16_t low;
    uint16_t high;
    bool operator==(const Rumble&) const = default;
};

// A virtual game controller that notes every rumble it is asked for.
class VirtualController {
public:
    VirtualController() {
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        // SDL hands this pointer back to the callback, so the object must keep its address while
        // attached.
        desc.userdata = this;
        // Without a capture the lambda converts to the plain function pointer SDL wants; returning
        // 0 reports success.
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualController*>(self)->rumbles.push_back({low, high});
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~VirtualController() {
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool attached() const { return index_ >= 0 && SDL_IsGameController(index_); }
    // The rumbles that start a pulse (SDL also sends zeros when one runs out).
    std::vector<Rumble> Pulses() const {
        std::vector<Rumble> out;
        for (const Rumble& r : rumbles) {
            if (r.low != 0 || r.high != 0) out.push_back(r);
        }
        return out;
    }
    std::vector<Rumble> rumbles;

private:
    int index_ = -1;
};

std::vector<Rumble> PatternOf(HapticPreset preset) {
    std::vector<Rumble> out;
    for (const RumblePulse& pulse : RumblePattern(preset)) out.push_back({pulse.low, pulse.high});
    return out;
}

TEST(SdlHapticsTest, EachPresetRumblesItsPatternOnTheController) {
    for (HapticPreset preset : kHapticPresets) {
        VirtualController pad;
        ASSERT_TRUE(pad.attached()) << SDL_GetError();
        SdlHaptics haptics;
        // Sets the clock first, so the pattern is timed from 10 s and not from 0.
        haptics.Tick(10.0);
        haptics.Play(preset);
        const std::span<const RumblePulse> pattern = RumblePattern(preset);
        ASSERT_FALSE(pattern.empty());
        EXPECT_EQ(pad.Pulses().size(), 1u) << "only the first pulse starts at once";
        // Frames pass until the pattern is over.
        for (double t = 10.0; t <= 10.0 + pattern.back().start + 0.05; t += 1.0 / 30) {
            haptics.Tick(t);
        }
        EXPECT_EQ(pad.Pulses(), PatternOf(preset)) << HapticPresetName(preset);
    }
}

TEST(SdlHapticsTest, ANewPresetCutsOffTheRestOfARunningPattern) {
    VirtualController pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    SdlHaptics haptics;
    haptics.Play(HapticPreset::Failure);
    haptics.Tick(0.05);
    haptics.Play(HapticPreset::LightImpact);
    // Leaves time for a later pulse of Failure to show up if it had not been cut off.
    haptics.Tick(1.0);
    const std::vector<Rumble> expected{PatternOf(HapticPreset::Failure)[0],
                                       PatternOf(HapticPreset::LightImpact)[0]};
    EXPECT_EQ(pad.Pulses(), expected);
}

TEST(SdlHapticsTest, WithoutAControllerPresetsDoNothing) {
    SdlHaptics haptics;
    // Needs a machine with no controller attached; a virtual one left over from an earlier test
    // would fail this too.
    ASSERT_EQ(SDL_NumJoysticks(), 0);
    for (HapticPreset preset : kHapticPresets) haptics.Play(preset);
    haptics.Tick(5.0);
    // A controller plugged in later gets only what is played after.
    VirtualController pad;
    ASSERT_TRUE(pad.attached());
    haptics.Play(HapticPreset::HeavyImpact);
    // No Tick follows the Play, so this holds only because the pattern is a single pulse that
    // starts at once.
    EXPECT_EQ(pad.Pulses(), PatternOf(HapticPreset::HeavyImpact));
}

}  // namespace
}  // namespace hex
