#pragma once
// Sound effects by name: one audio source per sound, each on its own object
// whose name is the sound's name. Also the one-shot copies and the master mute.

#include <string>
#include <vector>

#include "game/model/instance_slot.h"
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

    // Takes the slot.
    void Awake() override;

    // Each of these does nothing for a name that no source has.
    // Plays the sound from its start, on its own source.
    void PlaySound(const std::string& SoundName);
    // Plays the sound backwards from its end, then sets its pitch back to 1.
    void PlayReverseSound(const std::string& SoundName);
    // Sets the sound's pitch, then plays it.
    void PlaySound_Pitch(const std::string& SoundName, float SoundPitch);
    // Raises the sound's pitch by the step, then plays it (a rising series).
    void PlaySound_IncreasePitch(const std::string& SoundName, float pitchIncrease);
    // Plays a copy of the sound's source, which removes itself once played.
    void CreateAndPlaySound(const std::string& SoundName);
    // Sets the sound's pitch, then plays a copy of its source.
    void CreateAndPlaySound_Pitch(const std::string& SoundName, float SoundPitch);
    // Sets the sound's pitch back to 1.
    void ResetPitch(const std::string& SoundName);
    // Gives the sound's source another clip.
    void ReplaceSound(std::shared_ptr<const AudioClip> newSound, const std::string& SoundName);
    // Silences every sound through the mixer's master volume.
    void MuteAllSound();
    // Puts the master volume back to full.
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
    // Destroys the copy after this many seconds of game time.
    void DestroySound(float timeToDestroy);

private:
    void DestoryAfter();
};

// The background music: survives scene loads; the copy each reload brings removes itself.
class CalmMusic : public Component {
public:
    static inline InstanceSlot<CalmMusic> Instance;  // first wins, persists
    // Takes the slot and survives loads, or destroys this object if a live one holds it.
    void Awake() override { Instance.ClaimFirst(*this); }
};

}  // namespace hex
