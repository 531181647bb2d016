/*
 * Plays rumble patterns through the browser's vibration call and passes analytics events to the
 * page's own script. Both methods build JSON text in C++ and hand it to an EM_JS function, which
 * parses it in JavaScript. Errors thrown by the vibration call or by the page's handler are
 * swallowed there.
 */
#include "platform/backends/web/web_services.h"

#include <emscripten.h>

#include <string>

#include "platform/backends/sdl/sdl_haptics.h"

namespace {

// clang-format off
EM_JS(void, hex_vibrate, (const char* pattern), {
    try {
        if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') {
            navigator.vibrate(JSON.parse(UTF8ToString(pattern)));
        }
    } catch (e) {
    }
});

EM_JS(void, hex_analytics, (const char* json), {
    const text = UTF8ToString(json);
    console.log('analytics ' + text);
    try {
        if (typeof window !== 'undefined' && typeof window.hexlandAnalytics === 'function') {
            window.hexlandAnalytics(JSON.parse(text));
        }
    } catch (e) {
    }
});
// clang-format on

}  // namespace

namespace hex {

void WebHaptics::Play(HapticPreset preset) {
    // navigator.vibrate takes on, off, on... milliseconds.
    std::string pattern = "[";
    double at = 0.0;
    for (const RumblePulse& pulse : RumblePattern(preset)) {
        if (at > 0.0) {
            // Starts are in seconds, durations in milliseconds: pulses of 40 ms at 0 s and 20 ms
            // at 0.5 s give 40, 460, 20. An overlap gives a pause of 0, which keeps on and off
            // times alternating.
            const double gap = pulse.start * 1000.0 - at;
            pattern += std::to_string(gap > 0.0 ? static_cast<int>(gap) : 0) + ",";
        }
        pattern += std::to_string(pulse.duration);
        pattern += ",";
        at = pulse.start * 1000.0 + pulse.duration;
    }
    if (pattern.size() > 1) pattern.pop_back();
    pattern += "]";
    hex_vibrate(pattern.c_str());
}

void WebAnalyticsBackend::Send(const AnalyticsEvent& event) {
    hex_analytics(ToJson(event).dump().c_str());
}

}  // namespace hex
