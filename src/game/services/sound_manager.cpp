// Sound effects by name, their one-shot copies, and the master mute.

#include "game/services/sound_manager.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"

namespace hex {
namespace {

// A source without a clip counts as zero seconds long, so its copy is scheduled for removal with
// no delay.
float ClipLength(const AudioSource& source) {
    return source.clip() ? source.clip()->length() : 0.0f;
}

}  // namespace

void SoundManager::Awake() {
    instance.TakeLatest(*this);
}

AudioSource* SoundManager::Find(const std::string& SoundName) const {
    for (const Ref<AudioSource>& source : audioSouces) {
        // A source destroyed since it was listed counts as absent.
        AudioSource* live = source.if_alive();
        // Names are compared exactly, case included, and the first match in list order wins over
        // later duplicates.
        if (live && live->gameObject().name == SoundName) return live;
    }
    return nullptr;
}

void SoundManager::PlaySound(const std::string& SoundName) {
    // Plays at whatever pitch earlier calls left on the source.
    if (AudioSource* source = Find(SoundName)) source->Play();
}

void SoundManager::PlayReverseSound(const std::string& SoundName) {
    AudioSource* source = Find(SoundName);
    if (!source || !source->clip()) return;
    // Backward playback needs samples behind its position, so it starts at the last valid index,
    // one below the sample count.
    source->SetTimeSamples(source->clip()->samples() - 1);
    source->SetPitch(-1.0f);
    source->Play();
    // The length is read now, so replacing the clip during the wait does not change when the pitch
    // returns.
    StartCoroutine(ReturnToNormal(Ref<AudioSource>(source), source->clip()->length()));
}

Sequence SoundManager::ReturnToNormal(Ref<AudioSource> AS, float After) {
    co_await WaitSeconds(After);
    // The source may have been destroyed during the wait, which is why a Ref is held and tested
    // here.
    if (!AS) co_return;
    AS->SetTimeSamples(0);
    AS->SetPitch(1.0f);
}

void SoundManager::PlaySound_Pitch(const std::string& SoundName, float SoundPitch) {
    if (AudioSource* source = Find(SoundName)) {
        source->SetPitch(SoundPitch);
        source->Play();
    }
}

void SoundManager::PlaySound_IncreasePitch(const std::string& SoundName, float pitchIncrease) {
    if (AudioSource* source = Find(SoundName)) {
        // The step adds to the source's current pitch and stays there: from 1, two calls with 0.1
        // leave 1.2. ResetPitch starts the series over.
        source->SetPitch(source->pitch() + pitchIncrease);
        source->Play();
    }
}

void SoundManager::CreateAndPlaySound(const std::string& SoundName) {
    if (AudioSource* source = Find(SoundName)) PlayCopy(*source);
}

void SoundManager::CreateAndPlaySound_Pitch(const std::string& SoundName, float SoundPitch) {
    if (AudioSource* source = Find(SoundName)) {
        // Set on the listed source before copying so that the copy is made with this pitch; the
        // source keeps it afterwards.
        source->SetPitch(SoundPitch);
        PlayCopy(*source);
    }
}

// The copy becomes a child of this manager's object but is not added to audioSouces, so lookups by
// name still reach the original and overlapping copies can sound together.
void SoundManager::PlayCopy(AudioSource& source) {
    GameObject& copy = scene().Instantiate(source.gameObject(), &transform());
    // The copy lives for the clip's length in game time, whatever its pitch.
    copy.AddComponent<SoundController>().DestroySound(ClipLength(source));
    if (auto* played = copy.GetComponent<AudioSource>()) played->Play();
}

void SoundManager::ResetPitch(const std::string& SoundName) {
    if (AudioSource* source = Find(SoundName)) source->SetPitch(1.0f);
}

void SoundManager::ReplaceSound(std::shared_ptr<const AudioClip> newSound,
                                const std::string& SoundName) {
    if (AudioSource* source = Find(SoundName)) source->SetClip(std::move(newSound));
}

void SoundManager::MuteAllSound() {
    // Only the mixer's exposed volume changes; sources keep playing and keep their own settings.
    // Without a mixer, muting does nothing.
    if (mixer) mixer->SetFloat("MasterVol", kSilentDb);
}

void SoundManager::UnmuteAllSound() {
    // Zero decibels means no attenuation, not silence.
    if (mixer) mixer->SetFloat("MasterVol", 0.0f);
}

void SoundController::DestroySound(float timeToDestroy) {
    // The delay runs on this component, which sits on the copy itself, so each copy has its own
    // timer.
    Invoke("DestoryAfter", timeToDestroy, [this] { DestoryAfter(); });
}

void SoundController::DestoryAfter() {
    scene().Destroy(gameObject());
}

}  // namespace hex
