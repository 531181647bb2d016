#pragma once
// The Audio service: it knows every enabled AudioSource, advances the playing
// ones and mixes them into an output buffer.
//
// Headless (no device): each frame, early in the frame, playing sources move on
// by the real frame time, so the game logic of a frame sees positions as of that
// frame's time: a wait of a clip's length finds the clip ended. No samples are
// made. With a device: its audio thread calls Mix, which moves the positions
// sample by sample; everything the game does to a source takes the device lock.
//
// Every Play is recorded as (frame, source object name, pitch) for tests and the
// automation runner.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace hex {

// An output that pulls samples from Audio::Mix on a thread of its own.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts pulling samples (called once the device has been handed to Audio).
    virtual void Start() = 0;
    // Holds the output silent without closing it (a minimised game), or lets it play again.
    virtual void SetPaused(bool paused) = 0;
    virtual bool paused() const = 0;
    // Keeps the audio thread out of Mix until Unlock.
    virtual void Lock() = 0;
    // Lets the audio thread mix again.
    virtual void Unlock() = 0;
    // Output samples per second.
    virtual int frequency() const = 0;
    // Output channels (interleaved).
    virtual int channels() const = 0;
};

// One call of AudioSource::Play.
struct PlayRecord {
    int64_t frame = 0;   // engine frame number of the call
    std::string source;  // name of the object carrying the source
    float pitch = 1.0f;  // pitch at the start
};

class Audio : public Service {
public:
    // Advances the sources every frame of the engine, and takes the engine's
    // AudioMixer, if one is installed, as the master volume.
    explicit Audio(Engine& engine);
    // Closes the device first, so its thread never mixes a source being torn down.
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The mixer whose master volume scales the output; null: full volume.
    void SetMixer(const AudioMixer* mixer);
    // Hands over the output device and starts it; null returns to headless play.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    // The output device, or null when headless.
    AudioDevice* device() const { return device_.get(); }

    // Fills `out` with `frames` interleaved frames of `channels` at `rate` Hz: the
    // sum of every playing source, resampled by its pitch and clip rate, times its
    // volume and the master gain, limited to -1..1. Moves the sources on.
    void Mix(float* out, int frames, int channels, int rate);

    // The plays recorded so far (at most the newest 10,000).
    const std::vector<PlayRecord>& plays() const { return plays_; }
    // The plays recorded so far, forgetting them.
    std::vector<PlayRecord> TakePlays();
    // How many sources are playing now.
    int playingCount() const;

private:
    friend class AudioSource;
    // Holds the device lock (when there is a device) for its lifetime.
    class Guard {
    public:
        explicit Guard(const Audio* audio);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        AudioDevice* device_;
    };

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void RecordPlay(const AudioSource& source);
    void AdvanceFrame();
    int64_t frame() const;

    std::vector<AudioSource*> sources_;
    std::vector<PlayRecord> plays_;
    std::unique_ptr<AudioDevice> device_;
    std::shared_ptr<const std::atomic<float>> masterGain_;
    Engine* engine_ = nullptr;
    int hook_ = 0;
};

}  // namespace hex
