#pragma once
// What the browser build's C++ library (libc++ 13) lacks of C++20, filled in
// so that the same sources build for the desktop and for the browser:
// the coroutine names in std, to_chars / from_chars for float and double, and
// bit_cast.
// On a library that has them this header only includes the standard headers.

#include <charconv>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// The names are the experimental ones under their standard names: the
// compiler's note that it found them there says nothing new.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

// libc++ 13 has <bit> without bit_cast; the compiler's builtin is the same thing.
template <typename To, typename From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
    return __builtin_bit_cast(To, from);
}

namespace hex_compat {

// The shortest "%.Ne" text that reads back as `value` (a float or a double).
template <typename T>
inline int ShortestScientific(T value, char* out, size_t size) {
    constexpr int kMostDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    int length = 0;
    for (int precision = 0; precision < kMostDigits; ++precision) {
        length = std::snprintf(out, size, "%.*e", precision, static_cast<double>(value));
        const double back = std::strtod(out, nullptr);
        if (static_cast<T>(back) == value) return length;
    }
    return std::snprintf(out, size, "%.*e", kMostDigits - 1, static_cast<double>(value));
}

// The same digits in plain notation ("1.5e+02" -> "150", "2.5e-03" -> "0.0025").
inline std::string Plain(const char* scientific) {
    std::string text(scientific);
    std::string sign;
    if (!text.empty() && text[0] == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    const size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') digits.push_back(text[i]);
    }
    const int count = static_cast<int>(digits.size());
    if (exponent >= count - 1)
        return sign + digits + std::string(static_cast<size_t>(exponent - count + 1), '0');
    if (exponent >= 0) {
        return sign + digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<size_t>(exponent + 1));
    }
    return sign + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
}

template <typename T>
inline to_chars_result ToChars(char* first, char* last, T value, bool scientificOnly) {
    char buffer[64];
    if (std::isnan(value)) {
        std::snprintf(buffer, sizeof buffer, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        std::snprintf(buffer, sizeof buffer, "%s", value < 0 ? "-inf" : "inf");
    } else {
        ShortestScientific(value, buffer, sizeof buffer);
        if (!scientificOnly) {
            // The shorter of the two notations; plain on a tie.
            const std::string plain = Plain(buffer);
            if (plain.size() <= std::strlen(buffer))
                std::snprintf(buffer, sizeof buffer, "%s", plain.c_str());
        }
    }
    const size_t length = std::strlen(buffer);
    if (static_cast<size_t>(last - first) < length) return {last, errc::value_too_large};
    std::memcpy(first, buffer, length);
    return {first + length, errc()};
}

template <typename T>
inline from_chars_result FromChars(const char* first, const char* last, T& value) {
    // No leading blank or '+', and no hexadecimal: only what from_chars itself reads.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    std::string text(first, p);
    if (p != last && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N')) {
        while (p != last && std::isalpha(static_cast<unsigned char>(*p))) text.push_back(*p++);
    } else {
        while (p != last && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' ||
                             *p == 'e' || *p == 'E' || *p == '+' || *p == '-')) {
            text.push_back(*p++);
        }
    }
    if (text.size() > 1 && (text[0] == '-' ? text[1] : text[0]) == '+')
        return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    const T narrowed = static_cast<T>(parsed);
    if (errno == ERANGE || (std::isinf(narrowed) && !std::isinf(parsed)))
        return {stop, errc::result_out_of_range};
    value = narrowed;
    return {stop, errc()};
}

}  // namespace hex_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
    return hex_compat::ToChars(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return hex_compat::ToChars(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return hex_compat::ToChars(first, last, value, format == chars_format::scientific);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return hex_compat::ToChars(first, last, value, format == chars_format::scientific);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return hex_compat::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return hex_compat::FromChars(first, last, value);
}

}  // namespace std
#endif
