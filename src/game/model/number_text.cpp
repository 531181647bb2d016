// The short number texts of the coin label and the prices.

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/model/game_preferences.h"
#include "platform/core/log.h"

namespace hex {
namespace {

// A finite value as decimal digits: value = 0.digits x 10^point.
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

// Splits "d.ddde+XX" (printf or to_chars scientific form) into a Decimal.
Decimal FromScientific(const char* text) {
    Decimal d;
    const char* p = text;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p) {
        if (*p != '.') d.digits.push_back(*p);
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    d.point = exponent + 1;
    return d;
}

// Rounds to `decimals` digits after the point, half away from zero on the
// decimal digits.
void RoundTo(Decimal& d, int decimals) {
    const int keep = d.point + decimals;
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.assign(1, '0');
        d.point = 1;
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
        d.digits[static_cast<size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++d.digits[static_cast<size_t>(i)];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
    }
}

char DigitAt(const Decimal& d, int position) {
    if (position < 0 || position >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<size_t>(position)];
}

// Plain notation with at most `decimals` digits after the point, no trailing
// zeros, and `separator` for the point.
std::string PlainText(const Decimal& d, int decimals, const std::string& separator) {
    std::string whole;
    for (int i = 0; i < d.point; ++i) whole.push_back(DigitAt(d, i));
    const size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    std::string fraction;
    for (int i = 0; i < decimals; ++i) fraction.push_back(DigitAt(d, d.point + i));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    const bool zero = whole == "0" && fraction.empty();
    std::string out = d.negative && !zero ? "-" : "";
    out += whole;
    if (!fraction.empty()) {
        out += separator;
        out += fraction;
    }
    return out;
}

const char* NonFiniteText(float value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

// The custom pattern "0.#" (decimals 1) or "0.##" (decimals 2). A float carries
// about seven significant digits, so the value is first written with seven
// (1.05f, stored as 1.04999995, counts as 1.05) and then rounded.
std::string PatternText(float value, int decimals) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value));
    Decimal d = FromScientific(buffer);
    RoundTo(d, decimals);
    return PlainText(d, decimals, GamePreferences::DecimalSeparator());
}

// The default text of a float: the shortest digits that read back as the same
// float, in plain notation unless the exponent is large or small.
std::string DefaultText(float value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    char buffer[40];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific);
    *end = '\0';
    Decimal d = FromScientific(buffer);
    if (d.digits.find_first_not_of('0') == std::string::npos) return d.negative ? "-0" : "0";
    constexpr int kPlainDigits = 7;  // the precision of a float
    if (d.point > kPlainDigits || d.point < -3) {
        std::string out = d.negative ? "-" : "";
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            out += GamePreferences::DecimalSeparator();
            out.append(d.digits, 1);
        }
        const int exponent = d.point - 1;
        char tail[16];
        std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + tail;
    }
    const int decimals = static_cast<int>(d.digits.size()) - d.point;
    return PlainText(d, decimals > 0 ? decimals : 0, GamePreferences::DecimalSeparator());
}

std::optional<std::string>& ChosenSeparator() {
    static std::optional<std::string> chosen;
    return chosen;
}

}  // namespace

std::string GamePreferences::LocaleDecimalSeparator(const std::string& locale) {
    // A locale object of its own: the program's global locale stays "C", so
    // every other text and number the game reads or writes is unaffected.
    locale_t numeric = newlocale(LC_NUMERIC_MASK, locale.c_str(), static_cast<locale_t>(0));
    if (numeric == static_cast<locale_t>(0)) {
        const char* named = std::getenv("LC_ALL");
        if (!named || !*named) named = std::getenv("LC_NUMERIC");
        if (!named || !*named) named = std::getenv("LANG");
        Log::Write("Numbers: the locale " +
                   (locale.empty() ? std::string(named ? named : "") : locale) +
                   " is not installed; numbers are written with a decimal point");
        return ".";
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
    std::string separator = radix && *radix ? radix : ".";
    freelocale(numeric);
    return separator;
}

const std::string& GamePreferences::DecimalSeparator() {
    std::optional<std::string>& chosen = ChosenSeparator();
    if (!chosen) chosen = LocaleDecimalSeparator("");
    return *chosen;
}

void GamePreferences::SetDecimalSeparator(std::string separator) {
    if (separator.empty()) {
        ChosenSeparator().reset();
    } else {
        ChosenSeparator() = std::move(separator);
    }
}

std::string GamePreferences::FormatNumberText(int Value) {
    if (Value < 1000) return std::to_string(Value);
    const float value = static_cast<float>(Value);
    if (Value < 1000000) return PatternText(value / 1000.0f, 1) + "K";
    if (Value < 1000000000) return PatternText(value / 1000000.0f, 1) + "M";
    return PatternText(value / 1000000000.0f, 1) + "B";
}

std::string GamePreferences::FormatNumberText(float Value) {
    if (Value < 1000.0f) return DefaultText(Value);
    if (Value < 1000000.0f) return PatternText(Value / 1000.0f, 2) + "K";
    if (Value < 1000000000.0f) return PatternText(Value / 1000000.0f, 2) + "M";
    return PatternText(Value / 1000000000.0f, 2) + "B";
}

}  // namespace hex
