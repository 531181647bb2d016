#pragma once
// A sound: mono float PCM samples at a sample rate, with a name. Clips are
// immutable once made and shared between the sources that play them, so a
// clip swapped out of a source lives on while another source still plays it.

#include <memory>
#include <string>
#include <vector>

namespace hex {

class AudioClip {
public:
    // A clip of `data` (mono, nominally -1..1) played at `frequency` samples per second.
    AudioClip(std::string name, std::vector<float> data, int frequency);

    // The clip's name, for messages and records.
    const std::string& name() const { return name_; }
    // The number of samples (not bytes, not seconds).
    int samples() const { return static_cast<int>(data_.size()); }
    // Samples per second.
    int frequency() const { return frequency_; }
    // Duration in seconds: samples / frequency.
    float length() const {
        return static_cast<float>(data_.size()) / static_cast<float>(frequency_);
    }
    // The PCM samples themselves.
    const std::vector<float>& data() const { return data_; }

private:
    std::string name_;
    std::vector<float> data_;
    int frequency_;
};

// How sources and the game hold clips.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A shared clip made from samples.
AudioClipPtr MakeClip(std::string name, std::vector<float> data, int frequency);

}  // namespace hex
