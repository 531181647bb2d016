#pragma once
// Sound effects by name: one audio source per sound, each on its own object
// whose name is the sound's name. Also the one-shot copies and the master mute.

#include <string>
#include <vector>

#include "model/instance_slot.h"
#include "platform/core/engine.h"

namespace hex {

class AudioMixer;
class AudioSource;
class AudioClip;

class SoundManager : public Component {
public:
    static inline InstanceSlot<SoundManager> instance;  // latest wins

    AudioMixer* mixer = nullptr;                // exposes "MasterVol" in decibels
    std::vector<Ref<AudioSource>> audioSouces;  // the sounds, found by their object's name

    void Awake() override;

    void PlaySound(const std::string& SoundName);
    void PlayReverseSound(const std::string& SoundName);
    void PlaySound_Pitch(const std::string& SoundName, float SoundPitch);
    void PlaySound_IncreasePitch(const std::string& SoundName, float pitchIncrease);
    void CreateAndPlaySound(const std::string& SoundName);
    void CreateAndPlaySound_Pitch(const std::string& SoundName, float SoundPitch);
    void ResetPitch(const std::string& SoundName);
    void ReplaceSound(std::shared_ptr<const AudioClip> newSound, const std::string& SoundName);
    void MuteAllSound();
    void UnmuteAllSound();

    // The first listed source whose object has exactly this name, or null.
    AudioSource* Find(const std::string& SoundName) const;

private:
    Sequence ReturnToNormal(Ref<AudioSource> AS, float After);
    void PlayCopy(AudioSource& source);
};

// Added to each one-shot copy: destroys the copy when its sound has played.
class SoundController : public Component {
public:
    void DestroySound(float timeToDestroy);

private:
    void DestoryAfter();
};

// The background music: survives scene loads; the copy each reload brings removes itself.
class CalmMusic : public Component {
public:
    static inline InstanceSlot<CalmMusic> Instance;  // first wins, persists
    void Awake() override { Instance.ClaimFirst(*this); }
};

}  // namespace hex
