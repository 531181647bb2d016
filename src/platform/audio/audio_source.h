#pragma once
// A component that plays one clip: volume, pitch (negative plays backwards),
// looping, play on awake, and the play position in samples.
//
// Settings are copied with the object (Instantiate); the playback state is not,
// so a copy starts stopped at sample 0 unless it plays on awake. A source plays
// only while its object is active and it is enabled: disabling or destroying
// it stops it.

#include "platform/audio/audio_clip.h"
#include "platform/core/object.h"

namespace hex {

class Audio;

class AudioSource : public Component {
public:
    AudioSource() = default;
    // Copies the settings only; the copy belongs to no Audio service until enabled.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // The clip it plays; may be null.
    const AudioClipPtr& clip() const { return clip_; }
    // Replaces the clip; a playing source stops, and later plays use the new clip.
    void SetClip(AudioClipPtr clip);
    // Loudness, 0..1.
    float volume() const { return volume_; }
    // Sets the loudness, clamped to 0..1.
    void SetVolume(float volume);
    // Playback rate: 1 normal, 2 an octave up and twice as fast, -1 backwards.
    float pitch() const { return pitch_; }
    // Sets the playback rate; a value that is not finite logs one line and is ignored.
    void SetPitch(float pitch);
    // Whether the clip starts again when it reaches its end.
    bool loop() const { return loop_; }
    // Sets looping.
    void SetLoop(bool loop);
    // Whether the source starts playing whenever it becomes active and enabled.
    bool playOnAwake() const { return playOnAwake_; }
    // Sets play on awake (takes effect at the next enabling).
    void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    // Starts the clip: from the position set while stopped, else from its start
    // (its last sample when the pitch is negative). Playing a playing source
    // starts it again.
    void Play();
    // Stops and rewinds to sample 0.
    void Stop();
    // True from Play until the clip ends (never, when looping) or Stop.
    bool isPlaying() const;
    // The play position in samples of the clip.
    int timeSamples() const;
    // Moves the play position; a playing source jumps there, a stopped one starts
    // there at its next Play. Outside the clip: one log line and nothing changes.
    void SetTimeSamples(int sample);
    // The play position in seconds.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Audio;
    // Moves the position by `delta` samples of the clip; false once it stopped.
    bool Advance(double delta);
    void StopLocked();

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = false;

    // Playback state, shared with the audio thread under the Audio service's lock.
    Audio* audio_ = nullptr;
    size_t slot_ = 0;        // index in the service's list of sources
    double position_ = 0.0;  // in samples of the clip, fractional while resampling
    bool playing_ = false;
    bool cued_ = false;       // position_ was set while stopped: the next Play starts there
    int64_t playFrame_ = -1;  // the frame of the last Play
};

}  // namespace hex
