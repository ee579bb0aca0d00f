// Fuzzes format_number on arbitrary doubles: every 8 bytes of the input are
// one bit pattern (a shorter tail is padded with zero bytes).
//
// - The display form fits max_display_length and has the layout of its
//   class: nan, inf, -inf, 0.0, -0.0; fixed notation for decimal exponents
//   min_fixed_exponent to max_fixed_exponent ("0." and zeros first below
//   1); d.ddde+XX otherwise.
// - It reads back to the same bits.
// - Its significant digits are those of the shortest scientific form
//   std::to_chars gives, so there are as many of them.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "../shortest_digits.h"
#include "number_text.h"

namespace {

using quiz_test::shortest_form;
using quiz_test::significant;

std::uint64_t current_bits;

[[noreturn]] void fail(const char* what, std::string_view display)
{
    std::fprintf(stderr, "format_number_fuzz: %s\n  value: %a (bits 0x%016llx)\n  display form: \"%.*s\"\n", what,
                 std::bit_cast<double>(current_bits), static_cast<unsigned long long>(current_bits),
                 static_cast<int>(display.size()), display.data());
    std::abort();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the layout of the display form of a finite nonzero magnitude whose
// shortest scientific form has the given decimal exponent; `s` has no sign.
void check_layout(std::string_view s, int exponent)
{
    const auto run_of_digits = [&](std::size_t& i) {
        const std::size_t from = i;
        while (i < s.size() && is_digit(s[i])) ++i;
        return s.substr(from, i - from);
    };
    std::size_t i = 0;
    const std::string_view whole = run_of_digits(i);
    if (exponent >= min_fixed_exponent && exponent <= max_fixed_exponent) {
        if (i == s.size() || s[i] != '.') fail("fixed form without a point", s);
        ++i;
        const std::string_view fraction = run_of_digits(i);
        if (i != s.size() || fraction.empty()) fail("fixed form is not digits.digits", s);
        if (fraction.size() > 1 && fraction.back() == '0') fail("fixed form with a trailing zero", s);
        if (exponent < 0) {
            // 0.000ddd: -exponent - 1 zeros, then a nonzero digit.
            const std::size_t zeros = static_cast<std::size_t>(-exponent - 1);
            if (whole != "0" || fraction.find_first_not_of('0') != zeros)
                fail("fixed form below 1 has the wrong leading zeros", s);
        } else if (whole.size() != static_cast<std::size_t>(exponent) + 1 || whole[0] == '0') {
            fail("fixed form has the wrong number of whole digits", s);
        }
        return;
    }
    if (whole.size() != 1 || whole[0] == '0') fail("scientific form does not start with one nonzero digit", s);
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::string_view fraction = run_of_digits(i);
        if (fraction.empty() || fraction.back() == '0') fail("scientific fraction empty or with a trailing zero", s);
    }
    if (i == s.size() || s[i] != 'e') fail("scientific form without e", s);
    ++i;
    if (i == s.size() || (s[i] != '+' && s[i] != '-')) fail("exponent without a sign", s);
    const bool negative = s[i++] == '-';
    const std::string_view digits = run_of_digits(i);
    if (i != s.size() || digits.size() < 2 || digits.size() > 3) fail("exponent is not 2 or 3 digits", s);
    if (digits.size() == 3 && digits[0] == '0') fail("3-digit exponent with a leading zero", s);
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    if ((negative ? -value : value) != exponent) fail("wrong exponent", s);
}

void check(double value)
{
    // Exactly the room the caller promises, so that a longer write is caught.
    const auto out = std::make_unique<char[]>(max_display_length);
    const char* const end = format_number(value, out.get());
    if (end < out.get() || end > out.get() + max_display_length) fail("display form overruns its room", {});
    const std::string_view display(out.get(), static_cast<std::size_t>(end - out.get()));
    char general[max_display_length];
    const char* const general_end = format_number_without_shortcuts(value, general);
    if (std::string_view(general, static_cast<std::size_t>(general_end - general)) != display)
        fail("the shortcuts and the general path give different display forms", display);

    if (std::isnan(value)) {
        if (display != "nan") fail("NaN not shown as nan", display);
        return;
    }
    std::string_view magnitude = display;
    if (std::signbit(value) != magnitude.starts_with('-')) fail("sign shown wrong", display);
    if (std::signbit(value)) magnitude.remove_prefix(1);

    double back;
    try {
        back = parse_number(display);
    } catch (const quiz_failure&) {
        fail("display form is unreadable", display);
    }
    if (std::bit_cast<std::uint64_t>(back) != current_bits) fail("display form reads back to another value", display);

    if (std::isinf(value)) {
        if (magnitude != "inf") fail("infinity not shown as inf", display);
        return;
    }
    if (value == 0) {
        if (magnitude != "0.0") fail("zero not shown as 0.0", display);
        return;
    }
    const std::string sci = shortest_form(std::fabs(value), std::chars_format::scientific);
    const int exponent = std::atoi(sci.substr(sci.find('e') + 1).c_str());
    check_layout(magnitude, exponent);
    if (significant(magnitude) != significant(sci)) fail("digits differ from the shortest form", display);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; i += 8) {
        std::uint64_t pattern = 0;
        std::memcpy(&pattern, data + i, std::min<std::size_t>(8, size - i));
        current_bits = pattern;
        check(std::bit_cast<double>(pattern));
        // The same bits as a number typed with a few decimals, up to 15
        // digits of which up to 9 are decimals: the shortcuts' ground.
        static constexpr double scale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
        const double typed = static_cast<double>(pattern % 1'000'000'000'000'000) / scale[(pattern >> 60) % 10];
        current_bits = std::bit_cast<std::uint64_t>(typed);
        check(typed);
    }
    return 0;
}
