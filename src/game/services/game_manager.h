#pragma once
// The scene's controller for haptic presets under one shared throttle, slow
// motion, and the delayed scene reload that starts a level.

#include "game/model/instance_slot.h"
#include "platform/core/engine.h"
#include "platform/services/haptics.h"

namespace hex {

class GameManager : public Component {
public:
    static inline InstanceSlot<GameManager> instance;  // latest wins

    bool isGameOn = false;        // true while a level is played (set by the screen flow)
    float vibrationDelay = 0.2f;  // length of a vibration window, in scaled seconds

    // Takes the slot and caps the frame rate at 30 frames per second.
    void Awake() override;
    // Puts normal time back if a slow motion was running when the scene unloads.
    void OnDestroy() override;

    // Both reload the active scene after Delay scaled seconds; the saved
    // progress written before decides which level it shows.
    void NextLevel(float Delay);
    void RestartLevel(float Delay);
    // Runs the game at SlowValue for SlowDuration real seconds.
    void PlaySlowMotion(float SlowDuration, float SlowValue);

    // The nine haptic presets, under one throttle: each plays its preset when
    // vibration is on and no window is open, then opens a window if none is
    // scheduled.
    void VibrateSelection();
    void VibrateSucess();
    void VibrateWarning();
    void VibrateFailure();
    void VibrateLight();
    void VibrateMedium();
    void VibrateHeavy();
    void VibrateRigid();
    void VibrateSoftImpact();

    // True while a vibration window is open.
    bool vibrationOn() const { return vibrationOn_; }

private:
    Sequence RestartGame(float Delay);
    Sequence SlowMotion(float SlowTime, float SlowValue);
    void Vibrate(HapticPreset preset);
    void CallInvoke();
    void AllowVibration();

    bool vibrationOn_ = false;
    int slowMotions_ = 0;  // slow motions running now
};

}  // namespace hex
