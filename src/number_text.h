// Conversions between the text a player types and the numbers the quiz judges.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>

// The answer to "Enter the number: " is not a number. The message quotes the
// answer, shortened and with control characters and invalid bytes escaped.
struct unreadable_number : std::runtime_error {
    explicit unreadable_number(std::string_view text);
};

// Reads UTF-8 text as a double, correctly rounded (ties to even), or throws
// unreadable_number. Accepted: optional sign, digits with an optional point
// and an optional exponent, or inf / infinity / nan in any case; underscores
// between digits; non-ASCII decimal digits read by value; ASCII and Unicode
// white space around the number.
double parse_number(std::string_view text);

// The longest display form: "-2.2250738585072014e-308".
constexpr std::size_t max_display_length = 24;

// Writes the display form of `value` (shortest digits that read back to the
// same double; fixed notation for decimal exponents -4 to 15, scientific
// otherwise; "inf", "-inf", "nan") to `out`, which must have room for
// max_display_length chars, and returns the end of what it wrote.
char* format_number(double value, char* out);
