// The settings panel behind the gear button: sound, vibration and the frame
// counter on or off, kept in the saved settings.

#include <string>

#include "game/model/game_preferences.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_helpers.h"
#include "platform/audio/audio_mixer.h"
#include "platform/ui/rect_transform.h"

namespace hex {

using ui_detail::SetText;
using ui_detail::Show;

namespace {

constexpr const char* kMasterVolume = "MasterVol";
constexpr float kFullVolumeDb = 0.0f;

// An "On" toggle is the accent colour with white words; an "Off" one grey
// with dark words, so the state reads by the word as well as the colour.
constexpr unsigned kOnFace = 0xFF9800;
constexpr unsigned kOffFace = 0xCFD8DC;
constexpr unsigned kOnWords = 0xFFFFFF;
constexpr unsigned kOffWords = 0x455A64;

void ShowToggle(const Ref<Text>& label, const char* what, bool on) {
    Text* text = label.if_alive();
    if (!text) return;
    text->text = std::string(what) + (on ? ": On" : ": Off");
    text->color = UiColor(on ? kOnWords : kOffWords);
    if (Transform* parent = text->transform().parent()) {
        if (Image* face = parent->gameObject().GetComponent<Image>()) {
            face->color = UiColor(on ? kOnFace : kOffFace);
        }
    }
}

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
    GamePreferences::SetSounds(engine(), !GamePreferences::IsSoundOn(engine()));
    ApplySoundSetting();
    RefreshSettingsPanel();
}

void UIController::OnClickToggleVibration() {
    // The haptic presets read the saved setting at every request.
    GamePreferences::SetVibration(engine(), !GamePreferences::IsVibrationOn(engine()));
    RefreshSettingsPanel();
}

void UIController::OnClickToggleFps() {
    GamePreferences::SetFpsCounter(engine(), !GamePreferences::IsFpsCounterOn(engine()));
    ApplyFpsSetting();
    RefreshSettingsPanel();
}

void UIController::ApplyFpsSetting() {
    const bool on = GamePreferences::IsFpsCounterOn(engine());
    Show(fpsCounterBacking, on);
    Show(fpsCounter, on);
}

void UIController::RefreshSettingsPanel() {
    ShowToggle(soundToggleTxt, "Sound", GamePreferences::IsSoundOn(engine()));
    ShowToggle(vibrationToggleTxt, "Vibration", GamePreferences::IsVibrationOn(engine()));
    ShowToggle(fpsToggleTxt, "FPS counter", GamePreferences::IsFpsCounterOn(engine()));
}

void UIController::ApplySoundSetting() {
    AudioMixer* mixer = engine().Find<AudioMixer>();
    if (!mixer) return;
    mixer->SetFloat(kMasterVolume,
                    GamePreferences::IsSoundOn(engine()) ? kFullVolumeDb : kSilentDb);
}

}  // namespace hex
