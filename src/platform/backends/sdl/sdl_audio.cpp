#include "platform/backends/sdl/sdl_audio.h"

#include <SDL.h>

#include <string>

#include "platform/core/log.h"

namespace hex {
namespace {

void RunSilent(const char* why) {
    Log::Write(std::string("audio: no audio device, running silent (") + why + ")");
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(Audio& audio) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        RunSilent(SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(audio));
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // About 21 ms at 48 kHz: short enough that a sound starts within a frame.
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // The format stays float (SDL converts if the hardware wants another);
    // rate and channels are taken as the device offers them.
    device->device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device->device_ == 0) {
        RunSilent(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->frequency_ = have.freq;
    device->channels_ = have.channels;
    Log::Write(std::string("audio: ") + SDL_GetCurrentAudioDriver() + " output at " +
               std::to_string(have.freq) + " Hz, " + std::to_string(have.channels) + " channels");
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ == 0) return;
    // Closing waits for the audio thread to leave the callback.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Start() {
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::SetPaused(bool paused) {
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool SdlAudioDevice::paused() const {
    return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PAUSED;
}

void SdlAudioDevice::Lock() {
    SDL_LockAudioDevice(device_);
}

void SdlAudioDevice::Unlock() {
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    // SDL holds the device lock while it calls us.
    auto* device = static_cast<SdlAudioDevice*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float)) / device->channels_;
    device->audio_.Mix(reinterpret_cast<float*>(stream), frames, device->channels_,
                       device->frequency_);
}

bool StartSdlAudio(Audio& audio) {
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(audio);
    if (!device) return false;
    audio.SetDevice(std::move(device));
    return true;
}

}  // namespace hex
