/*
 * Records haptic presets and passes them to an optional back end. Play rejects unknown values,
 * notes the preset with the current frame number and then calls the back end, which a late-phase
 * hook ticks with unscaled time. That hook captures the service, so the destructor removes it, and
 * the engine must outlive the service.
 */
#include "platform/services/haptics.h"

#include <string>
#include <utility>

#include "platform/core/log.h"

namespace hex {
namespace {

// Indexed by enum value, so the order must follow HapticPreset; the assert below compares only the
// counts.
constexpr std::array<std::string_view, 9> kNames{"selection",    "success",      "warning",
                                                 "failure",      "light impact", "medium impact",
                                                 "heavy impact", "rigid impact", "soft impact"};
static_assert(kNames.size() == kHapticPresets.size());

constexpr size_t kMaxKeptRecords = 10000;

// A negative value wraps to a huge size_t and fails the same test.
bool Valid(HapticPreset preset) {
    const auto index = static_cast<size_t>(preset);
    return index < kNames.size();
}

}  // namespace

std::string_view HapticPresetName(HapticPreset preset) {
    return Valid(preset) ? kNames[static_cast<size_t>(preset)] : std::string_view("unknown");
}

std::optional<HapticPreset> HapticPresetFromName(std::string_view name) {
    for (HapticPreset preset : kHapticPresets) {
        if (HapticPresetName(preset) == name) return preset;
    }
    return std::nullopt;
}

Haptics::Haptics(Engine& engine, std::unique_ptr<HapticsBackend> backend)
    : backend_(std::move(backend)), engine_(&engine) {
    hook_ = engine.AddHook(Phase::Late, [this]() {
        if (backend_) backend_->Tick(engine_->time().unscaledTime);
    });
}

Haptics::~Haptics() {
    engine_->RemoveHook(hook_);
}

void Haptics::Play(HapticPreset preset) {
    if (!Valid(preset)) {
        Log::Write("Haptics: no preset number " + std::to_string(static_cast<int>(preset)));
        return;
    }
    // At 10,000 records the oldest makes room for the new one.
    if (played_.size() >= kMaxKeptRecords) played_.erase(played_.begin());
    played_.push_back(HapticRecord{engine_->time().frameCount, preset});
    if (backend_) backend_->Play(preset);
}

std::vector<HapticRecord> Haptics::TakePlayed() {
    std::vector<HapticRecord> out;
    out.swap(played_);
    return out;
}

}  // namespace hex
