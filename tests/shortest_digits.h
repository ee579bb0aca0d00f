// The shortest digits of a double as std::to_chars writes them, which the
// tests check the display form's digits against.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "number_text.h"

namespace quiz_test {

// Room for std::to_chars' shortest form of any double in scientific
// notation, and of a double in the display form's fixed range in fixed
// notation: neither is longer than the longest display form.
constexpr std::size_t shortest_form_room = max_display_length;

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
