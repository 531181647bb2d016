/*
 * Builds sound clips and guarantees a positive sample rate, which length() and AudioSource::time()
 * divide by.
 */
#include "platform/audio/audio_clip.h"

#include <utility>

#include "platform/core/log.h"

namespace hex {

AudioClip::AudioClip(std::string name, std::vector<float> data, int frequency)
    : name_(std::move(name)), data_(std::move(data)), frequency_(frequency) {
    if (frequency_ <= 0) {
        // A zero rate would make every length and playback step infinite.
        Log::Write("AudioClip " + name_ + ": sample rate " + std::to_string(frequency) +
                   " is not positive; using 44100");
        frequency_ = 44100;
    }
}

AudioClipPtr MakeClip(std::string name, std::vector<float> data, int frequency) {
    // Shared as const, so sources holding the same clip can read its samples without one changing
    // them for another.
    return std::make_shared<const AudioClip>(std::move(name), std::move(data), frequency);
}

}  // namespace hex
