#pragma once
// The audio mixer: named exposed float parameters in decibels. One of them is
// the master volume that scales everything the Audio service mixes.

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace hex {

// The quietest level: at or below it a parameter silences what it controls.
inline constexpr float kSilentDb = -80.0f;
// The loudest level a parameter accepts.
inline constexpr float kMaxDb = 20.0f;

// The linear gain of a level in decibels: 0 dB is 1, -80 dB and below is 0.
float DbToGain(float db);

class AudioMixer : public Service {
public:
    // A mixer whose parameter `masterParameter` (exposed at 0 dB) is the master volume.
    explicit AudioMixer(std::string masterParameter = "MasterVol");

    // Exposes one more parameter at `db`, or moves an exposed one there.
    void Expose(const std::string& name, float db);
    // Sets an exposed parameter (clamped to -80..20 dB); an unknown name logs one
    // line and returns false.
    bool SetFloat(const std::string& name, float db);
    // Reads an exposed parameter into `db`; false (and `db` untouched) when unknown.
    bool GetFloat(const std::string& name, float& db) const;

    // The name of the master-volume parameter.
    const std::string& masterParameter() const { return master_; }
    // The master volume as a linear gain.
    float masterGain() const { return masterGain_->load(std::memory_order_relaxed); }
    // The master gain as the audio thread reads it: shared, so that it stays
    // readable whichever of the mixer and the Audio service is torn down first.
    std::shared_ptr<const std::atomic<float>> sharedMasterGain() const { return masterGain_; }

private:
    std::string master_;
    std::map<std::string, float> parameters_;
    std::shared_ptr<std::atomic<float>> masterGain_ = std::make_shared<std::atomic<float>>(1.0f);
};

}  // namespace hex
