#pragma once
// Vibration and analytics in a web browser.

#include "platform/services/analytics_client.h"
#include "platform/services/haptics.h"

namespace hex {

// Presets as the browser's vibration (navigator.vibrate) in the rumble
// patterns' rhythm; where the browser cannot vibrate, nothing happens.
class WebHaptics : public HapticsBackend {
public:
    void Play(HapticPreset preset) override;
};

// Each event as one JSON line on the browser console ("analytics {...}"), and
// handed to window.hexlandAnalytics(event) when the page defines it.
class WebAnalyticsBackend : public AnalyticsBackend {
public:
    void Send(const AnalyticsEvent& event) override;
};

}  // namespace hex
