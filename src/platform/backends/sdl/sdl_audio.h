#pragma once
// The SDL audio device: it pulls samples from Audio::Mix on SDL's audio thread.

#include <memory>

#include "platform/audio/audio.h"

namespace hex {

// The opened SDL output (32-bit float samples).
class SdlAudioDevice : public AudioDevice {
public:
    // Opens the default output of the current SDL audio driver, paused; null
    // (and one log line) when there is none. `audio` must outlive the device.
    static std::unique_ptr<SdlAudioDevice> Open(Audio& audio);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void Start() override;
    void SetPaused(bool paused) override;
    bool paused() const override;
    void Lock() override;
    void Unlock() override;
    int frequency() const override { return frequency_; }
    int channels() const override { return channels_; }

private:
    explicit SdlAudioDevice(Audio& audio) : audio_(audio) {}
    static void Callback(void* self, unsigned char* stream, int bytes);

    Audio& audio_;
    unsigned device_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
};

// Opens the SDL output and hands it to `audio`. Without one the game runs
// silent, its sources advancing by frame time as when headless: returns false.
bool StartSdlAudio(Audio& audio);

}  // namespace hex
