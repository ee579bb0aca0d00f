// The shortest digits of a double as std::to_chars writes them, which the
// tests check the display form's digits against. Where the C++ library has
// no to_chars for double (the program's digits come from fmt then), the
// same text is made from fmt's default format, which has the same digits.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#if QUIZ_SHORTEST_WITH_FMT
#include <fmt/format.h>
#endif

#include "number_text.h"

namespace quiz_test {

// Room for std::to_chars' shortest form of any double in scientific
// notation, and of a double in the display form's fixed range in fixed
// notation: neither is longer than the longest display form.
constexpr std::size_t shortest_form_room = max_display_length;

#if !QUIZ_SHORTEST_WITH_FMT
// The shortest form of `value` that std::to_chars writes in `format`; a
// value whose form does not fit shortest_form_room stops the test program.
inline std::string shortest_form(double value, std::chars_format format)
{
    char text[shortest_form_room];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value, format);
    if (result.ec != std::errc{}) {
        std::fprintf(stderr, "shortest_form: %a does not fit %zu chars\n", value, sizeof text);
        std::abort();
    }
    return {text, result.ptr};
}
#else
// The shortest form of `value` as std::to_chars writes it in `format`,
// scientific or fixed, made from fmt's default format of a finite value
// (its digits in either notation, as in 1000, 0.0001 or 1.5e+20).
inline std::string shortest_form(double value, std::chars_format format)
{
    const std::string text = fmt::format("{}", value);
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(negative, e == std::string::npos ? std::string::npos : e - negative);
    // mantissa's digits, with the point after `whole` of them, times 10^power
    const std::size_t point = mantissa.find('.');
    int whole = static_cast<int>(point == std::string::npos ? mantissa.size() : point);
    if (point != std::string::npos) mantissa.erase(point, 1);
    const int power = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
    const std::size_t first = mantissa.find_first_not_of('0');
    whole -= static_cast<int>(first);
    std::string digits = mantissa.substr(first);
    digits.erase(digits.find_last_not_of('0') + 1);
    const int exponent = whole + power - 1;  // of the first digit
    std::string form = negative ? "-" : "";
    if (format == std::chars_format::scientific) {
        form += digits.substr(0, 1);
        if (digits.size() > 1) form += "." + digits.substr(1);
        const int magnitude = exponent < 0 ? -exponent : exponent;
        form += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10) form += '0';
        return form + std::to_string(magnitude);
    }
    if (exponent < 0) return form + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto before_point = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= before_point) return form + digits + std::string(before_point - digits.size(), '0');
    return form + digits.substr(0, before_point) + "." + digits.substr(before_point);
}
#endif

// The significant digits of a decimal numeral: every digit before any
// exponent, without leading and trailing zeros.
inline std::string significant(std::string_view numeral)
{
    std::string digits;
    for (char c : numeral.substr(0, numeral.find('e')))
        if (c >= '0' && c <= '9') digits += c;
    digits.erase(0, digits.find_first_not_of('0'));
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits;
}

}  // namespace quiz_test
