// The scene's sounds, synthesised: short, soft effects and a quiet pad loop.
// Each clip is made once per process and shared (clips never change), so a
// scene reload does not synthesise them again.

#include <array>

#include "game/content/props.h"
#include "platform/audio/synth.h"

namespace hex::content::props {
namespace {

// The music runs at half the effects' rate: pads have no high end to lose.
constexpr int kMusicRate = kSynthRate / 2;

// A bell-like note: the tone with a quieter octave above it, dying away.
std::vector<float> Bell(float frequency, float seconds, float amplitude) {
    Envelope ring{0.004f, 7.0f, 0.08f};
    std::vector<float> note = SineTone({frequency, seconds, amplitude, 0.0f, ring});
    MixInto(note, SineTone({frequency * 2.0f, seconds, amplitude * 0.3f, 0.0f, ring}), 0.0f);
    return note;
}

AudioClipPtr MakeConfirm() {
    std::vector<float> samples = Bell(659.25f, 0.32f, 0.3f);  // E5
    MixInto(samples, Bell(987.77f, 0.45f, 0.3f), 0.11f);      // B5, a fifth up
    return MakeClip("confirm", std::move(samples), kSynthRate);
}

AudioClipPtr MakePop() {
    std::vector<float> samples = SineTone({320.0f, 0.09f, 0.35f, 720.0f, {0.003f, 25.0f, 0.03f}});
    MixInto(samples, NoisePop({0.05f, 0.15f, 0.4f, 60.0f, 7}), 0.0f);
    return MakeClip("merge", std::move(samples), kSynthRate);
}

AudioClipPtr MakeClick() {
    std::vector<float> samples = NoisePop({0.03f, 0.3f, 0.8f, 120.0f, 3});
    MixInto(samples, SineTone({1800.0f, 0.02f, 0.12f, 0.0f, {0.001f, 80.0f, 0.01f}}), 0.0f);
    return MakeClip("click", std::move(samples), kSynthRate);
}

AudioClipPtr MakePads() {
    // C, A minor, F, G: three seconds each, every chord swelling in and out.
    const std::array<std::array<float, 3>, 4> chords{{{261.63f, 329.63f, 392.00f},
                                                      {220.00f, 261.63f, 329.63f},
                                                      {174.61f, 220.00f, 261.63f},
                                                      {196.00f, 246.94f, 293.66f}}};
    const Envelope swell{0.9f, 0.0f, 0.9f};
    std::vector<float> samples;
    for (const auto& chord : chords) {
        Append(samples, Chord(chord, 3.0f, 0.18f, swell, kMusicRate));
    }
    return MakeClip("calm pads", std::move(samples), kMusicRate);
}

}  // namespace

AudioClipPtr ConfirmChime() {
    static const AudioClipPtr clip = MakeConfirm();
    return clip;
}

AudioClipPtr MergePop() {
    static const AudioClipPtr clip = MakePop();
    return clip;
}

AudioClipPtr ButtonClick() {
    static const AudioClipPtr clip = MakeClick();
    return clip;
}

AudioClipPtr CalmPads() {
    static const AudioClipPtr clip = MakePads();
    return clip;
}

}  // namespace hex::content::props
