// The store accessors of the global counters and settings, and the date text.

#include "game/model/game_preferences.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/store/store.h"

namespace hex {
namespace {

Store& TheStore() {
    return GamePreferences::GameStore();
}

}  // namespace

Store& GamePreferences::GameStore() {
    return Engine::Current().Get<Store>();
}

namespace {

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::function<void(bool)>& CoinLabelRefresher() {
    static std::function<void(bool)> refresher;
    return refresher;
}

void RefreshCoinLabel() {
    if (CoinLabelRefresher()) CoinLabelRefresher()(false);
}

// Seconds since the epoch that a system_clock time point can hold.
bool Representable(std::chrono::seconds s) {
    using std::chrono::floor;
    using std::chrono::seconds;
    using std::chrono::system_clock;
    return s >= floor<seconds>(system_clock::time_point::min().time_since_epoch()) + seconds(1) &&
           s <= floor<seconds>(system_clock::time_point::max().time_since_epoch()) - seconds(1);
}

GamePreferences::DateTime NowToTheSecond() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

GamePreferences::DateTime ReadDate(const std::string& key) {
    const std::string text =
        TheStore().GetString(key, GamePreferences::DateTimeText(NowToTheSecond()));
    GamePreferences::DateTime time;
    if (GamePreferences::ParseDateTimeText(text, time)) return time;
    return NowToTheSecond();
}

}  // namespace

int GamePreferences::GetGameCoins() {
    return TheStore().GetInt(coins, 0);
}

void GamePreferences::AddGameCoins(int Coins) {
    TheStore().SetInt(coins, Saturate(int64_t{GetGameCoins()} + Coins));
    RefreshCoinLabel();
}

void GamePreferences::SubtractGameCoins(int Coins) {
    TheStore().SetInt(coins, Saturate(std::max<int64_t>(int64_t{GetGameCoins()} - Coins, 0)));
    RefreshCoinLabel();
}

void GamePreferences::SetCoinLabelRefresher(std::function<void(bool)> refresher) {
    CoinLabelRefresher() = std::move(refresher);
}

int GamePreferences::GetLevel() {
    return TheStore().GetInt(level, 0);
}
void GamePreferences::SetLevel(int Level) {
    TheStore().SetInt(level, Level);
}
int GamePreferences::GetState() {
    return TheStore().GetInt(stateID, 0);
}
void GamePreferences::SetState(int value) {
    TheStore().SetInt(stateID, value);
}

int GamePreferences::GetCampaignPasses() {
    return std::max(TheStore().GetInt(campaignPasses, 0), 0);
}
void GamePreferences::AddCampaignPass() {
    const int passes = GetCampaignPasses();
    TheStore().SetInt(campaignPasses,
                      passes == std::numeric_limits<int>::max() ? passes : passes + 1);
}

bool GamePreferences::IsVibrationOn() {
    return TheStore().GetInt(vibration, 1) == 1;
}
void GamePreferences::SetVibration(bool Vibration) {
    TheStore().SetInt(vibration, Vibration ? 1 : 0);
}
bool GamePreferences::IsSoundOn() {
    return TheStore().GetInt(sound, 1) == 1;
}
void GamePreferences::SetSounds(bool Sound) {
    TheStore().SetInt(sound, Sound ? 1 : 0);
}
bool GamePreferences::IsFpsCounterOn() {
    return TheStore().GetInt(fpsCounter, 0) == 1;
}
void GamePreferences::SetFpsCounter(bool shown) {
    TheStore().SetInt(fpsCounter, shown ? 1 : 0);
}

float GamePreferences::GetSFxVolume() {
    return TheStore().GetFloat(sfxVolume, 1.0f);
}
void GamePreferences::SetSFxVolume(float volume) {
    TheStore().SetFloat(sfxVolume, volume);
}
float GamePreferences::GetMusicVolume() {
    return TheStore().GetFloat(musicVolume, 1.0f);
}
void GamePreferences::SetMusicVolume(float volume) {
    TheStore().SetFloat(musicVolume, volume);
}

int GamePreferences::GetLevelRetry() {
    return TheStore().GetInt(levelRetry, 0);
}
void GamePreferences::SetLevelRetry(int Level) {
    TheStore().SetInt(levelRetry, Level);
}
int GamePreferences::GetPower() {
    return TheStore().GetInt(power, 5);
}
void GamePreferences::SetPower(int value) {
    TheStore().SetInt(power, value);
}
int GamePreferences::GetOfflineEarnings() {
    return TheStore().GetInt(offlineEarnings, 1);
}
void GamePreferences::SetOfflineEarnings(int value) {
    TheStore().SetInt(offlineEarnings, value);
}

void GamePreferences::SetLastLoginDate(DateTime CurrentTime) {
    TheStore().SetString(lastLoginDate, DateTimeText(CurrentTime));
}
GamePreferences::DateTime GamePreferences::GetLastLoginDate() {
    return ReadDate(lastLoginDate);
}
void GamePreferences::SetOfflineDate(DateTime CurrentTime) {
    TheStore().SetString(offlineEarningDate, DateTimeText(CurrentTime));
}
GamePreferences::DateTime GamePreferences::GetOfflineDate() {
    return ReadDate(offlineEarningDate);
}

void GamePreferences::SetFirstTimeEntry(int Value) {
    TheStore().SetInt(firstTimeEntry, Value);
}
int GamePreferences::GetFirstTimeEntry() {
    return TheStore().GetInt(firstTimeEntry, 0);
}
int GamePreferences::GetInitialClawID() {
    return TheStore().GetInt(initialClawID, 0);
}
void GamePreferences::AddInitialClawID() {
    TheStore().SetInt(initialClawID, Saturate(int64_t{GetInitialClawID()} + 1));
}
int GamePreferences::GetInitialClawPrice() {
    return TheStore().GetInt(initialClawPrice, 0);
}
void GamePreferences::SetInitialClawPrice() {
    TheStore().SetInt(initialClawPrice, Saturate(int64_t{GetInitialClawPrice()} + 1));
}
bool GamePreferences::isTutorialDone() {
    return TheStore().GetInt(tutorialDone, 0) != 0;
}
void GamePreferences::SetTutorial() {
    TheStore().SetInt(tutorialDone, 1);
}

// A fixed form rather than the locale's: it reads back the same whatever the
// device's language, and it names its time zone.
std::string GamePreferences::DateTimeText(DateTime time) {
    using namespace std::chrono;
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
    if (text.size() != sizeof kShape - 1) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
    }
    auto number = [&text](size_t at, size_t count) {
        int value = 0;
        for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                              day{static_cast<unsigned>(number(8, 2))}};
    const int h = number(11, 2), m = number(14, 2), s = number(17, 2);
    if (!date.ok() || h > 23 || m > 59 || s > 59) return false;
    const std::chrono::seconds since =
        sys_days{date}.time_since_epoch() + hours{h} + minutes{m} + std::chrono::seconds{s};
    if (!Representable(since)) return false;
    out = DateTime{duration_cast<DateTime::duration>(since)};
    return true;
}

}  // namespace hex
