#pragma once
// The global counters and settings of the saved progress (current level and
// state, coins, a few settings), reached through static accessors, and the
// small text, array and angle utilities that the interface uses.
//
// Every accessor reads and writes the store of the engine it is given (a
// component passes its own, engine()); an absent key reads as its default.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace hex {

class Store;

class GamePreferences {
public:
    // The store of the game in that engine, which every saved value goes through.
    static Store& GameStore(Engine& engine);

    // A date and time as the saved progress keeps it (to the second).
    using DateTime = std::chrono::system_clock::time_point;

    GamePreferences() = delete;

    // Key strings of the store; never changed at run time.
    static inline const std::string level = "level";            // current level index
    static inline const std::string stateID = "stateID";        // current state index
    static inline const std::string levelRetry = "retrylevel";  // unused retry counter
    static inline const std::string vibration = "vibration";    // haptics on (1) or off
    static inline const std::string sound = "sound";            // sound on (1) or off
    static inline const std::string fpsCounter = "fpsCounter";  // frame counter shown (1) or not
    static inline const std::string keys = "keys";              // declared, never stored
    static inline const std::string randomPrices = "randomPrices";        // declared, never stored
    static inline const std::string coins = "coins";                      // the player's coins
    static inline const std::string sfxVolume = "sfxVolume";              // unused effects volume
    static inline const std::string musicVolume = "musicVolume";          // unused music volume
    static inline const std::string power = "power";                      // unused
    static inline const std::string offlineEarnings = "offlineEarnings";  // unused
    static inline const std::string lastLoginDate = "lastlogindate";      // unused date
    static inline const std::string offlineEarningDate = "offlinedate";   // unused date
    static inline const std::string firstTimeEntry = "firsttimeentry";    // unused
    static inline const std::string initialClawID = "initialClawID";      // unused counter
    static inline const std::string initialClawPrice = "initialClawPrice";  // unused counter
    static inline const std::string tutorialDone = "tutorialDone";          // unused flag
    static inline const std::string campaignPasses = "campaignPasses";      // passes completed

    // The player's coins (default 0).
    static int GetGameCoins(Engine& engine);
    // Adds coins, saturating at the int range, then refreshes the coin label.
    static void AddGameCoins(Engine& engine, int Coins);
    // Removes coins, never below 0, then refreshes the coin label.
    static void SubtractGameCoins(Engine& engine, int Coins);
    // Sets what refreshes the coin label after a coin change (called with false:
    // no animation). The interface installs it; the model cannot see the interface.
    static void SetCoinLabelRefresher(std::function<void(bool)> refresher);

    // 0-based index of the current level within the current state.
    static int GetLevel(Engine& engine);
    // Stores the current level index.
    static void SetLevel(Engine& engine, int Level);
    // 0-based index of the current state.
    static int GetState(Engine& engine);
    // Stores the current state index.
    static void SetState(Engine& engine, int value);

    // Completed passes of the whole campaign (default 0).
    static int GetCampaignPasses(Engine& engine);
    // One more completed pass, staying at the largest int.
    static void AddCampaignPass(Engine& engine);

    // True only when "vibration" is exactly 1 (default on).
    static bool IsVibrationOn(Engine& engine);
    // Stores 1 or 0.
    static void SetVibration(Engine& engine, bool Vibration);
    // True only when "sound" is exactly 1 (default on).
    static bool IsSoundOn(Engine& engine);
    // Stores 1 or 0.
    static void SetSounds(Engine& engine, bool Sound);
    // True only when "fpsCounter" is exactly 1 (default off).
    static bool IsFpsCounterOn(Engine& engine);
    // Stores 1 or 0.
    static void SetFpsCounter(Engine& engine, bool shown);

    // Effects volume (default 1).
    static float GetSFxVolume(Engine& engine);
    // Stores the effects volume.
    static void SetSFxVolume(Engine& engine, float volume);
    // Music volume (default 1).
    static float GetMusicVolume(Engine& engine);
    // Stores the music volume.
    static void SetMusicVolume(Engine& engine, float volume);

    // Retry counter (default 0).
    static int GetLevelRetry(Engine& engine);
    // Stores the retry counter.
    static void SetLevelRetry(Engine& engine, int Level);
    // Power (default 5).
    static int GetPower(Engine& engine);
    // Stores the power.
    static void SetPower(Engine& engine, int value);
    // Offline earnings (default 1).
    static int GetOfflineEarnings(Engine& engine);
    // Stores the offline earnings.
    static void SetOfflineEarnings(Engine& engine, int value);

    // Stores a date and time as text (see DateTimeText).
    static void SetLastLoginDate(Engine& engine, DateTime CurrentTime);
    // The stored date and time; an absent or unreadable text reads as now.
    static DateTime GetLastLoginDate(Engine& engine);
    // Stores a date and time as text (see DateTimeText).
    static void SetOfflineDate(Engine& engine, DateTime CurrentTime);
    // The stored date and time; an absent or unreadable text reads as now.
    static DateTime GetOfflineDate(Engine& engine);

    // Stores the first-entry value.
    static void SetFirstTimeEntry(Engine& engine, int Value);
    // The first-entry value (default 0).
    static int GetFirstTimeEntry(Engine& engine);
    // The claw counter (default 0).
    static int GetInitialClawID(Engine& engine);
    // Stores the claw counter plus 1.
    static void AddInitialClawID(Engine& engine);
    // The claw price counter (default 0).
    static int GetInitialClawPrice(Engine& engine);
    // Stores the claw price counter plus 1.
    static void SetInitialClawPrice(Engine& engine);
    // True when "tutorialDone" is not 0.
    static bool isTutorialDone(Engine& engine);
    // Stores 1.
    static void SetTutorial(Engine& engine);

    // The stored form of a date: ISO 8601 in UTC to the second, "2024-03-09T14:05:00Z".
    static std::string DateTimeText(DateTime time);
    // Reads a text written by DateTimeText; false when it is not one.
    static bool ParseDateTimeText(const std::string& text, DateTime& out);

    // The short coin text: plain below 1000, else 1.5K, 2.3M, 2B (one decimal at most),
    // with the player's decimal separator (1,5K under a German locale).
    static std::string FormatNumberText(int Value);
    // The same for a float, with up to two decimals (1.23K).
    static std::string FormatNumberText(float Value);

    // The decimal separator of the number texts. Until one is set, the numeric
    // locale of the environment (LC_ALL, LC_NUMERIC, LANG) decides, read once.
    static const std::string& DecimalSeparator();
    // Sets the separator (empty: back to the environment's).
    static void SetDecimalSeparator(std::string separator);
    // The decimal separator of a locale ("" is the environment's); "." for C,
    // POSIX and a locale that is not installed, with one log line for that.
    static std::string LocaleDecimalSeparator(const std::string& locale);

    // Shuffles in place with that engine's random generator and returns the same list.
    static std::vector<std::string>& ReshuffleStringArray(Engine& engine,
                                                          std::vector<std::string>& texts);
    // Shuffles any list in place (forward Fisher-Yates) and returns the same list.
    template <class T>
    static std::vector<T>& ReshuffleObjectArray(Engine& engine, std::vector<T>& objs);

    // Clamps an angle in degrees into [min, max], trying the turn above or below
    // first when the range straddles 0 or lies above it.
    static float ClampAngle(float angle, float min, float max);
};

template <class T>
std::vector<T>& GamePreferences::ReshuffleObjectArray(Engine& engine, std::vector<T>& objs) {
    if (objs.empty()) return objs;
    Random& random = engine.random();
    const int last = static_cast<int>(objs.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const int r = random.Range(i, last);
        std::swap(objs[static_cast<size_t>(i)], objs[static_cast<size_t>(r)]);
    }
    return objs;
}

}  // namespace hex
