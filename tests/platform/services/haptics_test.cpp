/*
 * Checks the haptics service above its backend: preset names convert both ways, and a played
 * preset is recorded with its frame and handed to a backend if there is one. FakeBackend writes
 * presets and ticks into one list, so their order can be compared.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/haptics.h"

namespace hex {
namespace {

TEST(HapticsTest, EveryPresetHasADistinctNameThatLeadsBackToIt) {
    const std::vector<std::string_view> expected{"selection",    "success",      "warning",
                                                 "failure",      "light impact", "medium impact",
                                                 "heavy impact", "rigid impact", "soft impact"};
    std::vector<std::string_view> names;
    for (HapticPreset preset : kHapticPresets) {
        names.push_back(HapticPresetName(preset));
        EXPECT_EQ(HapticPresetFromName(HapticPresetName(preset)), preset);
    }
    EXPECT_EQ(names, expected);
    // Lookup is exact: a wrong capital, part of a name or a missing space finds nothing, and
    // neither does "unknown", the fallback for values without a name.
    for (std::string_view unknown : {"", "Selection", "light", "lightimpact", "unknown"}) {
        EXPECT_EQ(HapticPresetFromName(unknown), std::nullopt) << unknown;
    }
    EXPECT_EQ(HapticPresetName(static_cast<HapticPreset>(9)), "unknown");
}

// Notes what the service hands on.
class FakeBackend : public HapticsBackend {
public:
    // The list is not owned and must outlive the service, so the test declares it before the
    // engine.
    explicit FakeBackend(std::vector<std::string>* log) : log_(log) {}
    void Play(HapticPreset preset) override {
        log_->push_back(std::string(HapticPresetName(preset)));
    }
    void Tick(double realSeconds) override {
        log_->push_back("tick " + std::to_string(realSeconds));
    }

private:
    std::vector<std::string>* log_;
};

TEST(HapticsTest, PresetsAreRecordedWithTheirFrameAndHandedToTheBackend) {
    std::vector<std::string> seen;
    Engine engine;
    Haptics& haptics = engine.Install<Haptics>(engine, std::make_unique<FakeBackend>(&seen));
    haptics.Play(HapticPreset::MediumImpact);
    // This step ends frame 0, so the preset before it is recorded with frame 0 and the later ones
    // with frame 1.
    engine.Step(0.5);
    haptics.Play(HapticPreset::Success);
    haptics.Play(HapticPreset::Success);
    Log::Clear();
    // Refused with one log line: it reaches neither the three records nor the backend's list.
    haptics.Play(static_cast<HapticPreset>(-1));  // e.g. a number read from a replay
    EXPECT_EQ(Log::Lines().size(), 1u);

    const std::vector<HapticRecord> played = haptics.TakePlayed();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].frame, 0);
    EXPECT_EQ(played[0].preset, HapticPreset::MediumImpact);
    EXPECT_EQ(played[1].frame, 1);
    EXPECT_EQ(played[2].preset, HapticPreset::Success);
    EXPECT_TRUE(haptics.played().empty());
    EXPECT_EQ(seen,
              (std::vector<std::string>{"medium impact", "tick 0.333333", "success", "success"}))
        << "the tick gets real time (a frame is cut to 1/3 s)";
}

TEST(HapticsTest, WithoutABackendPresetsAreOnlyRecorded) {
    Engine engine;
    Haptics& haptics = engine.Install<Haptics>(engine);
    for (HapticPreset preset : kHapticPresets) haptics.Play(preset);
    // played() leaves the records in place, unlike TakePlayed, so it can be read again below.
    ASSERT_EQ(haptics.played().size(), kHapticPresets.size());
    EXPECT_EQ(haptics.played().back().preset, HapticPreset::SoftImpact);
}

}  // namespace
}  // namespace hex
