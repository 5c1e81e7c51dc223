#pragma once
// Numbers as text, the same on every machine: there is no locale in the game, so screens, the debug
// screen, stored values and command lines all print with a point ("1.5", never "1,5") and read what a
// person types with either a point or a comma as the decimal mark.
//
//   NumberText::Format(1.5f)            // "1.5"   (the shortest text that reads back to the same float)
//   NumberText::Format(2.0 / 3, 2)      // "0.67"  (at most two decimals, trailing zeros dropped)
//   NumberText::Fixed(3.1, 2)           // "3.10"  (exactly two decimals)
//   NumberText::TryParse("1,5", value)  // true, value == 1.5f
//
// Reading takes the whole text (spaces around it are allowed): "1.5x", "1,5,0", "1 000", "", "inf" and
// "nan" are refused, as is a number beyond the type's range. An integer reads from digits only.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace Engine::NumberText {

namespace detail {
inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

/// "-0" reads as a number but shows as a sign on nothing; screens show "0".
inline std::string DropNegativeZero(std::string s) {
    bool allZero = s.size() > 1 && s[0] == '-';
    for (std::size_t i = 1; allZero && i < s.size(); ++i) allZero = s[i] == '0' || s[i] == '.';
    if (allZero) s.erase(0, 1);
    return s;
}

template <class F>
std::string Shortest(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return DropNegativeZero(std::string(buf, end));
}
}  // namespace detail

/// The shortest text that reads back to the same value ("1.5", "0.1", "1e+20").
inline std::string Format(float value) { return detail::Shortest(value); }
inline std::string Format(double value) { return detail::Shortest(value); }

/// Exactly `decimals` digits after the point ("3.10"), rounded to the nearest.
inline std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value)) return detail::Shortest(value);
    if (decimals < 0) decimals = 0;
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return detail::Shortest(value);
    return detail::DropNegativeZero(std::string(buf, r.ptr));
}

/// At most `maxDecimals` digits after the point, trailing zeros (and a bare point) dropped ("0.67", "2").
inline std::string Format(double value, int maxDecimals) {
    std::string s = Fixed(value, maxDecimals);
    if (!std::isfinite(value) || s.find('.') == std::string::npos) return s;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return detail::DropNegativeZero(s);
}

template <class I>
    requires std::is_integral_v<I> && (!std::is_same_v<I, bool>)
std::string Format(I value) {
    return std::to_string(value);
}

/// Reads a decimal number typed with a point or a comma ("1.5", "1,5", "-2", "3e2", ".5").
template <class F>
    requires std::is_floating_point_v<F>
bool TryParse(std::string_view text, F& out) {
    text = detail::Trim(text);
    if (text.empty() || text.size() > 64) return false;
    char buf[65];
    int marks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ',') c = '.';
        if (c == '.') ++marks;
        bool ok = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
        if (!ok || marks > 1) return false;
        buf[i] = c;
    }
    const char* first = buf;
    const char* last = buf + text.size();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    if (first == last || *first == '+' || *first == '-') {
        if (first != buf) return false;  // "+-1"
    }
    F value{};
    auto r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(value)) return false;
    out = value;
    return true;
}

/// Reads a whole number ("42", "-7", "+3"); no decimal mark, no exponent.
template <class I>
    requires std::is_integral_v<I> && (!std::is_same_v<I, bool>)
bool TryParse(std::string_view text, I& out) {
    text = detail::Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    I value{};
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

/// TryParse that gives `fallback` for text it refuses.
template <class N>
N ParseOr(std::string_view text, N fallback) {
    N value = fallback;
    return TryParse(text, value) ? value : fallback;
}

}  // namespace Engine::NumberText
