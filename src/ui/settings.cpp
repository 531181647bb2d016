// The settings panel behind the gear button: sound, vibration and the frame
// counter on or off, kept in the saved settings.

#include "model/game_preferences.h"
#include "platform/audio/audio_mixer.h"
#include "platform/ui/rect_transform.h"
#include "ui/ui_controller.h"
#include "ui/ui_helpers.h"

namespace hex {

using ui_detail::SetText;
using ui_detail::Show;

namespace {

constexpr const char* kMasterVolume = "MasterVol";
constexpr float kFullVolumeDb = 0.0f;

}  // namespace

void UIController::OnClickSettingsButton() {
    RefreshSettingsPanel();
    Show(settingsPanel, true);
    // The hand points at the play button under the panel: it would point at a toggle.
    MergeGamePlay* merge = ui_detail::MergeOf(*this);
    if (merge && IsShown(merge->tutorialHandTransform)) {
        Show(merge->tutorialHandTransform, false);
        handHiddenBySettings_ = true;
    }
}

void UIController::OnClickCloseSettings() {
    Show(settingsPanel, false);
    if (!handHiddenBySettings_) return;
    handHiddenBySettings_ = false;
    if (MergeGamePlay* merge = ui_detail::MergeOf(*this)) Show(merge->tutorialHandTransform, true);
}

void UIController::OnClickToggleSound() {
    GamePreferences::SetSounds(!GamePreferences::IsSoundOn());
    ApplySoundSetting();
    RefreshSettingsPanel();
}

void UIController::OnClickToggleVibration() {
    // The haptic presets read the saved setting at every request.
    GamePreferences::SetVibration(!GamePreferences::IsVibrationOn());
    RefreshSettingsPanel();
}

void UIController::OnClickToggleFps() {
    GamePreferences::SetFpsCounter(!GamePreferences::IsFpsCounterOn());
    ApplyFpsSetting();
    RefreshSettingsPanel();
}

void UIController::ApplyFpsSetting() {
    Show(fpsCounter, GamePreferences::IsFpsCounterOn());
}

void UIController::RefreshSettingsPanel() {
    SetText(soundToggleTxt, GamePreferences::IsSoundOn() ? "Sound: On" : "Sound: Off");
    SetText(vibrationToggleTxt,
            GamePreferences::IsVibrationOn() ? "Vibration: On" : "Vibration: Off");
    SetText(fpsToggleTxt, GamePreferences::IsFpsCounterOn() ? "FPS counter: On" : "FPS counter: Off");
}

void UIController::ApplySoundSetting() {
    AudioMixer* mixer = engine().Find<AudioMixer>();
    if (!mixer) return;
    mixer->SetFloat(kMasterVolume, GamePreferences::IsSoundOn() ? kFullVolumeDb : kSilentDb);
}

}  // namespace hex
