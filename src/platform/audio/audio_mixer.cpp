/*
 * Stores decibel levels by name and turns the master one into a linear gain. SetFloat publishes
 * that gain through a shared atomic, which the audio thread reads without a lock.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.h"

namespace hex {

float DbToGain(float db) {
    // -80 dB is a gain of 1e-4: audible in a quiet room, so it is made exactly silent.
    if (!(db > kSilentDb)) return 0.0f;
    // 20 dB gives 10, 0 dB gives 1 and -20 dB gives 0.1.
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

AudioMixer::AudioMixer(std::string masterParameter) : master_(std::move(masterParameter)) {
    parameters_[master_] = 0.0f;
}

void AudioMixer::Expose(const std::string& name, float db) {
    // The entry must exist before SetFloat, which rejects unknown names and does the clamping.
    parameters_[name] = kSilentDb;
    SetFloat(name, db);
}

bool AudioMixer::SetFloat(const std::string& name, float db) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        Log::Write("AudioMixer: no exposed parameter named " + name);
        return false;
    }
    // Clamping would let NaN through, so it becomes silence first.
    if (std::isnan(db)) db = kSilentDb;
    it->second = std::clamp(db, kSilentDb, kMaxDb);
    if (name == master_) masterGain_->store(DbToGain(it->second), std::memory_order_relaxed);
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& db) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    db = it->second;
    return true;
}

}  // namespace hex
