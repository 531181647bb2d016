#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hex {
namespace {

int SampleCount(float seconds, int rate) {
    if (!(seconds > 0.0f) || rate <= 0) return 0;
    return static_cast<int>(std::lround(static_cast<double>(seconds) * rate));
}

// The envelope's gain at sample i of n. The release ends exactly at zero on the
// last sample, the attack starts exactly at zero on the first.
float EnvelopeGain(const Envelope& e, int i, int n, int rate) {
    const double t = static_cast<double>(i) / rate;
    const double end = static_cast<double>(n - 1) / rate;
    double gain = 1.0;
    if (e.attack > 0.0f) gain = std::min(gain, t / e.attack);
    if (e.release > 0.0f) gain = std::min(gain, (end - t) / e.release);
    if (e.decay > 0.0f) gain *= std::exp(-e.decay * t);
    return static_cast<float>(std::clamp(gain, 0.0, 1.0));
}

// A small, fast generator of its own, so that making sounds never draws from
// the game's seeded random sequence.
uint32_t XorShift(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

std::vector<float> SineTone(const Tone& tone, int rate) {
    const int n = SampleCount(tone.seconds, rate);
    std::vector<float> out(static_cast<size_t>(n));
    const double f0 = tone.frequency;
    const double f1 = tone.endFrequency > 0.0f ? tone.endFrequency : tone.frequency;
    const Envelope& e = tone.envelope;
    const double end = static_cast<double>(n - 1) / rate;
    // The decay as a factor a sample, and a steady pitch as a turn of a unit
    // vector a sample: a second of music is then a few multiplications a sample
    // instead of a sine and an exponential (sounds are made at start-up).
    const double decayStep = e.decay > 0.0f ? std::exp(-static_cast<double>(e.decay) / rate) : 1.0;
    double decay = 1.0;
    const bool glide = f1 != f0;
    const double turn = 2.0 * std::numbers::pi * f0 / rate;
    const double cosTurn = std::cos(turn), sinTurn = std::sin(turn);
    double sine = 0.0, cosine = 1.0;
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double gain = 1.0;
        if (e.attack > 0.0f) gain = std::min(gain, t / e.attack);
        if (e.release > 0.0f) gain = std::min(gain, (end - t) / e.release);
        gain = std::clamp(gain * decay, 0.0, 1.0);
        decay *= decayStep;
        double wave = 0.0;
        if (glide) {
            // The phase is accumulated, not computed from t, so that a glide stays smooth.
            const double x = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
            wave = std::sin(phase);
            phase += 2.0 * std::numbers::pi * (f0 + (f1 - f0) * x) / rate;
        } else {
            wave = sine;
            const double next = sine * cosTurn + cosine * sinTurn;
            cosine = cosine * cosTurn - sine * sinTurn;
            sine = next;
        }
        out[static_cast<size_t>(i)] = static_cast<float>(tone.amplitude * gain * wave);
    }
    return out;
}

std::vector<float> Chord(std::span<const float> frequencies, float seconds, float amplitude,
                         const Envelope& envelope, int rate) {
    std::vector<float> out(static_cast<size_t>(SampleCount(seconds, rate)));
    if (frequencies.empty()) return out;
    const float share = amplitude / static_cast<float>(frequencies.size());
    for (float f : frequencies) {
        const auto tone = SineTone(
            {.frequency = f, .seconds = seconds, .amplitude = share, .envelope = envelope}, rate);
        for (size_t i = 0; i < out.size() && i < tone.size(); ++i) out[i] += tone[i];
    }
    return out;
}

std::vector<float> NoisePop(const Noise& noise, int rate) {
    const int n = SampleCount(noise.seconds, rate);
    std::vector<float> out(static_cast<size_t>(n));
    uint32_t state = noise.seed == 0 ? 0x9E3779B9u : noise.seed;
    // A one-pole low-pass: brightness 1 lets the noise through, 0 keeps only a thud.
    const float a = std::clamp(noise.brightness, 0.02f, 1.0f);
    const Envelope envelope{.attack = 0.002f, .decay = noise.decay, .release = 0.01f};
    float filtered = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float white = static_cast<float>(XorShift(state)) / 4294967295.0f * 2.0f - 1.0f;
        filtered += a * (white - filtered);
        out[static_cast<size_t>(i)] =
            noise.amplitude * EnvelopeGain(envelope, i, n, rate) * filtered;
    }
    return out;
}

std::vector<float> Silence(float seconds, int rate) {
    return std::vector<float>(static_cast<size_t>(SampleCount(seconds, rate)), 0.0f);
}

void MixInto(std::vector<float>& into, std::span<const float> sound, float atSeconds, float gain,
             int rate) {
    const size_t start = static_cast<size_t>(SampleCount(std::max(atSeconds, 0.0f), rate));
    if (into.size() < start + sound.size()) into.resize(start + sound.size(), 0.0f);
    for (size_t i = 0; i < sound.size(); ++i) into[start + i] += gain * sound[i];
}

void Append(std::vector<float>& into, std::span<const float> sound) {
    into.insert(into.end(), sound.begin(), sound.end());
}

}  // namespace hex
