// Reading typed numbers: parse_number.
//
// Reading an answer takes five stages, each working on what the one before
// it left:
//   1. map          non-ASCII white space becomes a space and non-ASCII
//                   decimal digits the ASCII digit of their value; any other
//                   non-ASCII character, or invalid UTF-8, is unreadable;
//   2. underscores  each must stand between two ASCII digits, and goes;
//   3. trim         spaces, tabs, LF, VT, FF and CR go from both ends;
//   4. match        what is left must be a number or a special value; the
//                   match hands a matched_number (sign, digit spans,
//                   exponent, leading digit) to the last stage;
//   5. value        the matched_number becomes the double, correctly
//                   rounded, without another look at the text.
// Most answers are plain ASCII numbers, and a fast path reads those without
// the stages (read_plain). It is one of four shortcuts, each switched by the
// template parameter `with_shortcuts`, which only parse_number_without_-
// shortcuts turns off so that the tests can run every case both ways:
//   - the fast path;
//   - ASCII text without underscores skips stages 1 and 2, which would
//     leave it as it is;
//   - stage 1 maps the next digits of the script it met last without the
//     Unicode tables (the digit cache, in_script);
//   - and copies runs of two-byte digits of that script in a tight loop
//     (copy_two_byte_digits).
// Stages 1 and 2 write their result over what they read: no character maps
// to more bytes than it has, and an underscore only goes. So an answer
// past mapped_on_stack bytes is mapped over its own bytes when the caller
// lends them (parse_number_in_place), and long answers take no second copy.
// An answer too long for the quiz to hold whole is read as it comes, in
// pieces (read_number_piece, finish_number): the same stages a character at
// a time, handing the value stage the same matched_number.
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "quote.h"
#include "unicode_table.h"
#include "utf8.h"

#if QUIZ_USE_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace {

// ---------------------------------------------------------------------------
// Characters
// ---------------------------------------------------------------------------

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The characters trimmed from both ends of an answer: space, and tab to CR.
bool is_space(char c) { return (c == ' ') | (static_cast<unsigned char>(c - '\t') < 5); }

// Long runs of digits, zeros or spaces are skipped in blocks of 32 bytes:
// whether a whole block is in the run is a loop the compiler turns into
// vector compares.
constexpr int block = 32;

template <class In_run>
bool whole_block(const char* b, In_run in_run)
{
    unsigned char other = 0;
    for (int i = 0; i < block; ++i) other |= static_cast<unsigned char>(!in_run(b[i]));
    return other == 0;
}

template <class In_run>
const char* skip_run(const char* p, const char* end, In_run in_run)
{
    while (end - p >= block && whole_block(p, in_run)) p += block;
    while (p != end && in_run(*p)) ++p;
    return p;
}

constexpr auto is_digit_char = [](char c) { return is_digit(c); };
constexpr auto is_zero_char = [](char c) { return c == '0'; };
constexpr auto is_space_char = [](char c) { return is_space(c); };

const char* skip_digits(const char* p, const char* end) { return skip_run(p, end, is_digit_char); }
const char* skip_zeros(const char* p, const char* end) { return skip_run(p, end, is_zero_char); }

const char* skip_spaces(const char* p, const char* end)
{
    if (p == end || !is_space(*p)) return p;  // the usual answer
    return skip_run(p, end, is_space_char);
}

const char* skip_spaces_back(const char* p, const char* end)
{
    if (p == end || !is_space(end[-1])) return end;  // the usual answer
    while (end - p >= block && whole_block(end - block, is_space_char)) end -= block;
    while (p != end && is_space(end[-1])) --end;
    return end;
}

// ---------------------------------------------------------------------------
// Reading: stages 1 to 3, from the answer to plain ASCII
// ---------------------------------------------------------------------------

// The decimal digits of every script are ten code points in a row, from
// its digit zero. An answer in one script's digits mostly keeps to that
// script, so the mapping remembers the last script it met and maps the next
// digits of it without the Unicode tables.
struct digit_script {
    char32_t zero = 0;  // its digit zero; none when 0, since no code point below 10 is mapped
    // When its ten digits are two bytes each with one lead byte: that lead
    // byte, and the second byte of digit zero. Otherwise lead is 0.
    unsigned lead = 0, trail = 0;
};

digit_script script_of(char32_t zero)
{
    const bool two_bytes = zero < 0x800 && (zero & 0x3F) <= 0x3F - 9;
    return {zero, two_bytes ? 0xC0 | (zero >> 6) : 0, 0x80 | (zero & 0x3F)};
}

// Stage 1 for one character outside ASCII: ' ' for white space, the ASCII
// digit of a decimal digit's value, or '\0' for any other character, which
// makes the answer unreadable.
char map_character(char32_t cp)
{
    const int kind = unicode::classify(cp);
    if (kind == unicode::other) return '\0';
    return kind == unicode::space ? ' ' : static_cast<char>('0' + kind);
}

// The digit cache: whether cp is a digit of the last script met.
bool in_script(const digit_script& script, char32_t cp) { return cp - script.zero < 10; }

// The two-byte run loop: copies the digits of the last script met that
// follow at p to out as ASCII digits, as long as that script's digits are
// two bytes each with one lead byte, by comparing the lead byte and the
// second byte's distance from that of digit zero. Returns where they stop.
const char* copy_two_byte_digits(const digit_script& script, const char* p, const char* end, char*& out)
{
    if (script.lead == 0) return p;
    while (end - p >= 2 && static_cast<unsigned char>(p[0]) == script.lead &&
           static_cast<unsigned char>(p[1]) - script.trail < 10) {
        *out++ = static_cast<char>('0' + (static_cast<unsigned char>(p[1]) - script.trail));
        p += 2;
    }
    return p;
}

// Stage 1. Writes the answer to out, which has room for text.size() chars
// (no character maps to more bytes than it has), with non-ASCII white space
// as a space and non-ASCII decimal digits as the ASCII digit of their value.
// out may be text.data() itself: each char is written at or before the
// bytes it comes from, once they have been read. Returns the end of what it
// wrote, or nullptr when the answer holds another non-ASCII character or
// invalid UTF-8. Without shortcuts, every non-ASCII character is looked up
// in the Unicode tables.
template <bool with_shortcuts>
char* map_to_ascii(std::string_view text, char* out)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    digit_script last;
    while (p != end) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            *out++ = *p++;
            continue;
        }
        char32_t cp;
        const int len = decode_utf8(p, end, cp);
        if (len == 0) return nullptr;
        p += len;
        if (with_shortcuts && in_script(last, cp)) {
            *out++ = static_cast<char>('0' + (cp - last.zero));
        } else {
            const char mapped = map_character(cp);
            if (mapped == '\0') return nullptr;
            *out++ = mapped;
            if (mapped == ' ') continue;
            if constexpr (with_shortcuts) last = script_of(cp - static_cast<char32_t>(mapped - '0'));
        }
        if constexpr (with_shortcuts) p = copy_two_byte_digits(last, p, end, out);
    }
    return out;
}

// Stage 2. Drops, in place, every underscore of [first, end) that stands
// between two ASCII digits, and returns the new end; returns nullptr when
// an underscore stands anywhere else. The character before an underscore
// is the last one kept, since an underscore before that one would have
// failed already.
char* drop_underscores(char* first, char* end)
{
    char* out = static_cast<char*>(std::memchr(first, '_', static_cast<std::size_t>(end - first)));
    if (out == nullptr) return end;
    for (const char* p = out; p != end; ++p) {
        if (*p != '_')
            *out++ = *p;
        else if (out == first || !is_digit(out[-1]) || p + 1 == end || !is_digit(p[1]))
            return nullptr;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Reading: stage 4, match
// ---------------------------------------------------------------------------

// Exponents are read up to this size and then held there: it is far beyond
// any count of digits that could offset it, so a held exponent still puts
// the value beyond the range of doubles in the right direction.
constexpr std::int64_t exponent_limit = 1'000'000'000'000'000'000;

// A number as the match found it: everything the value stage needs, so
// that the text is not read again.
struct matched_number {
    enum class form : unsigned char { number, infinity, nan };
    form kind;
    bool negative;
    std::string_view integer;   // the digits before the point
    std::string_view fraction;  // the digits after the point
    // Where the significant digits begin, counted in the digits of integer
    // then fraction; all the digits are zeros when it is the count of them.
    std::size_t leading;
    // The value is 0.d1d2d3... times ten to this power, d1 being the leading
    // digit: the position of the point after it plus the written exponent.
    std::int64_t decimal_exponent;
};

// Stage 4. Matches trimmed ASCII text p..end as a number or a special
// value. Returns false when it is neither.
bool match(const char* p, const char* end, matched_number& n)
{
    n.negative = p != end && *p == '-';
    if (p != end && (*p == '+' || *p == '-')) ++p;

    const char* q = skip_digits(p, end);
    n.integer = {p, static_cast<std::size_t>(q - p)};
    n.fraction = {q, 0};
    if (q != end && *q == '.') {
        const char* fraction = ++q;
        q = skip_digits(q, end);
        n.fraction = {fraction, static_cast<std::size_t>(q - fraction)};
    }
    if (n.integer.empty() && n.fraction.empty()) {
        const std::string_view name(p, static_cast<std::size_t>(end - p));
        if (equals_folded(name, "inf") || equals_folded(name, "infinity"))
            n.kind = matched_number::form::infinity;
        else if (equals_folded(name, "nan"))
            n.kind = matched_number::form::nan;
        else
            return false;
        return true;
    }

    std::int64_t exponent = 0;
    if (q != end && (*q | 0x20) == 'e') {
        ++q;
        const bool negative = q != end && *q == '-';
        if (q != end && (*q == '+' || *q == '-')) ++q;
        const char* const digits_end = skip_digits(q, end);
        if (digits_end == q) return false;
        for (; q != digits_end && exponent < exponent_limit / 10; ++q) exponent = exponent * 10 + (*q - '0');
        q = digits_end;
        if (negative) exponent = -exponent;
    }
    if (q != end) return false;

    n.kind = matched_number::form::number;
    const auto count = [](const char* from, const char* to) { return static_cast<std::size_t>(to - from); };
    const char* first = skip_zeros(n.integer.data(), n.integer.data() + n.integer.size());
    n.leading = count(n.integer.data(), first);
    if (n.leading == n.integer.size())
        n.leading += count(n.fraction.data(), skip_zeros(n.fraction.data(), n.fraction.data() + n.fraction.size()));
    n.decimal_exponent = static_cast<std::int64_t>(n.integer.size()) - static_cast<std::int64_t>(n.leading) + exponent;
    return true;
}

// ---------------------------------------------------------------------------
// Reading: stage 5, value
// ---------------------------------------------------------------------------

// Reads the decimal at the start of [first, last) as a double, correctly
// rounded, with the contract of std::from_chars: a minus sign but no plus,
// digits with an optional point and an optional exponent; where the text
// stops having that form in ptr; out of range, the error
// result_out_of_range, with the value left unset. fast_float reads it when
// QUIZ_USE_FAST_FLOAT is 1, as the build sets it by default
// (QUIZ_FAST_FLOAT=AUTO) where fast_float is installed or where the C++
// library has no from_chars for double (libc++ before release 20, which
// fetches it), and always with QUIZ_FAST_FLOAT=ON; elsewhere
// std::from_chars reads it. fast_float is the algorithm libstdc++'s own
// from_chars is built on, and called directly it takes fewer instructions. Its release 3.9, Debian's,
// gives an infinity, or a zero, where the value is out of range, and no
// error; both are turned into the error here, since a decimal read whole
// is finite, and it is zero only when all its digits are zeros.
std::from_chars_result read_decimal(const char* first, const char* last, double& value)
{
#if QUIZ_USE_FAST_FLOAT
    double result;
    const fast_float::from_chars_result read = fast_float::from_chars(first, last, result);
    if (read.ec != std::errc{}) return {read.ptr, read.ec};
    const auto nonzero_digit = [&] {
        const char* const mantissa_end = std::find_if(first, read.ptr, [](char c) { return (c | 0x20) == 'e'; });
        return std::any_of(first, mantissa_end, [](char c) { return c >= '1' && c <= '9'; });
    };
    if (std::isinf(result) || (result == 0 && nonzero_digit())) return {read.ptr, std::errc::result_out_of_range};
    value = result;
    return {read.ptr, read.ec};
#else
    return std::from_chars(first, last, value);
#endif
}

// The text rounded by read_decimal: "." then the kept digits and a sticky
// digit, "e" and an exponent of at most three digits with its sign.
constexpr std::size_t short_form_size = 1 + kept_digits + 1 + 1 + 4;

// Decimal exponents past these give infinity and zero without rounding:
// 0.d1... times 10^E lies in [10^(E-1), 10^E), so for E above 309 it is at
// least 10^309, beyond the largest double (1.8e308), and for E below -323
// it is under 10^-324, less than half the least subnormal (4.9e-324).
constexpr std::int64_t max_decimal_exponent = 309;
constexpr std::int64_t min_decimal_exponent = -323;

// Stage 5 for a number with a nonzero digit and a decimal exponent in range:
// its kept significant digits, a sticky digit when a nonzero one is dropped,
// and the exponent, rounded by read_decimal.
double round_digits(const matched_number& n)
{
    char text[short_form_size];
    char* out = text;
    *out++ = '.';
    std::size_t room = kept_digits;
    // Copies what fits of digits and returns the rest of them.
    const auto keep = [&](std::string_view digits) {
        const std::size_t size = std::min(room, digits.size());
        std::memcpy(out, digits.data(), size);
        out += size;
        room -= size;
        return digits.substr(size);
    };
    const std::size_t in_integer = std::min(n.leading, n.integer.size());
    const std::string_view integer_rest = keep(n.integer.substr(in_integer));
    const std::string_view fraction_rest = keep(n.fraction.substr(n.leading - in_integer));
    const auto nonzero = [](std::string_view digits) {
        return skip_zeros(digits.data(), digits.data() + digits.size()) != digits.data() + digits.size();
    };
    if (nonzero(integer_rest) || nonzero(fraction_rest)) *out++ = '1';
    *out++ = 'e';
    out = std::to_chars(out, text + short_form_size, n.decimal_exponent).ptr;

    double magnitude;
    // Out of range, read_decimal leaves the value unset: the decimal exponent
    // tells which end of the range it fell off.
    if (read_decimal(text, out, magnitude).ec == std::errc::result_out_of_range)
        magnitude = n.decimal_exponent > 0 ? HUGE_VAL : 0.0;
    return magnitude;
}

// Stage 5: the double nearest the matched number, ties to even; infinity or
// zero, with the sign, beyond the range of doubles.
double value_of(const matched_number& n)
{
    double magnitude;
    if (n.kind == matched_number::form::infinity)
        magnitude = HUGE_VAL;
    else if (n.kind == matched_number::form::nan)
        magnitude = NAN;
    else if (n.leading == n.integer.size() + n.fraction.size() || n.decimal_exponent < min_decimal_exponent)
        magnitude = 0.0;
    else if (n.decimal_exponent > max_decimal_exponent)
        magnitude = HUGE_VAL;
    else
        magnitude = round_digits(n);
    return n.negative ? -magnitude : magnitude;
}

// ---------------------------------------------------------------------------
// Reading: the stages in order, and the fast path
// ---------------------------------------------------------------------------

// The fast path: reads a plain number with nothing around it, an optional
// sign and then ASCII digits, a point and an exponent, and returns false
// for any other text, which the stages then read. Whole numbers of up to
// 15 digits are exact in a double and are read here. Past the sign, text
// that starts with a digit or a point and that read_decimal reads whole and
// in range is a number of exactly our syntax (there it takes no second
// sign, no hexadecimal and no names), correctly rounded. At more than
// kept_digits chars the stages read it instead: read_decimal stops
// counting exponent digits at some point, which a mantissa of hundreds of
// millions of digits could offset. Always inlined: for most answers it is
// all of the reading, and inlined into parse_number it hands the value
// over in a register.
[[gnu::always_inline]] inline bool read_plain(const char* p, const char* end, double& value)
{
    if (p == end) return false;
    const bool negative = *p == '-';
    const char* const digits = p + (negative || *p == '+');
    if (end - digits <= 15) {
        std::uint64_t n = 0;
        const char* q = digits;
        while (q != end && is_digit(*q)) n = n * 10 + static_cast<unsigned>(*q++ - '0');
        if (q == end && q != digits) {
            value = negative ? -static_cast<double>(n) : static_cast<double>(n);
            return true;
        }
    }
    // read_decimal reads a minus sign itself, but not a plus.
    if (digits == end || !(is_digit(*digits) || *digits == '.') ||
        end - digits > static_cast<std::ptrdiff_t>(kept_digits))
        return false;
    const auto [stop, error] = read_decimal(negative ? p : digits, end, value);
    return stop == end && error == std::errc{};
}

// Stages 3 to 5, on text that is ASCII without underscores; with shortcuts,
// the fast path after trimming.
template <bool with_shortcuts>
bool read_ascii(const char* p, const char* end, double& value)
{
    p = skip_spaces(p, end);
    end = skip_spaces_back(p, end);
    if (p == end) return false;
    if (with_shortcuts && read_plain(p, end, value)) return true;
    matched_number n;
    if (!match(p, end, n)) return false;
    value = value_of(n);
    return true;
}

// Throws the failure of an answer that is not a number. Kept out of line:
// building the report is no part of reading a number.
[[noreturn, gnu::noinline]] void fail_unreadable(std::string_view text)
{
    throw quiz_failure(failure_kind::unreadable_number, quote_answer(text));
}

// All five stages, stages 1 and 2 writing to `mapped`, which has room for
// text.size() chars and is either apart from the text or its first byte.
template <bool with_shortcuts>
bool read_mapped(std::string_view text, char* mapped, double& value)
{
    char* mapped_end = map_to_ascii<with_shortcuts>(text, mapped);
    if (mapped_end != nullptr) mapped_end = drop_underscores(mapped, mapped_end);
    return mapped_end != nullptr && read_ascii<with_shortcuts>(mapped, mapped_end, value);
}

// All five stages for an answer longer than mapped_on_stack: over its own
// bytes when the caller lends them (own is text.data(), and may be
// overwritten), else in a copy. Over its own bytes, the answer's quote for
// the report is taken first, since the mapping overwrites what it quotes.
template <bool with_shortcuts>
[[gnu::noinline]] double read_long_number(std::string_view text, char* own)
{
    double value;
    if (own == nullptr) {
        const std::unique_ptr<char[]> copy(new char[text.size()]);  // left uninitialized, as the mapping overwrites it
        if (read_mapped<with_shortcuts>(text, copy.get(), value)) return value;
        fail_unreadable(text);
    }
    const std::string quoted = quote_answer(text);
    if (read_mapped<with_shortcuts>(text, own, value)) return value;
    throw quiz_failure(failure_kind::unreadable_number, quoted);
}

// All five stages; with shortcuts, ASCII text without underscores skips the
// first two, and the fast path comes after the first three. `own` is
// text.data() when the caller lends the answer's bytes, else nullptr. Kept
// out of line so that parse_number's own frame stays free of the mapping
// buffer and its clean-up.
template <bool with_shortcuts>
[[gnu::noinline]] double read_number(std::string_view text, char* own)
{
    double value;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Stages 1 and 2 leave ASCII text without underscores as it is.
    if (with_shortcuts &&
        std::none_of(begin, end, [](char c) { return c == '_' || static_cast<unsigned char>(c) >= 0x80; })) {
        if (read_ascii<with_shortcuts>(begin, end, value)) return value;
        fail_unreadable(text);
    }
    if (text.size() > mapped_on_stack) return read_long_number<with_shortcuts>(text, own);
    char local[mapped_on_stack];
    if (read_mapped<with_shortcuts>(text, local, value)) return value;
    fail_unreadable(text);
}


// ---------------------------------------------------------------------------
// Reading an answer in pieces
// ---------------------------------------------------------------------------
//
// The same five stages, a character at a time, over pieces of an answer
// that are never held together: stage 1 maps each character as it is
// decoded, a character cut by a piece's end waiting for the next piece;
// stage 2 checks each underscore against the characters mapped on either
// side of it; stage 3 lets spaces pass before the number, and after it,
// where nothing else may follow them; stage 4 follows the syntax part by
// part, counting the digits and keeping the first kept_digits significant
// ones; and at the end the match hands the value stage a matched_number
// made of what it kept. Runs of digits that change nothing but a count
// (zeros before the first significant digit, digits past the kept ones,
// exponent digits past the limit), in ASCII with underscores between them
// or in a script's two-byte digits, and runs of spaces, are taken a block
// at a time.

// Stage 4 for a digit of the mantissa, once `part` is integer or fraction.
void take_digit(number_in_pieces& r, char c)
{
    if (r.part == number_part::integer) ++r.integer_digits;
    if (r.kept_size == 0 && c == '0')
        ++r.leading_zeros;
    else if (r.kept_size < kept_digits)
        r.kept[r.kept_size++] = c;
    else if (c != '0')
        r.sticky = true;
}

// Stage 4 for one character, as match reads it.
void match_character(number_in_pieces& r, char c)
{
    const bool digit = is_digit(c);
    switch (r.part) {
    case number_part::start:
        if (c == '+' || c == '-') {
            r.negative = c == '-';
            r.part = number_part::sign;
            return;
        }
        [[fallthrough]];
    case number_part::sign:
        if (digit) {
            r.part = number_part::integer;
            return take_digit(r, c);
        }
        if (c == '.') {
            r.part = number_part::point;
            return;
        }
        r.part = number_part::name;
        [[fallthrough]];
    case number_part::name:
        if (r.name_size == sizeof r.name) {
            r.unreadable = true;  // longer than any name
            return;
        }
        r.name[r.name_size++] = c;
        return;
    case number_part::integer:
        if (digit) return take_digit(r, c);
        if (c == '.') {
            r.part = number_part::fraction;
            return;
        }
        break;
    case number_part::point:  // a number needs a digit on one side of its point
        if (!digit) {
            r.unreadable = true;
            return;
        }
        r.part = number_part::fraction;
        return take_digit(r, c);
    case number_part::fraction:
        if (digit) return take_digit(r, c);
        break;
    case number_part::exponent_mark:
        if (c == '+' || c == '-') {
            r.exponent_negative = c == '-';
            r.part = number_part::exponent_sign;
            return;
        }
        [[fallthrough]];
    case number_part::exponent_sign:
        r.part = number_part::exponent;
        [[fallthrough]];
    case number_part::exponent:
        if (!digit) {
            r.unreadable = true;
            return;
        }
        if (r.exponent < exponent_limit / 10) r.exponent = r.exponent * 10 + (c - '0');
        return;
    }
    // After the digits of the mantissa, only an exponent may come.
    if ((c | 0x20) == 'e')
        r.part = number_part::exponent_mark;
    else
        r.unreadable = true;
}

// Stages 2 to 4 for one character as stage 1 mapped it.
void take_character(number_in_pieces& r, char c)
{
    const char before = r.previous;
    r.previous = c;
    if (c == '_') {
        if (!is_digit(before)) r.unreadable = true;
        return;
    }
    if (before == '_' && !is_digit(c)) r.unreadable = true;
    if (is_space(c)) {
        if (r.part != number_part::start) r.trailing_space = true;
        return;
    }
    if (r.trailing_space)
        r.unreadable = true;
    else
        match_character(r, c);
}

// Stage 1 for a code point above U+007F, then the next stages.
void take_code_point(number_in_pieces& r, char32_t cp)
{
    if (cp - r.script_zero < 10) return take_character(r, static_cast<char>('0' + (cp - r.script_zero)));
    const char mapped = map_character(cp);
    if (mapped == '\0') {
        r.unreadable = true;
        return;
    }
    if (mapped != ' ') {
        const digit_script script = script_of(cp - static_cast<char32_t>(mapped - '0'));
        r.script_zero = script.zero;
        r.script_lead = script.lead;
        r.script_trail = script.trail;
    }
    take_character(r, mapped);
}

// Takes a run of `digits` digits, `nonzero` telling whether one of them is
// not 0, when in the present state they change nothing but counts, and
// returns whether it did: zeros before the first significant digit, digits
// past the kept ones, and exponent digits once the exponent is held.
bool take_digit_run(number_in_pieces& r, int digits, bool nonzero)
{
    if (r.trailing_space) return false;
    if (r.part == number_part::exponent) return r.exponent >= exponent_limit / 10;
    if (r.part != number_part::integer && r.part != number_part::fraction) return false;
    if (r.kept_size == 0 && !nonzero)
        r.leading_zeros += static_cast<unsigned>(digits);
    else if (r.kept_size == kept_digits)
        r.sticky = r.sticky || nonzero;
    else
        return false;
    if (r.part == number_part::integer) r.integer_digits += static_cast<unsigned>(digits);
    return true;
}

// Whether the block at b is ASCII digits and underscores, each underscore
// between two digits as long as a digit comes before b; if so, how many
// digits it holds and whether one of them is not 0.
bool digit_block(const char* b, int& digits, bool& nonzero)
{
    unsigned char other = 0, nonzeros = 0;
    int underscores = 0;
    for (int i = 0; i < block; ++i) {
        const bool underscore = b[i] == '_';
        other |= static_cast<unsigned char>(!is_digit(b[i]) & !underscore);
        underscores += underscore;
        nonzeros |= static_cast<unsigned char>(is_digit(b[i]) & (b[i] != '0'));
    }
    for (int i = 0; i + 1 < block; ++i) other |= static_cast<unsigned char>((b[i] == '_') & (b[i + 1] == '_'));
    other |= static_cast<unsigned char>(b[block - 1] == '_');
    digits = block - underscores;
    nonzero = nonzeros != 0;
    return other == 0;
}

// Whether the block at b is block / 2 digits of the script whose two-byte
// digits have the lead byte `lead` and digit zero's second byte `trail`;
// if so, whether one of them is not 0.
bool two_byte_digit_block(const char* b, unsigned lead, unsigned trail, bool& nonzero)
{
    unsigned char other = 0, nonzeros = 0;
    for (int i = 0; i < block; i += 2) {
        const unsigned value = static_cast<unsigned char>(b[i + 1]) - trail;
        other |= static_cast<unsigned char>((static_cast<unsigned char>(b[i]) != lead) | (value >= 10));
        nonzeros |= static_cast<unsigned char>(value != 0);
    }
    nonzero = nonzeros != 0;
    return other == 0;
}

// Takes what comes at p in a piece that ends at `end` (p < end): a run of
// blocks of digits, a run of spaces, or one character; a character cut by
// the piece's end is kept in r.cut. Returns where it stopped.
const char* take_some(number_in_pieces& r, const char* p, const char* end)
{
    const auto byte = static_cast<unsigned char>(*p);
    const char* q = p;
    int digits;
    bool nonzero;
    if (byte < 0x80) {
        if (is_digit(r.previous)) {
            while (end - q >= block && digit_block(q, digits, nonzero) && take_digit_run(r, digits, nonzero)) q += block;
            if (q != p) {
                r.previous = q[-1];  // a block ends with a digit
                return q;
            }
        }
        // Many spaces in a row do what one does.
        if (is_space(*p)) {
            take_character(r, *p);
            return skip_spaces(p, end);
        }
        take_character(r, *p);
        return p + 1;
    }
    if (byte == r.script_lead) {
        while (end - q >= block && two_byte_digit_block(q, r.script_lead, r.script_trail, nonzero) &&
               take_digit_run(r, block / 2, nonzero))
            q += block;
        if (q != p) {
            r.previous = static_cast<char>('0' + (static_cast<unsigned char>(q[-1]) - r.script_trail));
            return q;
        }
    }
    char32_t cp;
    const int len = decode_utf8(p, end, cp);
    if (len > 0) {
        take_code_point(r, cp);
        return p + len;
    }
    // Invalid, or cut short by the piece's end: which one, the next bytes
    // tell. No sequence is longer than 4 bytes.
    if (end - p >= 4) {
        r.unreadable = true;
        return end;
    }
    std::memcpy(r.cut, p, static_cast<std::size_t>(end - p));
    r.cut_size = static_cast<int>(end - p);
    return end;
}

// Completes the character cut by the last piece's end with the first bytes
// of the next piece [p, end) (p < end), and takes it. Returns where the
// piece goes on. The bytes kept did not decode, so the character ends in
// this piece, if it is one: a sequence decodes from its own bytes alone.
const char* complete_cut(number_in_pieces& r, const char* p, const char* end)
{
    const int kept = r.cut_size;
    while (r.cut_size < 4 && p + (r.cut_size - kept) != end) {
        r.cut[r.cut_size] = p[r.cut_size - kept];
        ++r.cut_size;
    }
    char32_t cp;
    const int len = decode_utf8(r.cut, r.cut + r.cut_size, cp);
    if (len == 0) {
        if (r.cut_size == 4) r.unreadable = true;  // else all of this piece is kept, for the next one
        return end;
    }
    r.cut_size = 0;
    take_code_point(r, cp);
    return p + (len - kept);
}

// Stage 4's end: whether what the pieces held is a number or a special
// value, and then the matched_number. Its integer digits are the
// significant digits kept, with a 1 after them when a nonzero digit was
// dropped, and `leading` 0: the value stage rounds them to the same double
// as all the digits, with the decimal exponent counted from the whole.
bool match_pieces(number_in_pieces& r, matched_number& n)
{
    n.negative = r.negative;
    if (r.part == number_part::name) {
        const std::string_view name(r.name, r.name_size);
        if (equals_folded(name, "inf") || equals_folded(name, "infinity"))
            n.kind = matched_number::form::infinity;
        else if (equals_folded(name, "nan"))
            n.kind = matched_number::form::nan;
        else
            return false;
        return true;
    }
    if (r.part != number_part::integer && r.part != number_part::fraction && r.part != number_part::exponent)
        return false;
    n.kind = matched_number::form::number;
    if (r.sticky) r.kept[r.kept_size++] = '1';
    r.sticky = false;
    n.integer = {r.kept, r.kept_size};
    n.fraction = {r.kept + r.kept_size, 0};
    n.leading = 0;
    n.decimal_exponent = static_cast<std::int64_t>(r.integer_digits) - static_cast<std::int64_t>(r.leading_zeros) +
                         (r.exponent_negative ? -r.exponent : r.exponent);
    return true;
}

}  // namespace

double parse_number(std::string_view text)
{
    // The usual answer, a plain number with nothing around it, takes the
    // fast path at once; any other meets it again after the first stages.
    double value;
    if (read_plain(text.data(), text.data() + text.size(), value)) return value;
    return read_number<true>(text, nullptr);
}

double parse_number_in_place(std::span<char> text)
{
    const std::string_view view(text.data(), text.size());
    double value;
    if (read_plain(view.data(), view.data() + view.size(), value)) return value;
    return read_number<true>(view, text.data());
}

double parse_number_without_shortcuts(std::string_view text) { return read_number<false>(text, nullptr); }

void read_number_piece(number_in_pieces& r, std::string_view piece)
{
    const std::size_t quoted = std::min(piece.size(), max_quoted_bytes - r.start_size);
    if (quoted > 0) std::memcpy(r.start + r.start_size, piece.data(), quoted);
    r.start_size += quoted;
    r.size += piece.size();
    const char* p = piece.data();
    const char* const end = p + piece.size();
    if (r.cut_size > 0 && p != end && !r.unreadable) p = complete_cut(r, p, end);
    while (p != end && !r.unreadable) p = take_some(r, p, end);
}

double finish_number(number_in_pieces& r)
{
    // A character still cut is cut short by the answer's end; an underscore
    // at the end has no digit after it.
    matched_number n;
    if (!r.unreadable && r.cut_size == 0 && r.previous != '_' && match_pieces(r, n)) return value_of(n);
    throw quiz_failure(failure_kind::unreadable_number, quote_answer({r.start, r.start_size}, r.size));
}
