#pragma once
// Small synthesis helpers, so that the game can make its sounds in code: sine
// tones with an envelope, chords, noise pops, and the means to lay sounds one
// after another or over each other. Every helper returns mono samples in -1..1
// that start and end at silence, so a sound never clicks and a loop made of
// them joins without a seam.

#include <cstdint>
#include <span>
#include <vector>

namespace hex {

// The rate the helpers synthesise at unless told otherwise.
inline constexpr int kSynthRate = 44100;

// Loudness over time: a linear rise, an optional exponential fall while the
// sound holds, and a linear fade to silence at its end.
struct Envelope {
    float attack = 0.005f;  // seconds from silence to full amplitude
    float decay = 0.0f;     // per second: amplitude falls as exp(-decay * t); 0 holds
    float release = 0.05f;  // seconds of fade to silence at the end
};

// One sine tone; with endFrequency set the pitch glides there over the tone.
struct Tone {
    float frequency = 440.0f;   // Hz at the start
    float seconds = 0.2f;       // duration
    float amplitude = 0.5f;     // peak, 0..1
    float endFrequency = 0.0f;  // Hz at the end; 0 keeps `frequency`
    Envelope envelope;
};

// A sine tone shaped by its envelope.
std::vector<float> SineTone(const Tone& tone, int rate = kSynthRate);

// Several sine tones sounding together, with `amplitude` the peak of the sum.
std::vector<float> Chord(std::span<const float> frequencies, float seconds, float amplitude,
                         const Envelope& envelope = {}, int rate = kSynthRate);

// A short burst of filtered noise that dies away: a pop, a click or a thud.
// `brightness` (0..1) is how much of the high end passes; the same seed gives
// the same samples.
struct Noise {
    float seconds = 0.08f;
    float amplitude = 0.5f;
    float brightness = 0.5f;
    float decay = 40.0f;  // per second
    uint32_t seed = 1;
};

// Filtered noise with a quick attack and an exponential fall.
std::vector<float> NoisePop(const Noise& noise, int rate = kSynthRate);

// `seconds` of silence.
std::vector<float> Silence(float seconds, int rate = kSynthRate);

// Adds `sound` times `gain` into `into`, starting `atSeconds` in; `into` grows
// as needed. Sums are not limited: keep the parts' amplitudes in range.
void MixInto(std::vector<float>& into, std::span<const float> sound, float atSeconds,
             float gain = 1.0f, int rate = kSynthRate);

// Appends `sound` at the end of `into`.
void Append(std::vector<float>& into, std::span<const float> sound);

}  // namespace hex
