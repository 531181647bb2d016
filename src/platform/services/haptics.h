#pragma once
// Haptic feedback by preset. The service keeps a record of every preset played
// (what the headless run and the automation runner read) and hands each to an
// output back end, if there is one (controller rumble).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace hex {

// The nine feedback presets.
enum class HapticPreset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

// Every preset, in declaration order.
inline constexpr std::array<HapticPreset, 9> kHapticPresets{
    HapticPreset::Selection,   HapticPreset::Success,     HapticPreset::Warning,
    HapticPreset::Failure,     HapticPreset::LightImpact, HapticPreset::MediumImpact,
    HapticPreset::HeavyImpact, HapticPreset::RigidImpact, HapticPreset::SoftImpact};

// The preset's name: "selection", "success", "warning", "failure", "light
// impact", "medium impact", "heavy impact", "rigid impact", "soft impact";
// "unknown" for a value outside the enum.
std::string_view HapticPresetName(HapticPreset preset);
// The preset with this exact name, or none.
std::optional<HapticPreset> HapticPresetFromName(std::string_view name);

// Where presets are felt.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // Starts the preset's pattern.
    virtual void Play(HapticPreset preset) = 0;
    // Called every frame with the real time in seconds, for patterns of several pulses.
    virtual void Tick(double /*realSeconds*/) {}
};

// One preset played.
struct HapticRecord {
    int64_t frame = 0;  // engine frame number of the call
    HapticPreset preset = HapticPreset::Selection;
};

class Haptics : public Service {
public:
    // Ticks the back end in the engine's late phase. Without a back end the
    // presets are only recorded (headless).
    explicit Haptics(Engine& engine, std::unique_ptr<HapticsBackend> backend = nullptr);
    ~Haptics() override;
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // Plays a preset; a value outside the enum logs one line and plays nothing.
    void Play(HapticPreset preset);

    // The presets played so far (at most the newest 10,000).
    const std::vector<HapticRecord>& played() const { return played_; }
    // The presets played so far, forgetting them.
    std::vector<HapticRecord> TakePlayed();
    // The output back end, or null when headless.
    HapticsBackend* backend() const { return backend_.get(); }

private:
    std::unique_ptr<HapticsBackend> backend_;
    std::vector<HapticRecord> played_;
    Engine* engine_ = nullptr;
    int hook_ = 0;
};

}  // namespace hex
