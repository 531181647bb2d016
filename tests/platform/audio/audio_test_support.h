#pragma once
// Clips and sources shared by the audio tests.

#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace hex::audio_test {

// A clip of `n` samples rising in equal steps: sample i is (i + 1) / n, so every
// sample is non-zero and tells where it came from.
inline AudioClipPtr RampClip(int n, int rate, std::string name = "ramp") {
    std::vector<float> data(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) data[static_cast<size_t>(i)] = static_cast<float>(i + 1) / n;
    return MakeClip(std::move(name), std::move(data), rate);
}

// A new object named `name` with a source playing nothing yet.
inline AudioSource& MakeSource(Engine& engine, const std::string& name, AudioClipPtr clip) {
    GameObject& object = engine.scene().CreateObject(name);
    AudioSource& source = object.AddComponent<AudioSource>();
    source.SetClip(std::move(clip));
    return source;
}

// Mixes `frames` mono frames at `rate`.
inline std::vector<float> MixMono(Audio& audio, int frames, int rate) {
    std::vector<float> out(static_cast<size_t>(frames), -99.0f);
    audio.Mix(out.data(), frames, 1, rate);
    return out;
}

}  // namespace hex::audio_test
