// The browser build's to_chars / from_chars for float and double (the
// desktop's C++ library has its own): shortest text that reads back the
// same, and only the forms from_chars itself accepts.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

// to_chars writes no closing null, so the end of the text is taken from result.ptr.
std::string Text(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer, result.ptr);
}

// Forces the exponent form, which the plain overload picks only when it is shorter.
std::string Scientific(float value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer, result.ptr);
}

TEST(StdCompatTest, FloatTextIsTheShortestThatReadsBack) {
    // The plain form is the shorter of the two notations: 1e20 would need 21 digits written out,
    // and 1.5e-05 takes 7 characters against 8 for 0.000015. The exponent has at least two digits.
    const struct {
        float value;
        const char* plain;
        const char* scientific;
    } cases[] = {
        {30.0f, "30", "3e+01"},
        {0.1f, "0.1", "1e-01"},
        {-2.5f, "-2.5", "-2.5e+00"},
        {123456.7f, "123456.7", "1.234567e+05"},
        {1e20f, "1e+20", "1e+20"},
        {1.5e-5f, "1.5e-05", "1.5e-05"},
        {0.0f, "0", "0e+00"},
        {16777216.0f, "16777216", "1.6777216e+07"},
        {std::numeric_limits<float>::infinity(), "inf", "inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(c.value), c.plain) << c.value;
        EXPECT_EQ(Scientific(c.value), c.scientific) << c.value;
    }
    // Every float of a sweep reads back exactly.
    for (float v = 1e-6f; v < 1e7f; v *= 1.37f) {
        const std::string text = Text(v);
        float back = 0.0f;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(parsed.ec, std::errc()) << text;
        // Compared exactly, with no tolerance: the text must lead back to the very same float.
        EXPECT_EQ(back, v) << text;
    }
    // "123.5" needs five characters, so two must give an error rather than a cut number.
    char small[2];
    EXPECT_EQ(std::to_chars(small, small + sizeof small, 123.5f).ec, std::errc::value_too_large);
}

TEST(StdCompatTest, FromCharsReadsOnlyWhatTheStandardOneReads) {
    const struct {
        const char* text;
        std::errc ec;
        // How many characters were read. An exponent without digits is left unread, so "1e" uses
        // 1, and "0x10" stops after the zero. Bad input uses none, while "1e400" is read to its
        // end though it is too large for a double.
        size_t used;
        double value;
    } cases[] = {
        {"2.5", std::errc(), 3, 2.5},
        {"-0.125", std::errc(), 6, -0.125},
        {"1e3x", std::errc(), 3, 1000.0},
        {"1e", std::errc(), 1, 1.0},
        {"0x10", std::errc(), 1, 0.0},
        {"+1", std::errc::invalid_argument, 0, 0.0},
        {" 1", std::errc::invalid_argument, 0, 0.0},
        {"", std::errc::invalid_argument, 0, 0.0},
        {"abc", std::errc::invalid_argument, 0, 0.0},
        {"1e400", std::errc::result_out_of_range, 5, 0.0},
    };
    for (const auto& c : cases) {
        const std::string text(c.text);
        double value = 0.0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(result.ec, c.ec) << text;
        EXPECT_EQ(static_cast<size_t>(result.ptr - text.data()), c.used) << text;
        // The value is checked on success only; the 0.0 in the failing rows is not compared.
        if (c.ec == std::errc()) EXPECT_EQ(value, c.value) << text;
    }
    double infinity = 0.0;
    const std::string inf = "-inf";
    EXPECT_EQ(std::from_chars(inf.data(), inf.data() + inf.size(), infinity).ec, std::errc());
    EXPECT_TRUE(std::isinf(infinity) && infinity < 0);
    // Starts at 1 to show that a result out of range leaves the variable alone; the largest float
    // is about 3.4e38.
    float tooBig = 1.0f;
    const std::string big = "3.5e38";
    EXPECT_EQ(std::from_chars(big.data(), big.data() + big.size(), tooBig).ec,
              std::errc::result_out_of_range);
    EXPECT_EQ(tooBig, 1.0f);
}

}  // namespace
