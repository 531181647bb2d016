/*
 * Covers the helpers that turn numbers into short display text, find the decimal separator, clamp
 * angles and shuffle lists. The separator is a process-wide setting: an environment sets it to a
 * point before the first test, and a test that changes it must put the point back, or later
 * expected texts would no longer match. Shuffles draw from the engine's random generator, so
 * seeding that generator fixes their order.
 */
#include <gtest/gtest.h>

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/model/game_preferences.h"

namespace hex {
namespace {

// Every case below is written with a decimal point, whatever the machine's locale.
class PointSeparator : public ::testing::Environment {
public:
    // Runs once, before all tests, so it does not undo a change that a single test makes.
    void SetUp() override { GamePreferences::SetDecimalSeparator("."); }
};
// The initialiser registers the environment before main starts the tests. GoogleTest takes
// ownership of the object, so it must not be deleted here.
const auto* const kPointSeparator = ::testing::AddGlobalTestEnvironment(new PointSeparator);

struct IntCase {
    int value;
    const char* text;
};

TEST(FormatNumberText, IntegersShortenWithOneDecimalAtMost) {
    // Numbers below 1000, negative ones included, are written in full, which is why INT_MIN keeps
    // all its digits. The suffix is chosen before rounding: 999999 is below a million, so it stays
    // with K, and 999.999 then rounds to 1000. INT_MAX is 2.147 billion and becomes 2.1B.
    const IntCase cases[] = {
        {0, "0"},
        {999, "999"},
        {-5000, "-5000"},
        {INT_MIN, "-2147483648"},
        {1000, "1K"},
        {1500, "1.5K"},
        {1050, "1.1K"},  // 1.05 is a decimal half: rounds
                         // away from zero
        {1049, "1K"},
        {1949, "1.9K"},
        {1950, "2K"},  // the carry drops the trailing zero
        {12345, "12.3K"},
        {999949, "999.9K"},
        {999999, "1000K"},  // 999.999 rounds up
        {1000000, "1M"},
        {1234567, "1.2M"},
        {999999999, "1000M"},
        {1000000000, "1B"},
        {2000000000, "2B"},
        {INT_MAX, "2.1B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GamePreferences::FormatNumberText(c.value), c.text) << c.value;
    }
}

struct FloatCase {
    float value;
    const char* text;
};

TEST(FormatNumberText, FloatsShortenWithTwoDecimalsAtMost) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Below 1000 the text is the shortest one that reads back as the same float, and very small or
    // large values switch to an exponent. From 1000 up, two decimals are kept and trailing zeros
    // dropped: 1234.5 is 1.2345 thousand and gives 1.23K, while 1999.999 rounds to 2.00 and gives
    // 2K. Comparisons with NaN are false, so it passes every limit and ends at B, as positive
    // infinity does; negative infinity counts as below 1000.
    const FloatCase cases[] = {
        {0.0f, "0"},
        {12.5f, "12.5"},
        {0.1f, "0.1"},  // shortest text that reads back, not 0.100000001
        {999.99f, "999.99"},
        {-1234.5f, "-1234.5"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {-15000000.0f, "-1.5E+07"},
        {1000.0f, "1K"},
        {1234.5f, "1.23K"},
        {1235.0f, "1.24K"},  // decimal half rounds away from zero
        {1999.999f, "2K"},
        {2500000.0f, "2.5M"},
        {3.0e9f, "3B"},
        {-inf, "-Infinity"},
        {inf, "InfinityB"},
        {nan, "NaNB"},  // not a number falls through to the last branch
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GamePreferences::FormatNumberText(c.value), c.text) << c.value;
    }
}

struct SeparatorCase {
    const char* separator;
    float value;
    // Selects the overload, because the int and float versions keep different numbers of decimals.
    // The whole values used here are small enough for a float to hold exactly.
    bool whole;  // formatted as an int
    const char* text;
};

TEST(FormatNumberText, WritesTheDecimalSeparatorItIsGiven) {
    // With 2000 nothing follows the decimal separator, so it must be dropped along with the zero.
    const SeparatorCase cases[] = {
        {",", 1500, true, "1,5K"},
        {",", 2300000, true, "2,3M"},
        {",", 1234.5f, false, "1,23K"},
        {",", 12.5f, false, "12,5"},
        {",", 2000, true, "2K"},
        {".", 1500, true, "1.5K"},
        {"\u066B", 1500, true, "1\u066B5K"},  // a separator of more than one byte (Arabic)
    };
    for (const auto& c : cases) {
        GamePreferences::SetDecimalSeparator(c.separator);
        const std::string text = c.whole
                                     ? GamePreferences::FormatNumberText(static_cast<int>(c.value))
                                     : GamePreferences::FormatNumberText(c.value);
        EXPECT_EQ(text, c.text) << c.value << " with " << c.separator;
    }
    // Later tests expect the point, and the setting would otherwise stay at the last separator
    // tried.
    GamePreferences::SetDecimalSeparator(".");
}

// The locale data of de_DE and en_US is installed by scripts/setup.sh.
bool Installed(const char* locale) {
    // newlocale returns a null locale when the data is missing. Asking for a locale object leaves
    // the program's own locale alone.
    locale_t l = newlocale(LC_NUMERIC_MASK, locale, static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) return false;
    // Only a locale that was really created may be freed, hence the return above.
    freelocale(l);
    return true;
}

TEST(LocaleDecimalSeparator, IsACommaWhereTheLocaleHasOneAndAPointElsewhere) {
    EXPECT_EQ(GamePreferences::LocaleDecimalSeparator("C"), ".");
    EXPECT_EQ(GamePreferences::LocaleDecimalSeparator("POSIX"), ".");
    EXPECT_EQ(GamePreferences::LocaleDecimalSeparator("C.UTF-8"), ".");
    EXPECT_EQ(GamePreferences::LocaleDecimalSeparator("xx_NOWHERE.UTF-8"), ".");  // not installed
    // The checks above need no installed language data and so run on every machine; only those
    // below can be skipped.
    if (!Installed("de_DE.UTF-8") || !Installed("en_US.UTF-8")) {
        GTEST_SKIP()
            << "de_DE.UTF-8 or en_US.UTF-8 is not installed (scripts/setup.sh installs them)";
    }
    EXPECT_EQ(GamePreferences::LocaleDecimalSeparator("de_DE.UTF-8"), ",");
    EXPECT_EQ(GamePreferences::LocaleDecimalSeparator("en_US.UTF-8"), ".");
}

TEST(LocaleDecimalSeparator, TheEnvironmentDecidesTheCoinText) {
    // Skips before the environment is touched, so there is nothing to restore on this path.
    if (!Installed("de_DE.UTF-8") || !Installed("en_US.UTF-8")) {
        GTEST_SKIP()
            << "de_DE.UTF-8 or en_US.UTF-8 is not installed (scripts/setup.sh installs them)";
    }
    const char* before = getenv("LC_ALL");
    // Copied at once, because setenv may invalidate the text that getenv points to. Afterwards the
    // pointer only serves to tell whether the variable was set.
    const std::string saved = before ? before : "";
    struct Case {
        const char* lcAll;
        const char* text;
    };
    for (const Case& c :
         {Case{"de_DE.UTF-8", "1,5K"}, Case{"en_US.UTF-8", "1.5K"}, Case{"C", "1.5K"}}) {
        // LC_ALL outranks LC_NUMERIC and LANG, so this one variable decides whatever else the
        // machine has set.
        setenv("LC_ALL", c.lcAll, 1);
        GamePreferences::SetDecimalSeparator("");  // read the environment again
        EXPECT_EQ(GamePreferences::FormatNumberText(1500), c.text) << c.lcAll;
    }
    // A variable that was absent is removed again, since unset and empty are different states.
    if (before) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    GamePreferences::SetDecimalSeparator(".");
}

struct AngleCase {
    float angle, min, max, expected;
};

TEST(ClampAngle, TriesTheNeighbouringTurnThenTheCloserBound) {
    // An angle outside a range that has 0 inside loses a turn, outside a range above 0 it gains
    // one, and if it still misses, the bound nearer round the circle wins. So 200 in [-10, 10]
    // becomes -160, which is 150 from -10 and 170 from 10, and gives -10. In [10, 80], 5 becomes
    // 365, 5 from 10 and 75 from 80, and gives 10.
    const AngleCase cases[] = {
        {350, -10, 10, -10},                       // 350 is -10
        {355, -10, 10, -5},  {200, -10, 10, -10},  // -160: closer to -10 than to 10
        {160, -10, 10, 10},                        // -200: 170 from -10, 160 from 10
        {-350, -10, 10, 10},                       // -710 lies 340 turned round from -10, 0 from 10
        {0, -10, 10, 0},     {5, 10, 80, 10},
        {45, 10, 80, 45},    {-300, 10, 80, 60},  // 60 after adding a turn
        {-100, 10, 80, 10},                       // 260: 110 from 10, 180 from 80
        {100, 10, 80, 80},                        // 460: 90 from 80, 90 from 10: ties go to max
        {-20, 0, 90, 0},                          // a range starting at 0 only clamps
        {120, 0, 90, 90},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(GamePreferences::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
    }
}

class ShuffleTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(ShuffleTest, ShufflesKeepTheElementsAndReturnTheSameList) {
    std::vector<std::string> empty;
    // Comparing addresses proves that the caller's own list comes back and not a copy.
    EXPECT_EQ(&GamePreferences::ReshuffleStringArray(engine, empty), &empty);
    EXPECT_TRUE(empty.empty());

    std::vector<std::string> one{"only"};
    EXPECT_EQ(GamePreferences::ReshuffleStringArray(engine, one), std::vector<std::string>{"only"});

    std::vector<int> numbers(50);
    for (int i = 0; i < 50; ++i) numbers[static_cast<size_t>(i)] = i;
    const std::vector<int> original = numbers;
    EXPECT_EQ(&GamePreferences::ReshuffleObjectArray(engine, numbers), &numbers);
    EXPECT_NE(numbers, original);  // 1 in 50! to fail by chance
    // The list started as 0 to 49 in order, so sorting a shuffled copy must give it back; a lost
    // or doubled element would show.
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, original);
}

TEST_F(ShuffleTest, EveryOrderOfThreeComesOutWithTheSameSeed) {
    // A forward shuffle that drew from i + 1 (or from 0) would miss orders or
    // favour some; with an inclusive draw from i all six appear about equally.
    engine.random().Seed(7);
    std::vector<int> counts(6, 0);
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                                  {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int n = 0; n < 6000; ++n) {
        std::vector<int> v{0, 1, 2};
        GamePreferences::ReshuffleObjectArray(engine, v);
        const auto it = std::find(orders.begin(), orders.end(), v);
        // Guards the index below: a result that is no ordering of 0, 1, 2 would otherwise count
        // past the end.
        ASSERT_NE(it, orders.end());
        ++counts[static_cast<size_t>(it - orders.begin())];
    }
    for (int count : counts) {
        // 6000 runs over six orders give 1000 each on average, with a standard deviation near 29.
        // The limits lie about five deviations away, so a fair shuffle passes while a clear bias
        // does not.
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST_F(ShuffleTest, TheSameSeedGivesTheSameOrder) {
    std::vector<std::string> a{"a", "b", "c", "d", "e", "f"};
    std::vector<std::string> b = a;
    engine.random().Seed(42);
    GamePreferences::ReshuffleStringArray(engine, a);
    // The first shuffle advanced the generator, so it has to be seeded again for the second to
    // draw the same numbers.
    engine.random().Seed(42);
    GamePreferences::ReshuffleStringArray(engine, b);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace hex
