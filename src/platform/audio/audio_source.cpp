/*
 * Holds one clip's settings and playback state, and moves the position when the Audio service
 * calls Advance. Enabling registers the source with the service and disabling stops and removes
 * it. The state is shared with the audio thread, so public methods change it under a Guard, while
 * StopLocked and Advance take no lock and expect the caller to have dealt with it.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace hex {

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

AudioSource::~AudioSource() {
    if (audio_) audio_->Unregister(*this);
}

void AudioSource::SetClip(AudioClipPtr clip) {
    Audio::Guard guard(audio_);
    // Stopping under the same lock as the swap keeps a position in the old clip from being used to
    // index the new one.
    StopLocked();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    Audio::Guard guard(audio_);
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        Log::Write("AudioSource " + gameObject().name + ": pitch is not a finite number");
        return;
    }
    Audio::Guard guard(audio_);
    pitch_ = pitch;
}

void AudioSource::SetLoop(bool loop) {
    Audio::Guard guard(audio_);
    loop_ = loop;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Write("AudioSource " + gameObject().name + ": cannot play while inactive or disabled");
        return;
    }
    if (!clip_ || clip_->samples() == 0) {
        Log::Write("AudioSource " + gameObject().name + ": has no clip to play");
        return;
    }
    {
        Audio::Guard guard(audio_);
        // A cued position wins even with a negative pitch. Otherwise a 100-sample clip starts at
        // 99 when played backwards, since starting at 0 would end it on the first step.
        if (!cued_) position_ = pitch_ < 0.0f ? clip_->samples() - 1 : 0.0;
        cued_ = false;
        playing_ = true;
    }
    if (audio_) {
        playFrame_ = audio_->frame();
        audio_->RecordPlay(*this);
    }
}

void AudioSource::Stop() {
    Audio::Guard guard(audio_);
    StopLocked();
}

void AudioSource::StopLocked() {
    playing_ = false;
    cued_ = false;
    position_ = 0.0;
}

bool AudioSource::isPlaying() const {
    Audio::Guard guard(audio_);
    return playing_;
}

int AudioSource::timeSamples() const {
    Audio::Guard guard(audio_);
    return static_cast<int>(std::floor(position_));
}

void AudioSource::SetTimeSamples(int sample) {
    const int count = clip_ ? clip_->samples() : 0;
    // Sample 0 is accepted even without a clip, so rewinding always works.
    if (sample != 0 && (sample < 0 || sample >= count)) {
        Log::Write("AudioSource " + gameObject().name + ": sample " + std::to_string(sample) +
                   " is outside the clip (" + std::to_string(count) + " samples)");
        return;
    }
    Audio::Guard guard(audio_);
    position_ = sample;
    cued_ = !playing_;
}

float AudioSource::time() const {
    if (!clip_) return 0.0f;
    return static_cast<float>(timeSamples()) / static_cast<float>(clip_->frequency());
}

void AudioSource::OnEnable() {
    if (!audio_) {
        if (Engine* engine = scene().engine()) {
            // Registration precedes Play so that the play is locked and recorded; without an Audio
            // service the source plays unrecorded and nothing advances it.
            if (Audio* audio = engine->Find<Audio>()) audio->Register(*this);
        }
    }
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
    // Stop comes before Unregister, which clears audio_ and with it the way to the lock.
    Stop();
    if (audio_) audio_->Unregister(*this);
}

void AudioSource::OnDestroy() {
    if (audio_) audio_->Unregister(*this);
}

bool AudioSource::Advance(double delta) {
    const double count = clip_ ? clip_->samples() : 0;
    if (count <= 0) {
        StopLocked();
        return false;
    }
    position_ += delta;
    if (position_ >= count || position_ < 0.0) {
        if (!loop_) {
            StopLocked();
            return false;
        }
        // Wraps by the remainder, so a step may span several clip lengths. With 100 samples, 101.5
        // becomes 1.5, and -0.5 stays -0.5 until count is added, giving 99.5.
        position_ = std::fmod(position_, count);
        if (position_ < 0.0) position_ += count;
        // fmod of a value just below zero can round up to exactly `count`.
        if (position_ >= count) position_ = 0.0;
    }
    return true;
}

}  // namespace hex
