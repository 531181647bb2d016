// The store accessors of the global counters and settings, and the date text.

#include "game/model/game_preferences.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/store/store.h"

namespace hex {
namespace {

// Keeps the saved counters, settings and dates in the store of the engine passed in, holding no
// copy of its own, so a getter sees what that store has at the moment of the call. Counters that
// grow are read, computed without int overflow and written back. A coin change then runs one
// callback shared by the whole process, after the write, so a label that reads the coins gets the
// new total. Dates are kept as UTC text of fixed form and come back through a strict parser, with
// the current time standing in when it refuses.
Store& TheStore(Engine& engine) {
    return GamePreferences::GameStore(engine);
}

}  // namespace

Store& GamePreferences::GameStore(Engine& engine) {
    return engine.Get<Store>();
}

namespace {

// Narrows a 64-bit result to the stored int. Callers must widen before they add: 2147483647 + 1
// then arrives as 2147483648 and is kept as 2147483647, where an int addition would already have
// overflowed.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A function-local static is built on first use, so a refresher can be installed from any point of
// start-up. It is not tied to an engine: a coin change in any of them runs the same callback.
std::function<void(bool)>& CoinLabelRefresher() {
    static std::function<void(bool)> refresher;
    return refresher;
}

void RefreshCoinLabel() {
    // Calling an empty std::function throws, so this test lets coins change before a refresher is
    // installed.
    if (CoinLabelRefresher()) CoinLabelRefresher()(false);
}

// Seconds since the epoch that a system_clock time point can hold.
bool Representable(std::chrono::seconds s) {
    using std::chrono::floor;
    using std::chrono::seconds;
    using std::chrono::system_clock;
    // Both limits are drawn in by a second, so the later conversion to the clock's finer ticks
    // cannot overflow. Where the clock counts nanoseconds in 64 bits, the range ends about 292
    // years either side of 1970, so a well-formed year 9999 is still refused.
    return s >= floor<seconds>(system_clock::time_point::min().time_since_epoch()) + seconds(1) &&
           s <= floor<seconds>(system_clock::time_point::max().time_since_epoch()) - seconds(1);
}

GamePreferences::DateTime NowToTheSecond() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

GamePreferences::DateTime ReadDate(Engine& engine, const std::string& key) {
    // The default is the current time in the stored form, so an absent key goes through the same
    // parse as a saved date.
    const std::string text =
        TheStore(engine).GetString(key, GamePreferences::DateTimeText(NowToTheSecond()));
    GamePreferences::DateTime time;
    if (GamePreferences::ParseDateTimeText(text, time)) return time;
    return NowToTheSecond();
}

}  // namespace

int GamePreferences::GetGameCoins(Engine& engine) {
    return TheStore(engine).GetInt(coins, 0);
}

void GamePreferences::AddGameCoins(Engine& engine, int Coins) {
    // A negative amount lowers the balance without the floor of SubtractGameCoins: 5 coins plus -8
    // stores -3.
    TheStore(engine).SetInt(coins, Saturate(int64_t{GetGameCoins(engine)} + Coins));
    RefreshCoinLabel();
}

void GamePreferences::SubtractGameCoins(Engine& engine, int Coins) {
    // The floor comes before the narrowing: 30 coins minus 50 gives -20 and stores 0. A negative
    // amount adds coins, and Saturate then caps the top.
    TheStore(engine).SetInt(coins,
                            Saturate(std::max<int64_t>(int64_t{GetGameCoins(engine)} - Coins, 0)));
    RefreshCoinLabel();
}

void GamePreferences::SetCoinLabelRefresher(std::function<void(bool)> refresher) {
    // Replaces the earlier refresher; an empty function turns refreshing off. Whatever the
    // callable refers to must outlive its stay here.
    CoinLabelRefresher() = std::move(refresher);
}

int GamePreferences::GetLevel(Engine& engine) {
    return TheStore(engine).GetInt(level, 0);
}
void GamePreferences::SetLevel(Engine& engine, int Level) {
    TheStore(engine).SetInt(level, Level);
}
int GamePreferences::GetState(Engine& engine) {
    return TheStore(engine).GetInt(stateID, 0);
}
void GamePreferences::SetState(Engine& engine, int value) {
    TheStore(engine).SetInt(stateID, value);
}

int GamePreferences::GetCampaignPasses(Engine& engine) {
    // A negative stored count reads as 0, so the next added pass stores 1.
    return std::max(TheStore(engine).GetInt(campaignPasses, 0), 0);
}
void GamePreferences::AddCampaignPass(Engine& engine) {
    const int passes = GetCampaignPasses(engine);
    TheStore(engine).SetInt(campaignPasses,
                            passes == std::numeric_limits<int>::max() ? passes : passes + 1);
}

bool GamePreferences::IsVibrationOn(Engine& engine) {
    return TheStore(engine).GetInt(vibration, 1) == 1;
}
void GamePreferences::SetVibration(Engine& engine, bool Vibration) {
    TheStore(engine).SetInt(vibration, Vibration ? 1 : 0);
}
bool GamePreferences::IsSoundOn(Engine& engine) {
    return TheStore(engine).GetInt(sound, 1) == 1;
}
void GamePreferences::SetSounds(Engine& engine, bool Sound) {
    TheStore(engine).SetInt(sound, Sound ? 1 : 0);
}
bool GamePreferences::IsFpsCounterOn(Engine& engine) {
    return TheStore(engine).GetInt(fpsCounter, 0) == 1;
}
void GamePreferences::SetFpsCounter(Engine& engine, bool shown) {
    TheStore(engine).SetInt(fpsCounter, shown ? 1 : 0);
}

float GamePreferences::GetSFxVolume(Engine& engine) {
    return TheStore(engine).GetFloat(sfxVolume, 1.0f);
}
void GamePreferences::SetSFxVolume(Engine& engine, float volume) {
    TheStore(engine).SetFloat(sfxVolume, volume);
}
float GamePreferences::GetMusicVolume(Engine& engine) {
    return TheStore(engine).GetFloat(musicVolume, 1.0f);
}
void GamePreferences::SetMusicVolume(Engine& engine, float volume) {
    TheStore(engine).SetFloat(musicVolume, volume);
}

int GamePreferences::GetLevelRetry(Engine& engine) {
    return TheStore(engine).GetInt(levelRetry, 0);
}
void GamePreferences::SetLevelRetry(Engine& engine, int Level) {
    TheStore(engine).SetInt(levelRetry, Level);
}
int GamePreferences::GetPower(Engine& engine) {
    return TheStore(engine).GetInt(power, 5);
}
void GamePreferences::SetPower(Engine& engine, int value) {
    TheStore(engine).SetInt(power, value);
}
int GamePreferences::GetOfflineEarnings(Engine& engine) {
    return TheStore(engine).GetInt(offlineEarnings, 1);
}
void GamePreferences::SetOfflineEarnings(Engine& engine, int value) {
    TheStore(engine).SetInt(offlineEarnings, value);
}

void GamePreferences::SetLastLoginDate(Engine& engine, DateTime CurrentTime) {
    TheStore(engine).SetString(lastLoginDate, DateTimeText(CurrentTime));
}
GamePreferences::DateTime GamePreferences::GetLastLoginDate(Engine& engine) {
    return ReadDate(engine, lastLoginDate);
}
void GamePreferences::SetOfflineDate(Engine& engine, DateTime CurrentTime) {
    TheStore(engine).SetString(offlineEarningDate, DateTimeText(CurrentTime));
}
GamePreferences::DateTime GamePreferences::GetOfflineDate(Engine& engine) {
    return ReadDate(engine, offlineEarningDate);
}

void GamePreferences::SetFirstTimeEntry(Engine& engine, int Value) {
    TheStore(engine).SetInt(firstTimeEntry, Value);
}
int GamePreferences::GetFirstTimeEntry(Engine& engine) {
    return TheStore(engine).GetInt(firstTimeEntry, 0);
}
int GamePreferences::GetInitialClawID(Engine& engine) {
    return TheStore(engine).GetInt(initialClawID, 0);
}
void GamePreferences::AddInitialClawID(Engine& engine) {
    TheStore(engine).SetInt(initialClawID, Saturate(int64_t{GetInitialClawID(engine)} + 1));
}
int GamePreferences::GetInitialClawPrice(Engine& engine) {
    return TheStore(engine).GetInt(initialClawPrice, 0);
}
void GamePreferences::SetInitialClawPrice(Engine& engine) {
    TheStore(engine).SetInt(initialClawPrice, Saturate(int64_t{GetInitialClawPrice(engine)} + 1));
}
bool GamePreferences::isTutorialDone(Engine& engine) {
    return TheStore(engine).GetInt(tutorialDone, 0) != 0;
}
void GamePreferences::SetTutorial(Engine& engine) {
    TheStore(engine).SetInt(tutorialDone, 1);
}

// A fixed form rather than the locale's: it reads back the same whatever the
// device's language, and it names its time zone.
std::string GamePreferences::DateTimeText(DateTime time) {
    using namespace std::chrono;
    // Floor, not truncation, keeps times before 1970 right: half a second before the epoch becomes
    // -1 s, which is day -1 and 23:59:59. Truncating would give 0 s, a later moment.
    const auto seconds = floor<std::chrono::seconds>(time);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss<std::chrono::seconds> clock{seconds - day};
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return buffer;
}

bool GamePreferences::ParseDateTimeText(const std::string& text, DateTime& out) {
    using namespace std::chrono;
    // "YYYY-MM-DDTHH:MM:SSZ": digits at fixed places, separators between them.
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:ddZ";
    // sizeof counts the terminating null, so the required length is 20. This check also keeps
    // every fixed offset below inside the text.
    if (text.size() != sizeof kShape - 1) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 'd' in the shape accepts one digit; any other character must match exactly, so a
        // lowercase 't' or 'z' is refused.
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
    }
    // Relies on the shape check for digits and has no failure result. At most four digits are
    // read, so the value cannot overflow.
    auto number = [&text](size_t at, size_t count) {
        int value = 0;
        for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                              day{static_cast<unsigned>(number(8, 2))}};
    const int h = number(11, 2), m = number(14, 2), s = number(17, 2);
    // Must precede the conversion to days, which would turn 2023-02-29 into 1 March instead of
    // failing. Parsed numbers are never negative, so upper limits suffice; a leap second of 60 is
    // refused.
    if (!date.ok() || h > 23 || m > 59 || s > 59) return false;
    const std::chrono::seconds since =
        sys_days{date}.time_since_epoch() + hours{h} + minutes{m} + std::chrono::seconds{s};
    if (!Representable(since)) return false;
    // Written only on success; a refused text leaves the caller's value as it was.
    out = DateTime{duration_cast<DateTime::duration>(since)};
    return true;
}

}  // namespace hex
