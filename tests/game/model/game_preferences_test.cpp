#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/model/game_preferences.h"
#include "platform/store/memory_backend.h"
#include "platform/store/store.h"

namespace hex {
namespace {

using GP = GamePreferences;

class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest()
        : store(engine.Install<Store>(engine, std::make_unique<MemoryStoreBackend>())) {}
    void TearDown() override { GP::SetCoinLabelRefresher(nullptr); }

    Engine engine;
    Store& store;
};

TEST_F(PreferencesTest, AnEmptyStoreReadsEveryDefaultAndStaysEmpty) {
    struct IntCase {
        const char* what;
        std::function<int()> read;
        int expected;
    };
    const IntCase ints[] = {
        {"coins", GP::GetGameCoins, 0},
        {"level", GP::GetLevel, 0},
        {"state", GP::GetState, 0},
        {"retry", GP::GetLevelRetry, 0},
        {"power", GP::GetPower, 5},
        {"offline", GP::GetOfflineEarnings, 1},
        {"first entry", GP::GetFirstTimeEntry, 0},
        {"claw id", GP::GetInitialClawID, 0},
        {"claw price", GP::GetInitialClawPrice, 0},
    };
    for (const auto& c : ints) EXPECT_EQ(c.read(), c.expected) << c.what;
    EXPECT_FLOAT_EQ(GP::GetSFxVolume(), 1.0f);
    EXPECT_FLOAT_EQ(GP::GetMusicVolume(), 1.0f);
    EXPECT_TRUE(GP::IsVibrationOn());
    EXPECT_TRUE(GP::IsSoundOn());
    EXPECT_FALSE(GP::isTutorialDone());
    EXPECT_TRUE(store.Entries().empty());
}

TEST_F(PreferencesTest, SettersWriteTheirKeys) {
    struct WriteCase {
        std::function<void()> write;
        const char* key;
        StoreValue expected;
    };
    const WriteCase cases[] = {
        {[] { GP::SetLevel(3); }, "level", 3},
        {[] { GP::SetState(2); }, "stateID", 2},
        {[] { GP::SetLevelRetry(4); }, "retrylevel", 4},
        {[] { GP::SetVibration(false); }, "vibration", 0},
        {[] { GP::SetSounds(true); }, "sound", 1},
        {[] { GP::SetPower(9); }, "power", 9},
        {[] { GP::SetOfflineEarnings(6); }, "offlineEarnings", 6},
        {[] { GP::SetFirstTimeEntry(8); }, "firsttimeentry", 8},
        {[] {
             GP::AddInitialClawID();
             GP::AddInitialClawID();
         },
         "initialClawID", 2},
        {[] { GP::SetInitialClawPrice(); }, "initialClawPrice", 1},
        {[] { GP::SetTutorial(); }, "tutorialDone", 1},
        {[] { GP::SetSFxVolume(0.25f); }, "sfxVolume", 0.25f},
        {[] { GP::SetMusicVolume(0.5f); }, "musicVolume", 0.5f},
    };
    for (const auto& c : cases) {
        c.write();
        const auto entries = store.Entries();
        const auto it = entries.find(c.key);
        ASSERT_NE(it, entries.end()) << c.key;
        EXPECT_EQ(it->second, c.expected) << c.key;
    }
    EXPECT_EQ(GP::GetLevel(), 3);
    EXPECT_EQ(GP::GetState(), 2);
    EXPECT_FALSE(GP::IsVibrationOn());
    EXPECT_FLOAT_EQ(GP::GetMusicVolume(), 0.5f);
}

TEST_F(PreferencesTest, OnOffFlagsAreOnOnlyAtOneAndTheTutorialFlagAtAnythingButZero) {
    struct FlagCase {
        int stored;
        bool vibrationAndSound;
        bool tutorial;
    };
    const FlagCase cases[] = {
        {1, true, true}, {0, false, false}, {2, false, true}, {-1, false, true}};
    for (const auto& c : cases) {
        store.SetInt("vibration", c.stored);
        store.SetInt("sound", c.stored);
        store.SetInt("tutorialDone", c.stored);
        EXPECT_EQ(GP::IsVibrationOn(), c.vibrationAndSound) << c.stored;
        EXPECT_EQ(GP::IsSoundOn(), c.vibrationAndSound) << c.stored;
        EXPECT_EQ(GP::isTutorialDone(), c.tutorial) << c.stored;
    }
}

TEST_F(PreferencesTest, CoinsSaturateAtTheIntRangeNeverGoBelowZeroAndRefreshTheLabel) {
    std::vector<bool> refreshes;
    GP::SetCoinLabelRefresher([&refreshes](bool animate) { refreshes.push_back(animate); });
    struct CoinCase {
        int stored;
        bool add;
        int amount;
        int expected;
    };
    const CoinCase cases[] = {
        {100, true, 50, 150},
        {INT_MAX - 10, true, 100, INT_MAX},
        {10, true, -30, -20},  // adding a negative number has no floor of its own
        {INT_MIN + 5, true, -100, INT_MIN},
        {300, false, 500, 0},
        {300, false, 100, 200},
        {5, false, -10, 15},
        {5, false, INT_MIN, INT_MAX},
        {-50, false, 10, 0},
    };
    for (const auto& c : cases) {
        store.SetInt("coins", c.stored);
        refreshes.clear();
        if (c.add) {
            GP::AddGameCoins(c.amount);
        } else {
            GP::SubtractGameCoins(c.amount);
        }
        EXPECT_EQ(GP::GetGameCoins(), c.expected)
            << c.stored << (c.add ? " + " : " - ") << c.amount;
        EXPECT_EQ(refreshes, std::vector<bool>{false});
    }
}

TEST_F(PreferencesTest, CoinChangesWithoutALabelStillStore) {
    GP::AddGameCoins(7);
    GP::SubtractGameCoins(2);
    EXPECT_EQ(GP::GetGameCoins(), 5);
}

GP::DateTime At(int y, unsigned m, unsigned d, int h, int min, int s) {
    using namespace std::chrono;
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

TEST_F(PreferencesTest, DatesRoundTripToTheSecondInAFixedUtcForm) {
    const GP::DateTime login = At(2024, 3, 9, 14, 5, 0) + std::chrono::milliseconds(700);
    GP::SetLastLoginDate(login);
    EXPECT_EQ(store.GetString("lastlogindate", ""), "2024-03-09T14:05:00Z");
    EXPECT_EQ(GP::GetLastLoginDate(), At(2024, 3, 9, 14, 5, 0));

    const GP::DateTime offline = At(1969, 12, 31, 23, 59, 59);
    GP::SetOfflineDate(offline);
    EXPECT_EQ(store.GetString("offlinedate", ""), "1969-12-31T23:59:59Z");
    EXPECT_EQ(GP::GetOfflineDate(), offline);
}

TEST_F(PreferencesTest, AnAbsentOrUnreadableDateReadsAsNow) {
    const char* texts[] = {
        nullptr,  // absent
        "",
        "yesterday",
        "3/9/2024 2:05:00 PM",
        "2024-02-30T00:00:00Z",  // no such day
        "2024-03-09T24:00:00Z",
        "2024-03-09T14:05:00",   // no zone
        "9999-12-31T23:59:59Z",  // past what a clock value holds
        "2024-03-09T14:05:00Z ",
    };
    for (const char* text : texts) {
        if (text) store.SetString("offlinedate", text);
        const auto before =
            std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        const GP::DateTime read = GP::GetOfflineDate();
        const auto after = std::chrono::system_clock::now();
        EXPECT_GE(read, before) << (text ? text : "absent");
        EXPECT_LE(read, after) << (text ? text : "absent");
    }
    EXPECT_GE(GP::GetLastLoginDate(), At(2020, 1, 1, 0, 0, 0));
}

}  // namespace
}  // namespace hex
