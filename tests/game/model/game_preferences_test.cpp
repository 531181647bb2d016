/*
 * Exercises the static GamePreferences accessors against a Store that keeps its values in memory,
 * so each test starts with nothing saved. The tests come at the same entries from both sides: they
 * write through a setter and look up the raw key, or plant a raw value and read it through a
 * getter. Accessors and store meet only through the Engine passed as first argument, so the Store
 * has to be installed before an accessor runs. The coin label refresher is set without an engine,
 * so it is shared state that one test could leave behind for the next.
 */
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
    // The coin test installs a callback that holds a reference to a local vector. Left in place,
    // it would be called by a later coin change after that vector is gone.
    void TearDown() override { GP::SetCoinLabelRefresher(nullptr); }

    // Must stay declared before store: members are built in this order, and store is initialised
    // by a call on engine.
    Engine engine;
    Store& store;
};

TEST_F(PreferencesTest, AnEmptyStoreReadsEveryDefaultAndStaysEmpty) {
    struct IntCase {
        const char* what;
        std::function<int(Engine&)> read;
        int expected;
    };
    // Power and offline earnings are the two whose default is not 0, so a getter that forgot its
    // own default would show up there.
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
    for (const auto& c : ints) EXPECT_EQ(c.read(engine), c.expected) << c.what;
    EXPECT_FLOAT_EQ(GP::GetSFxVolume(engine), 1.0f);
    EXPECT_FLOAT_EQ(GP::GetMusicVolume(engine), 1.0f);
    EXPECT_TRUE(GP::IsVibrationOn(engine));
    EXPECT_TRUE(GP::IsSoundOn(engine));
    EXPECT_FALSE(GP::isTutorialDone(engine));
    // Reading must not write: this fails if a getter saves the default it hands out.
    EXPECT_TRUE(store.Entries().empty());
}

TEST_F(PreferencesTest, SettersWriteTheirKeys) {
    struct WriteCase {
        std::function<void(Engine&)> write;
        const char* key;
        StoreValue expected;
    };
    // The cases share one store, but no two use the same key, so none can disturb another. Flags
    // are expected as the ints 0 and 1. The volumes 0.25 and 0.5 are exact in binary, which lets
    // them be compared for equality.
    const WriteCase cases[] = {
        {[](Engine& e) { GP::SetLevel(e, 3); }, "level", 3},
        {[](Engine& e) { GP::SetState(e, 2); }, "stateID", 2},
        {[](Engine& e) { GP::SetLevelRetry(e, 4); }, "retrylevel", 4},
        {[](Engine& e) { GP::SetVibration(e, false); }, "vibration", 0},
        {[](Engine& e) { GP::SetSounds(e, true); }, "sound", 1},
        {[](Engine& e) { GP::SetPower(e, 9); }, "power", 9},
        {[](Engine& e) { GP::SetOfflineEarnings(e, 6); }, "offlineEarnings", 6},
        {[](Engine& e) { GP::SetFirstTimeEntry(e, 8); }, "firsttimeentry", 8},
        {[](Engine& e) {
             // Called twice to show that it counts up from the absent value: 0, then 1, then 2. A
             // setter that wrote a fixed 1 would fail.
             GP::AddInitialClawID(e);
             GP::AddInitialClawID(e);
         },
         "initialClawID", 2},
        {[](Engine& e) { GP::SetInitialClawPrice(e); }, "initialClawPrice", 1},
        {[](Engine& e) { GP::SetTutorial(e); }, "tutorialDone", 1},
        {[](Engine& e) { GP::SetSFxVolume(e, 0.25f); }, "sfxVolume", 0.25f},
        {[](Engine& e) { GP::SetMusicVolume(e, 0.5f); }, "musicVolume", 0.5f},
    };
    for (const auto& c : cases) {
        c.write(engine);
        const auto entries = store.Entries();
        const auto it = entries.find(c.key);
        // Stops the test here when the key is missing, because the next line dereferences the
        // iterator.
        ASSERT_NE(it, entries.end()) << c.key;
        EXPECT_EQ(it->second, c.expected) << c.key;
    }
    EXPECT_EQ(GP::GetLevel(engine), 3);
    EXPECT_EQ(GP::GetState(engine), 2);
    EXPECT_FALSE(GP::IsVibrationOn(engine));
    EXPECT_FLOAT_EQ(GP::GetMusicVolume(engine), 0.5f);
}

TEST_F(PreferencesTest, OnOffFlagsAreOnOnlyAtOneAndTheTutorialFlagAtAnythingButZero) {
    struct FlagCase {
        int stored;
        bool vibrationAndSound;
        bool tutorial;
    };
    // 2 and -1 tell the two rules apart: with 2 stored, vibration and sound read as off because it
    // is not 1, while the tutorial reads as done because it is not 0.
    const FlagCase cases[] = {
        {1, true, true}, {0, false, false}, {2, false, true}, {-1, false, true}};
    for (const auto& c : cases) {
        store.SetInt("vibration", c.stored);
        store.SetInt("sound", c.stored);
        store.SetInt("tutorialDone", c.stored);
        EXPECT_EQ(GP::IsVibrationOn(engine), c.vibrationAndSound) << c.stored;
        EXPECT_EQ(GP::IsSoundOn(engine), c.vibrationAndSound) << c.stored;
        EXPECT_EQ(GP::isTutorialDone(engine), c.tutorial) << c.stored;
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
    // The floor at 0 belongs to subtraction alone: 300 - 500 gives 0, but 10 + -30 gives -20.
    // Subtracting INT_MIN from 5 would be 5 + 2147483648, which an int can't hold, nor can INT_MIN
    // be negated as an int, so the expected result is INT_MAX.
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
            GP::AddGameCoins(engine, c.amount);
        } else {
            GP::SubtractGameCoins(engine, c.amount);
        }
        EXPECT_EQ(GP::GetGameCoins(engine), c.expected)
            << c.stored << (c.add ? " + " : " - ") << c.amount;
        // One entry means exactly one refresh per change, also when the amount was cut at a limit,
        // and false means without animation.
        EXPECT_EQ(refreshes, std::vector<bool>{false});
    }
}

// No refresher is set here, so both calls must get by without one and still save: 0 + 7 - 2 = 5.
TEST_F(PreferencesTest, CoinChangesWithoutALabelStillStore) {
    GP::AddGameCoins(engine, 7);
    GP::SubtractGameCoins(engine, 2);
    EXPECT_EQ(GP::GetGameCoins(engine), 5);
}

GP::DateTime At(int y, unsigned m, unsigned d, int h, int min, int s) {
    using namespace std::chrono;
    // sys_days counts whole days from 1970 in UTC, so the result does not depend on the machine's
    // time zone.
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

TEST_F(PreferencesTest, DatesRoundTripToTheSecondInAFixedUtcForm) {
    // The extra 700 ms must vanish in the stored text, so the date read back is 14:05:00 exactly.
    const GP::DateTime login = At(2024, 3, 9, 14, 5, 0) + std::chrono::milliseconds(700);
    GP::SetLastLoginDate(engine, login);
    EXPECT_EQ(store.GetString("lastlogindate", ""), "2024-03-09T14:05:00Z");
    EXPECT_EQ(GP::GetLastLoginDate(engine), At(2024, 3, 9, 14, 5, 0));

    // One second before 1970 is the count -1, which has to fall on the previous day at 23:59:59.
    // Division that rounds toward zero would put it on the wrong day.
    const GP::DateTime offline = At(1969, 12, 31, 23, 59, 59);
    GP::SetOfflineDate(engine, offline);
    EXPECT_EQ(store.GetString("offlinedate", ""), "1969-12-31T23:59:59Z");
    EXPECT_EQ(GP::GetOfflineDate(engine), offline);
}

TEST_F(PreferencesTest, AnAbsentOrUnreadableDateReadsAsNow) {
    // The absent case has to come first, since every later text is stored under the same key and
    // stays there.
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
        // Floored so that a result cut to whole seconds still passes: a read at 12:00:05.8 may
        // come back as 12:00:05.
        const auto before =
            std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        const GP::DateTime read = GP::GetOfflineDate(engine);
        const auto after = std::chrono::system_clock::now();
        EXPECT_GE(read, before) << (text ? text : "absent");
        EXPECT_LE(read, after) << (text ? text : "absent");
    }
    // This key is never written in the test, so the value must be the present time; a fallback to
    // 1970 would fail.
    EXPECT_GE(GP::GetLastLoginDate(engine), At(2020, 1, 1, 0, 0, 0));
}

}  // namespace
}  // namespace hex
