// Writing numbers in their display form: format_number.
//
// Writing a number first finds its shortest digits and their decimal
// exponent, a decimal_digits, by one of three paths; then write_layout lays
// them out in fixed or scientific notation. Two of the paths are shortcuts,
// for whole numbers and for numbers with a few decimals; the template
// parameter `with_shortcuts` switches them, and only
// format_number_without_shortcuts turns them off, so that the tests can run
// every case both ways.
#include "double_bits.h"
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#if QUIZ_SHORTEST_WITH_FMT
#include <fmt/compile.h>
#endif

namespace {

// ---------------------------------------------------------------------------
// Writing: shortest digits
// ---------------------------------------------------------------------------

// A finite nonzero magnitude as its shortest digits d1..dn, d1 and dn
// nonzero, and the decimal exponent e with which it reads d1.d2...dn times
// 10^e. Every path to the display form fills one of these. The digits
// themselves are written where the display form goes, the way to_chars
// writes a mantissa in scientific notation: d1 at out[0], a place for the
// point, then d2..dn. The layout then moves a few of them by one place at
// most, or shifts them right by up to -min_fixed_exponent places, instead
// of copying them from elsewhere: wide loads of bytes just stored one or two
// at a time wait for the stores to land, and a fresh copy of to_chars'
// output would cost more than everything else the display form adds to
// to_chars.
struct decimal_digits {
    int count;
    int exponent;
};

#if !QUIZ_SHORTEST_WITH_FMT
// The general path: to_chars in scientific form gives exactly the shortest
// digits, nearest the exact value among those of their length, as
// d1[.d2...dn]e±XX[X]. Always inlined: it and the layout are the whole of
// the display form's work beyond to_chars for most doubles, and inlined
// they keep the digit count and exponent in registers.
[[gnu::always_inline]] inline decimal_digits general_digits(double magnitude, char* out)
{
    // The display form's room, less the place a sign may have taken.
    const char* const end =
        std::to_chars(out, out + max_display_length - 1, magnitude, std::chars_format::scientific).ptr;
    const bool three = end[-3] != '+' && end[-3] != '-';  // exponent digits
    const char* const sign = end - 3 - three;
    decimal_digits d;
    d.count = sign == out + 2 ? 1 : static_cast<int>(sign - out) - 2;
    const int exponent = (three ? (end[-3] - '0') * 100 : 0) + (end[-2] - '0') * 10 + (end[-1] - '0');
    d.exponent = *sign == '-' ? -exponent : exponent;
    return d;
}
#else
// The general path where the C++ library has no to_chars for double (libc++
// before release 14): fmt's default format, its shortest round-trip digits
// (the same as to_chars', nearest the exact value among those of their
// length), in fixed notation or scientific, whichever fmt finds shorter, as
// in 1000000000000000, 0.0001, 1.5e+20. Their digits are read off it: the
// significant ones, and the exponent from where the point falls, or is
// implied, and from the exponent written, if any. The format is compiled
// (FMT_COMPILE), which leaves fmt's run-time format parser and locale out
// of the program: a fifth of the WebAssembly program's size.
decimal_digits general_digits(double magnitude, char* out)
{
    char text[max_display_length];
    const char* const end = fmt::format_to_n(text, sizeof text, FMT_COMPILE("{}"), magnitude).out;
    int count = 0;
    const auto put = [&](char digit) { out[count == 0 ? 0 : count + 1] = digit, ++count; };
    bool point = false;
    int before_point = 0;       // digits from the first significant one to the point
    int zeros_after_point = 0;  // between the point and the first significant digit
    int zeros = 0;              // since the last nonzero digit, kept only if another follows
    const char* c = text;
    for (; c != end && *c != 'e'; ++c) {
        if (*c == '.') {
            point = true;
        } else if (count == 0 && *c == '0') {
            zeros_after_point += point;
        } else {
            before_point += !point;
            if (*c == '0') {
                ++zeros;
                continue;
            }
            for (; zeros > 0; --zeros) put('0');
            put(*c);
        }
    }
    int exponent = before_point > 0 ? before_point - 1 : -(zeros_after_point + 1);
    if (c != end) {
        const bool negative = c[1] == '-';
        int written = 0;
        for (c += 2; c != end; ++c) written = written * 10 + (*c - '0');
        exponent += negative ? -written : written;
    }
    return {count, exponent};
}
#endif

// 2^53: every whole double below it has its exact digits as shortest form.
constexpr double two_to_53 = 9007199254740992.0;

// 10^n, for n from 0 to 19.
template <int n>
constexpr std::uint64_t ten_to_the = 10 * ten_to_the<n - 1>;
template <>
constexpr std::uint64_t ten_to_the<0> = 1;

// No two decimals of 15 digits or fewer read as the same double.
constexpr int distinct_digits = std::numeric_limits<double>::digits10;

// The shortcut for numbers with a few decimals, as people type them: their
// magnitude below 10^(distinct_digits - few_decimals), 10^9, so that m, the
// nearest whole number to it times 10^few_decimals, has at most
// distinct_digits digits. When m / 10^few_decimals (correctly rounded, as
// reading m's decimal would be) gives the magnitude back, m's digits are its
// shortest, since no other decimal of that many digits or fewer reads as the
// same double.
constexpr int few_decimals = 6;
constexpr double few_decimals_scale = static_cast<double>(ten_to_the<few_decimals>);
constexpr double few_decimals_limit = static_cast<double>(ten_to_the<distinct_digits - few_decimals>);
// Below it, m is 0 or 1, and m / 10^few_decimals is not the magnitude.
constexpr double few_decimals_least = 1 / few_decimals_scale;

// How many of m's last few_decimals digits, not all zeros, are zeros at its
// end, counted without branches: one test for each of 10, 100, ...
// 10^(few_decimals - 1).
template <std::size_t... k>
int zeros_at_end(std::uint32_t decimals, std::index_sequence<k...>)
{
    return (... + (decimals % static_cast<std::uint32_t>(ten_to_the<static_cast<int>(k) + 1>) == 0));
}

int zeros_in_decimals(std::uint64_t m)
{
    const auto decimals = static_cast<std::uint32_t>(m % ten_to_the<few_decimals>);
    return zeros_at_end(decimals, std::make_index_sequence<few_decimals - 1>{});
}

// The digits of a whole number m below 10^17, the last `decimals` of them
// after the point, less the zeros at its end. The zeros of numbers with a
// few decimals are fewer than few_decimals, and their count varies from one
// number to the next: they are counted on m, without branches. Whole
// numbers end in up to 15 zeros: they are counted one by one on the digits
// written. Always inlined: out of line, the call costs numbers as people
// type them 6% more instructions.
template <int decimals>
[[gnu::always_inline]] inline decimal_digits whole_digits(std::uint64_t m, char* out)
{
    static_assert(decimals == 0 || decimals == few_decimals);
    const int zeros = decimals == 0 ? 0 : zeros_in_decimals(m);
    const int length = static_cast<int>(std::to_chars(out + 1, out + 1 + max_digits, m).ptr - (out + 1));
    out[0] = out[1];
    decimal_digits d{length - zeros, length - 1 - decimals};
    if constexpr (decimals == 0)
        while (out[d.count] == '0') --d.count;
    return d;
}

// The shortest digits of a finite nonzero magnitude, by the quickest of the
// three paths that applies: a whole number, a few decimals, or the general
// path; without shortcuts, always the general path.
template <bool with_shortcuts>
decimal_digits shortest_digits(double magnitude, char* out)
{
    if constexpr (!with_shortcuts) return general_digits(magnitude, out);
    // One test first sends all other numbers, most of the doubles there
    // are, to the general path with a branch that predicts well: positive
    // doubles are in the order of their bits.
    const std::uint64_t least = double_bits(few_decimals_least);
    const std::uint64_t limit = double_bits(two_to_53);
    if (double_bits(magnitude) - least < limit - least) {
        if (magnitude == std::trunc(magnitude)) return whole_digits<0>(static_cast<std::uint64_t>(magnitude), out);
        if (magnitude < few_decimals_limit) {
            // Rounded half up by truncation, exact below 2^52 and quicker
            // than std::nearbyint, a library call; either rounding finds m.
            const double scaled = magnitude * few_decimals_scale;
            const double m = static_cast<double>(static_cast<std::int64_t>(scaled + 0.5));
            // Both tests always run: a branch on the first alone would
            // mispredict on numbers that come close to a few decimals.
            if ((m != 0) & (m / few_decimals_scale == magnitude))
                return whole_digits<few_decimals>(static_cast<std::uint64_t>(m), out);
        }
    }
    return general_digits(magnitude, out);
}

// ---------------------------------------------------------------------------
// Writing: layout
// ---------------------------------------------------------------------------

char* copy_text(std::string_view text, char* out) { return std::copy(text.begin(), text.end(), out); }

// The longest fixed forms, which must fit the room the caller gives:
// below 1, a sign, "0.", -min_fixed_exponent - 1 zeros and all the digits;
// from 1 up, a sign and either all the digits with the point among them, or
// the whole part's max_fixed_exponent + 1 digits and ".0".
constexpr int longest_fixed_below_one = 1 + 2 + (-min_fixed_exponent - 1) + max_digits;
constexpr int longest_fixed_from_one = 1 + std::max(max_digits + 1, max_fixed_exponent + 1 + 2);
static_assert(longest_fixed_below_one <= static_cast<int>(max_display_length) &&
                  longest_fixed_from_one <= static_cast<int>(max_display_length),
              "the fixed notation's range of exponents makes display forms longer than max_display_length");

// "00" to "99", for the last two digits of an exponent.
constexpr char two_digits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Lays out the digits found at out (d1 at out[0], d2..dn from out[2]):
// fixed notation for decimal exponents from min_fixed_exponent to
// max_fixed_exponent, with at least one digit after the point, and
// scientific notation otherwise, with a sign and at least two digits in the
// exponent. Always inlined, for the reason given at general_digits.
[[gnu::always_inline]] inline char* write_layout(decimal_digits d, char* out)
{
    const int e = d.exponent;
    if (e < min_fixed_exponent || e > max_fixed_exponent) {
        // The point after d1, unless d1 is all there is.
        out[1] = '.';
        char* end = out + (d.count > 1 ? 1 + d.count : 1);
        *end++ = 'e';
        *end++ = e < 0 ? '-' : '+';
        // A hundreds digit when there is one, without a branch: it is
        // written anyway, and kept by moving past it.
        const int abs_exponent = e < 0 ? -e : e;
        *end = static_cast<char>('0' + abs_exponent / 100);
        end += abs_exponent >= 100;
        std::memcpy(end, two_digits + 2 * (abs_exponent % 100), 2);
        return end + 2;
    }
    if (e < 0) {
        // "0.", then -e - 1 zeros, then the digits: d2..dn move right by
        // -e places, d1 to just before them.
        for (int k = d.count; k >= 2; --k) out[k - e] = out[k];
        out[1 - e] = out[0];
        out[0] = '0';
        out[1] = '.';
        std::fill_n(out + 2, -e - 1, '0');
        return out + 1 - e + d.count;
    }
    // The whole part is the first e + 1 digits: d2 on move left a place,
    // over the place for the point, and zeros fill it out. Then the point,
    // which the remaining digits already follow, or ".0".
    const int whole = e + 1;
    const int moved = std::min(whole, d.count);
    for (int i = 1; i < moved; ++i) out[i] = out[i + 1];
    if (d.count > whole) {
        out[whole] = '.';
        return out + 1 + d.count;
    }
    std::fill_n(out + d.count, whole - d.count, '0');
    return copy_text(".0", out + whole);
}

// The display form.
template <bool with_shortcuts>
char* write_number(double value, char* out)
{
    if (std::isnan(value)) return copy_text("nan", out);
    *out = '-';  // kept for a negative value, without a branch that random signs would mispredict
    out += std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == HUGE_VAL) return copy_text("inf", out);
    if (magnitude == 0) return copy_text("0.0", out);
    return write_layout(shortest_digits<with_shortcuts>(magnitude, out), out);
}

}  // namespace

char* format_number(double value, char* out) noexcept { return write_number<true>(value, out); }

char* format_number_without_shortcuts(double value, char* out) noexcept { return write_number<false>(value, out); }
