// Haptic presets under one shared throttle, slow motion, and the delayed
// scene reload that starts a level.

#include "game/services/game_manager.h"

#include "game/model/game_preferences.h"
#include "platform/core/log.h"

namespace hex {

namespace {

constexpr int kTargetFrameRate = 30;
constexpr float kNormalFixedStep = 0.02f;
// A quarter of the normal step, as the slow motion has always used.
constexpr float kSlowFixedStepBase = 0.005f;

}  // namespace

void GameManager::Awake() {
    instance.TakeLatest(*this);
    engine().time().targetFrameRate = kTargetFrameRate;
}

void GameManager::OnDestroy() {
    // A reload during a slow motion ends its sequence with this object; without
    // this the next scene would run slowed for good.
    if (slowMotions_ > 0) {
        Time& time = engine().time();
        time.timeScale = 1.0f;
        time.fixedDeltaTime = kNormalFixedStep;
        slowMotions_ = 0;
    }
}

void GameManager::NextLevel(float Delay) {
    StartCoroutine(RestartGame(Delay));
}

void GameManager::RestartLevel(float Delay) {
    StartCoroutine(RestartGame(Delay));
}

Sequence GameManager::RestartGame(float Delay) {
    co_await WaitSeconds(Delay);
    engine().RequestSceneLoad(engine().activeSceneName());
}

void GameManager::PlaySlowMotion(float SlowDuration, float SlowValue) {
    StartCoroutine(SlowMotion(SlowDuration, SlowValue));
}

Sequence GameManager::SlowMotion(float SlowTime, float SlowValue) {
    Time& time = engine().time();
    ++slowMotions_;
    time.timeScale = SlowValue;
    time.fixedDeltaTime = time.timeScale * kSlowFixedStepBase;
    Log::Write("Slow Start");
    co_await WaitRealSeconds(SlowTime);
    Log::Write("Slow End");
    time.timeScale = 1.0f;
    time.fixedDeltaTime = kNormalFixedStep;
    --slowMotions_;
}

void GameManager::VibrateSelection() {
    Vibrate(HapticPreset::Selection);
}
void GameManager::VibrateSucess() {
    Vibrate(HapticPreset::Success);
}
void GameManager::VibrateWarning() {
    Vibrate(HapticPreset::Warning);
}
void GameManager::VibrateFailure() {
    Vibrate(HapticPreset::Failure);
}
void GameManager::VibrateLight() {
    Vibrate(HapticPreset::LightImpact);
}
void GameManager::VibrateMedium() {
    Vibrate(HapticPreset::MediumImpact);
}
void GameManager::VibrateHeavy() {
    Vibrate(HapticPreset::HeavyImpact);
}
void GameManager::VibrateRigid() {
    Vibrate(HapticPreset::RigidImpact);
}
void GameManager::VibrateSoftImpact() {
    Vibrate(HapticPreset::SoftImpact);
}

void GameManager::Vibrate(HapticPreset preset) {
    if (GamePreferences::IsVibrationOn(engine()) && !vibrationOn_) {
        vibrationOn_ = true;
        if (Haptics* haptics = engine().Find<Haptics>()) haptics->Play(preset);
    }
    CallInvoke();
}

void GameManager::CallInvoke() {
    // A window is never extended: a request while one is scheduled changes nothing.
    if (!IsInvoking("AllowVibration")) {
        Invoke("AllowVibration", vibrationDelay, [this] { AllowVibration(); });
    }
}

void GameManager::AllowVibration() {
    vibrationOn_ = false;
}

}  // namespace hex
