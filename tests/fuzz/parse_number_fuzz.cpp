// Fuzzes parse_number on arbitrary bytes.
//
// - It returns a double or throws quiz_failure (an unreadable number),
//   nothing else, and the message is one printable line of valid UTF-8 of
//   at most the length the longest quote gives it.
// - Read over its own bytes (parse_number_in_place), it reads the same,
//   and fails with the same message.
// - The display form of what it returns reads back to the same bits (NaN
//   reads back as NaN).
// - ASCII text is readable exactly when it has the documented form, and a
//   decimal then reads as glibc's strtod reads it without the underscores.
// - Spelling the ASCII digits as Arabic-Indic digits between Unicode spaces,
//   or putting underscores between ASCII digits, changes nothing: the same
//   bits, or unreadable both times.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_text.h"
#include "number_text.h"
#include "quote.h"

namespace {

std::string_view current_input;

[[noreturn]] void fail(const char* what, std::string_view detail = {})
{
    std::fprintf(stderr, "parse_number_fuzz: %s\n  input: \"%s\"\n", what, escaped(current_input).c_str());
    if (!detail.empty()) std::fprintf(stderr, "  detail: \"%s\"\n", escaped(detail).c_str());
    std::abort();
}

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or
// values above U+10FFFF).
bool valid_utf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        const std::size_t len = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (len == 0 || s.size() - i < len) return false;
        std::uint32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        const std::uint32_t min[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < min[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// The message of an unreadable number that quotes the most an answer's quote can hold.
const std::string longest_message = failure_cause(failure_kind::unreadable_number, std::string(max_quote_size, 'x'));

// The value, or nothing when the text is unreadable.
std::optional<double> read(std::string_view text)
{
    try {
        return parse_number(text);
    } catch (const quiz_failure& e) {
        const std::string_view message = e.what();
        if (!message.starts_with("unreadable number: \"")) fail("message does not start as expected", message);
        if (message.size() > longest_message.size()) fail("message too long", message);
        for (char c : message)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fail("control character in the message", message);
        if (!valid_utf8(message)) fail("message is not valid UTF-8", message);
        return std::nullopt;
    }
}

bool same(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || bits(*a) == bits(*b));
}

// Digits with an optional point, and an optional exponent: the shape
// strtod reads as a decimal, with at least one mantissa digit.
bool plain_decimal(std::string_view s)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && is_digit(s[i])) ++i;
        return i - from;
    };
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == s.size();
}

// What ASCII text reads as, worked out on its own: white space around, an
// optional sign, then inf, infinity or nan in any case, or a plain decimal
// with underscores only between two digits, read by strtod.
std::optional<double> expected_reading(std::string_view s)
{
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    const bool negative = s.starts_with('-');
    if (s.starts_with('-') || s.starts_with('+')) s.remove_prefix(1);
    if (fuzz_model::equals_folded(s, "inf") || fuzz_model::equals_folded(s, "infinity")) return negative ? -HUGE_VAL : HUGE_VAL;
    if (fuzz_model::equals_folded(s, "nan")) return negative ? -NAN : NAN;
    std::string decimal = negative ? "-" : "";
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '_') {
            decimal += s[i];
        } else if (i == 0 || i + 1 == s.size() || !is_digit(s[i - 1]) || !is_digit(s[i + 1])) {
            return std::nullopt;
        }
    }
    if (!plain_decimal(std::string_view(decimal).substr(negative))) return std::nullopt;
    char* stop = nullptr;
    const double value = std::strtod(decimal.c_str(), &stop);
    if (stop != decimal.c_str() + decimal.size()) fail("strtod did not read the whole decimal", decimal);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    current_input = text;
    const std::optional<double> value = read(text);

    // The fast paths read what all the stages read.
    std::optional<double> general;
    try {
        general = parse_number_without_shortcuts(text);
    } catch (const quiz_failure&) {
    }
    if (!same(general, value)) fail("the fast path and the stages read it differently");

    // Read over its own bytes, as the quiz reads an answer, it reads the
    // same, and an unreadable answer is quoted as it was typed.
    std::string own(text);
    std::optional<double> in_place;
    try {
        in_place = parse_number_in_place(std::span<char>(own));
    } catch (const quiz_failure& e) {
        if (value || e.what() != failure_cause(failure_kind::unreadable_number, quote_answer(text)))
            fail("read over its own bytes, it fails otherwise", e.what());
    }
    if (!same(in_place, value)) fail("read over its own bytes, it reads differently");

    if (value) {
        char buffer[max_display_length];
        const char* const end = format_number(*value, buffer);
        const std::string_view display(buffer, static_cast<std::size_t>(end - buffer));
        const std::optional<double> back = read(display);
        if (!back) fail("display form is unreadable", display);
        if (std::isnan(*value) ? !std::isnan(*back) : bits(*back) != bits(*value))
            fail("display form reads back to another value", display);
    }

    if (size < 4096 && std::all_of(text.begin(), text.end(), [](char c) { return c >= 0; })) {
        const std::optional<double> expected = expected_reading(text);
        if (expected.has_value() != value.has_value())
            fail(value ? "readable, but not of the documented form" : "of the documented form, but unreadable");
        // NaN: only its sign is told apart.
        if (value && (std::isnan(*value) ? !std::isnan(*expected) || std::signbit(*value) != std::signbit(*expected)
                                         : bits(*value) != bits(*expected))) {
            char both[80];
            std::snprintf(both, sizeof both, "got %a, expected %a", *value, *expected);
            fail("reads another value than strtod", both);
        }
    }

    // The same number with Arabic-Indic digits (U+0660 + d) between NO-BREAK
    // SPACE and IDEOGRAPHIC SPACE.
    std::string arabic = "\u00a0";
    bool any_digit = false;
    for (char c : text) {
        if (is_digit(c)) {
            arabic += "\xd9";
            arabic += static_cast<char>(0xA0 + (c - '0'));
            any_digit = true;
        } else {
            arabic += c;
        }
    }
    arabic += "\u3000";
    if (!same(read(arabic), value)) fail("Arabic-Indic digits between Unicode spaces read differently", arabic);

    // Underscores between adjacent ASCII digits: once at the first pair,
    // and between every pair.
    if (any_digit) {
        std::string first, every;
        bool inserted = false;
        for (std::size_t i = 0; i < size; ++i) {
            if (i > 0 && is_digit(text[i - 1]) && is_digit(text[i])) {
                every += '_';
                if (!inserted) first += '_';
                inserted = true;
            }
            first += text[i];
            every += text[i];
        }
        if (inserted) {
            if (!same(read(first), value)) fail("an underscore between two digits changes the reading", first);
            if (!same(read(every), value)) fail("underscores between all digits change the reading", every);
        }
    }
    return 0;
}
