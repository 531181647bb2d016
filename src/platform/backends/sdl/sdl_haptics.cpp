#include "platform/backends/sdl/sdl_haptics.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/log.h"

namespace hex {
namespace {

// Impacts are one pulse whose strength grows from light to heavy; rigid is
// short and sharp (high motor), soft long and dull (low motor). Notifications
// are patterns: success two rising taps, warning two even buzzes, failure three
// falling ones. Consecutive pulses differ, so a controller never merges them.
constexpr RumblePulse kSelection[] = {{0.0, 15, 0x0000, 0x3000}};
constexpr RumblePulse kLight[] = {{0.0, 30, 0x2000, 0x4000}};
constexpr RumblePulse kMedium[] = {{0.0, 40, 0x5000, 0x8000}};
constexpr RumblePulse kHeavy[] = {{0.0, 60, 0xC000, 0xA000}};
constexpr RumblePulse kRigid[] = {{0.0, 25, 0x2000, 0xFFFF}};
constexpr RumblePulse kSoft[] = {{0.0, 80, 0x7000, 0x1000}};
constexpr RumblePulse kSuccess[] = {{0.0, 40, 0x3000, 0x6000}, {0.12, 60, 0x6000, 0xA000}};
constexpr RumblePulse kWarning[] = {{0.0, 70, 0x8000, 0x4000}, {0.16, 70, 0x8000, 0x4001}};
constexpr RumblePulse kFailure[] = {
    {0.0, 60, 0xA000, 0x6000}, {0.12, 60, 0x8000, 0x5000}, {0.24, 80, 0x6000, 0x4000}};

}  // namespace

std::span<const RumblePulse> RumblePattern(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection:
            return kSelection;
        case HapticPreset::Success:
            return kSuccess;
        case HapticPreset::Warning:
            return kWarning;
        case HapticPreset::Failure:
            return kFailure;
        case HapticPreset::LightImpact:
            return kLight;
        case HapticPreset::MediumImpact:
            return kMedium;
        case HapticPreset::HeavyImpact:
            return kHeavy;
        case HapticPreset::RigidImpact:
            return kRigid;
        case HapticPreset::SoftImpact:
            return kSoft;
    }
    return {};
}

SdlHaptics::SdlHaptics() {
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!ready_) {
        Log::Write(std::string("haptics: no game controller support, rumble off (") +
                   SDL_GetError() + ")");
    }
}

SdlHaptics::~SdlHaptics() {
    if (!ready_) return;
    if (controller_) SDL_GameControllerClose(controller_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

_SDL_GameController* SdlHaptics::Controller() {
    if (!ready_) return nullptr;
    if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
    if (controller_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count && !controller_; ++i) {
        if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    }
    return controller_;
}

void SdlHaptics::Fire(const RumblePulse& pulse) {
    if (SDL_GameController* controller = Controller()) {
        // A controller without motors refuses; that is no fault of the game.
        SDL_GameControllerRumble(controller, pulse.low, pulse.high, pulse.duration);
    }
}

void SdlHaptics::Play(HapticPreset preset) {
    pending_.clear();
    if (!Controller()) return;
    const std::span<const RumblePulse> pattern = RumblePattern(preset);
    for (auto it = pattern.rbegin(); it != pattern.rend(); ++it) {
        RumblePulse due = *it;
        due.start += now_;
        pending_.push_back(due);  // latest first, so the next due pulse is at the back
    }
    Tick(now_);
}

void SdlHaptics::Tick(double realSeconds) {
    now_ = realSeconds;
    while (!pending_.empty() && pending_.back().start <= now_ + 1e-9) {
        const RumblePulse pulse = pending_.back();
        pending_.pop_back();
        Fire(pulse);
    }
}

}  // namespace hex
