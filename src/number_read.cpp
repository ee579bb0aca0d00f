// Reading typed numbers: parse_number, and the reader of an answer given
// in pieces.
//
// Reading an answer takes five stages, each working on what the one before
// it left:
//   1. map          non-ASCII white space becomes a space and non-ASCII
//                   decimal digits the ASCII digit of their value; any other
//                   non-ASCII character, or invalid UTF-8, is unreadable
//                   (map_piece);
//   2. underscores  each must stand between two ASCII digits, and goes
//                   (take_digits, as it reads a run of digits);
//   3. trim         spaces, tabs, LF, VT, FF and CR may stand at both ends
//                   and nowhere else;
//   4. match        what is left must be a number or a special value
//                   (match_piece, for stages 2 to 4, which hands a
//                   matched_number to the last stage);
//   5. value        the matched_number becomes the double, correctly
//                   rounded, without another look at the text (value_of).
// Each stage is written once, and reads its input as it comes, piece by
// piece: all it keeps between pieces is in a number_reader of a fixed size
// (a character cut by a piece's end, the last script's digits, the part of
// the syntax come to, the counts of digits and the first kept_digits
// significant ones). A whole answer is one piece (read_number); an answer
// too long for the quiz to hold whole is the same stages resumed over each
// next piece (read_number_piece, finish_number). The match reads ASCII
// where it stands, since the mapping would leave it as it is; from a byte
// outside ASCII on, the mapping writes a part of the answer as ASCII to a
// buffer on the stack, and the match reads it there.
//
// Runs go a block at a time, in loops without branches that fold a
// block's bytes into one with | or max, which the compiler turns into
// vector operations: in the mapping, runs of a script's two-byte digits
// and of no-break spaces; in the match, runs of spaces, zeros before the
// first significant digit, digits past the kept ones and exponent digits
// past their limit, with or without underscores between them.
//
// Most answers are plain ASCII numbers, and a fast path reads those without
// the stages (read_plain), at once, or after trimming, or after the
// mapping of a short answer. It is one of the shortcuts that the template
// parameter `with_shortcuts` switches, which only parse_number_without_-
// shortcuts turns off so that the tests can run every case both ways: the
// fast path, ASCII matched where it stands, the digit cache of stage 1 (the
// last script's digits mapped without the Unicode tables), and the runs
// taken a block at a time.
#include "number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <system_error>

#include "quote.h"
#include "unicode_table.h"
#include "utf8.h"

#if QUIZ_USE_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace {

// ---------------------------------------------------------------------------
// Characters, and runs of them a block at a time
// ---------------------------------------------------------------------------

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The characters trimmed from both ends of an answer: space, and tab to CR.
bool is_space(char c) { return (c == ' ') | (static_cast<unsigned char>(c - '\t') < 5); }

// The size of a block of a run: 64 bytes, four vector operations of 16
// bytes before the fold of their results into one byte, which a smaller
// block would repeat more often.
constexpr int block = 64;

bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Whether the block at b is all spaces. This and the other blocks' loops
// fold a block's bytes into one with | or max, without branches, which
// GCC 12 turns into vector operations at -O2 and -O3.
bool space_block(const char* b)
{
    unsigned char other = 0;
    for (int i = 0; i < block; ++i) other |= static_cast<unsigned char>(!is_space(b[i]));
    return other == 0;
}

template <bool with_shortcuts>
const char* skip_spaces(const char* p, const char* end)
{
    if constexpr (with_shortcuts)
        while (end - p >= block && space_block(p)) p += block;
    while (p != end && is_space(*p)) ++p;
    return p;
}

const char* skip_spaces_back(const char* p, const char* end)
{
    if (p == end || !is_space(end[-1])) return end;  // the usual answer
    while (end - p >= block && space_block(end - block)) end -= block;
    while (p != end && is_space(end[-1])) --end;
    return end;
}

// ---------------------------------------------------------------------------
// Stage 1, map
// ---------------------------------------------------------------------------

// The decimal digits of every script are ten code points in a row, from
// its digit zero. An answer in one script's digits mostly keeps to that
// script, so the mapping remembers the last script it met (the digit
// cache) and maps the next digits of it without the Unicode tables.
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

// Stage 1 for one code point outside ASCII: ' ' for white space, the ASCII
// digit of a decimal digit's value, or '\0' for any other character, which
// makes the answer unreadable. With shortcuts, through the digit cache,
// which a digit of another script changes.
template <bool with_shortcuts>
char map_code_point(digit_script& script, char32_t cp)
{
    if (with_shortcuts && cp - script.zero < 10) return static_cast<char>('0' + (cp - script.zero));
    const int kind = unicode::classify(cp);
    if (kind == unicode::other) return '\0';
    if (kind == unicode::space) return ' ';
    if constexpr (with_shortcuts) script = script_of(cp - static_cast<char32_t>(kind));
    return static_cast<char>('0' + kind);
}

// A run of two-byte digits of `script` at p, a block at a time: each block
// that is block / 2 such digits, which it tells by their lead byte and the
// second byte's distance from that of digit zero, goes to out as ASCII
// digits. Returns where the blocks stop; what it wrote to out past the
// last of them is left to be written over. Out of line, and the loop over
// a block's bytes kept a loop, so that the compiler turns that loop into
// vector operations rather than unroll it.
[[gnu::noinline]] const char* map_two_byte_blocks(const digit_script& script, const char* p, const char* end,
                                                  char*& out)
{
    const auto lead = static_cast<unsigned char>(script.lead), trail = static_cast<unsigned char>(script.trail);
    char* o = out;
    while (end - p >= block) {
        unsigned char other_lead = 0, value_max = 0;
#pragma GCC unroll 1
        for (int i = 0; i < block / 2; ++i) {
            const auto value = static_cast<unsigned char>(static_cast<unsigned char>(p[2 * i + 1]) - trail);
            other_lead |= static_cast<unsigned char>(static_cast<unsigned char>(p[2 * i]) ^ lead);
            value_max = std::max(value_max, value);
            o[i] = static_cast<char>('0' + value);
        }
        if (other_lead != 0 || value_max >= 10) break;
        o += block / 2;
        p += block;
    }
    out = o;
    return p;
}

// NO-BREAK SPACE, U+00A0, in UTF-8.
constexpr unsigned char no_break_space[] = {0xC2, 0xA0};

// A run of no-break spaces at p, a block at a time: each block that is
// block / 2 of them goes to out as ASCII spaces. Returns where the blocks
// stop; what it wrote to out past the last of them is left to be written
// over. Out of line, as map_two_byte_blocks is.
[[gnu::noinline]] const char* map_no_break_spaces(const char* p, const char* end, char*& out)
{
    char* o = out;
    while (end - p >= block) {
        unsigned char other = 0;
#pragma GCC unroll 1
        for (int i = 0; i < block / 2; ++i) {
            other |= static_cast<unsigned char>((static_cast<unsigned char>(p[2 * i]) ^ no_break_space[0]) |
                                                (static_cast<unsigned char>(p[2 * i + 1]) ^ no_break_space[1]));
            o[i] = ' ';
        }
        if (other != 0) break;
        o += block / 2;
        p += block;
    }
    out = o;
    return p;
}

// The two-byte digits of `script` that follow at p, a few at a time: the
// tail of a run that its blocks leave, and the short runs of typed
// answers. Returns where they stop.
const char* map_two_byte_digits(const digit_script& script, const char* p, const char* end, char*& out)
{
    const unsigned lead = script.lead, trail = script.trail;
    char* o = out;  // a local, which the chars written cannot alias
    while (end - p >= 2 && static_cast<unsigned char>(p[0]) == lead && static_cast<unsigned char>(p[1]) - trail < 10) {
        *o++ = static_cast<char>('0' + (static_cast<unsigned char>(p[1]) - trail));
        p += 2;
    }
    out = o;
    return p;
}

// Stage 1 over the next bytes [p, end) of an answer: writes them to out as
// ASCII and returns the end of what it wrote. out, apart from them, has
// room for end - p chars (no character maps to more bytes than it has, and
// a character that the last piece cut takes at least one byte of this
// one). A character cut by `end` waits in r.cut for
// the next bytes; another non-ASCII character, or invalid UTF-8, sets
// r.unreadable and ends the mapping there.
template <bool with_shortcuts>
char* map_piece(number_mapping& r, const char* p, const char* const end, char* out)
{
    digit_script script{r.script_zero, r.script_lead, r.script_trail};
    if (r.cut_size > 0) {
        // The bytes kept did not decode, so the character ends in these
        // bytes, if it is one: a sequence decodes from its own bytes alone.
        const int kept = r.cut_size;
        while (r.cut_size < 4 && p + (r.cut_size - kept) != end) {
            r.cut[r.cut_size] = p[r.cut_size - kept];
            ++r.cut_size;
        }
        char32_t cp;
        const int len = decode_utf8(r.cut, r.cut + r.cut_size, cp);
        if (len == 0) {
            if (r.cut_size == 4) r.unreadable = true;  // else all of these bytes are kept, for the next ones
            return out;
        }
        r.cut_size = 0;
        p += len - kept;
        const char mapped = map_code_point<with_shortcuts>(script, cp);
        if (mapped == '\0') {
            r.unreadable = true;
            return out;
        }
        *out++ = mapped;
    }
    while (p != end) {
        if (is_ascii(*p)) {
            *out++ = *p++;
            continue;
        }
        if (with_shortcuts && static_cast<unsigned char>(*p) == no_break_space[0]) {
            const char* const run = p;
            if (end - p >= block) p = map_no_break_spaces(p, end, out);
            if (p != run) continue;
        }
        if (with_shortcuts && static_cast<unsigned char>(*p) == script.lead) {
            const char* const run = p;
            if (end - p >= block) p = map_two_byte_blocks(script, p, end, out);
            p = map_two_byte_digits(script, p, end, out);
            if (p != run) continue;
        }
        char32_t cp;
        const int len = decode_utf8(p, end, cp);
        if (len == 0) {
            // Invalid, or cut short by the end of these bytes: which one,
            // the next bytes tell. No sequence is longer than 4 bytes.
            if (end - p >= 4) {
                r.unreadable = true;
            } else {
                std::memcpy(r.cut, p, static_cast<std::size_t>(end - p));
                r.cut_size = static_cast<unsigned char>(end - p);
            }
            break;
        }
        p += len;
        const char mapped = map_code_point<with_shortcuts>(script, cp);
        if (mapped == '\0') {
            r.unreadable = true;
            break;
        }
        *out++ = mapped;
        if constexpr (with_shortcuts)
            if (script.lead != 0) p = map_two_byte_digits(script, p, end, out);
    }
    r.script_zero = script.zero;
    r.script_lead = static_cast<unsigned char>(script.lead);
    r.script_trail = static_cast<unsigned char>(script.trail);
    return out;
}

// ---------------------------------------------------------------------------
// Stages 2 to 4: underscores, trim and match
// ---------------------------------------------------------------------------

// Exponents are read up to this size and then held there: it is far beyond
// any count of digits that could offset it, so a held exponent still puts
// the value beyond the range of doubles in the right direction.
constexpr std::int64_t exponent_limit = 1'000'000'000'000'000'000;

bool in_digits(number_part part)
{
    return part == number_part::integer || part == number_part::fraction || part == number_part::exponent;
}

// The sign rule, for the mantissa and the exponent alike: whether c is a
// sign; '-' makes its part negative.
bool is_sign(char c) { return c == '+' || c == '-'; }

// Whether the block at b is ASCII digits; if so, whether one of them is
// not 0.
bool digit_block(const char* b, bool& nonzero)
{
    unsigned char value_max = 0, values = 0;
    for (int i = 0; i < block; ++i) {
        const auto value = static_cast<unsigned char>(b[i] - '0');
        value_max = std::max(value_max, value);
        values |= value;
    }
    nonzero = values != 0;
    return value_max < 10;
}

// Whether the block at b is ASCII digits with underscores between them, an underscore at its start standing after
// `previous`; if so, how many digits it holds and whether one of them is
// not 0. It looks at the byte after the block too, which must be there: an
// underscore at the block's end must not have another after it, and a
// digit there is the next block's to check.
bool grouped_digit_block(const char* b, char previous, int& digits, bool& nonzero)
{
    unsigned char value_max = 0, values = 0, underscores = 0;
    for (int i = 0; i < block; ++i) {
        const auto underscore = static_cast<unsigned char>(b[i] == '_');
        const auto pair = static_cast<unsigned char>(underscore & (b[i + 1] == '_'));
        // An underscore counts as a 0 here, and two in a row as no digit.
        const auto value =
            static_cast<unsigned char>(((b[i] - '0') & (underscore - 1)) | static_cast<unsigned char>(0 - pair));
        value_max = std::max(value_max, value);
        values |= value;
        underscores = static_cast<unsigned char>(underscores + underscore);
    }
    digits = block - underscores;
    nonzero = values != 0;
    return value_max < 10 && (b[0] != '_' || is_digit(previous));
}

// Whether a block of digits, with or without underscores, stands at p
// before `end`; if so, how many digits it holds and whether one of them is
// not 0. It tries first the kind that `grouped` says the last block was,
// and sets `grouped` to this block's kind.
bool any_digit_block(const char* p, const char* end, char previous, int& digits, bool& nonzero, bool& grouped)
{
    if (end - p < block) return false;
    if (!grouped) {
        digits = block;
        if (digit_block(p, nonzero)) return true;
    }
    if (end - p > block && grouped_digit_block(p, previous, digits, nonzero)) {
        grouped = true;
        return true;
    }
    if (!grouped) return false;
    grouped = false;
    digits = block;
    return digit_block(p, nonzero);
}

// Stages 2 and 4 over a run of digits at p, once `part` is integer,
// fraction or exponent: digits, and underscores that stand after a digit;
// whether a digit follows each underscore, the next character tells.
// Returns where the run stops. The digits of the mantissa are counted, the
// first kept_digits significant ones kept, and past them only whether one
// is not 0; the exponent's are read up to its limit. With shortcuts, it
// takes a block at a time where the digits change nothing but counts:
// zeros before the first significant digit, digits past the kept ones, and
// exponent digits once the exponent is held.
template <bool with_shortcuts>
const char* take_digits(number_match& r, const char* p, const char* const end)
{
    char previous = r.previous;
    int digits;
    bool nonzero, grouped = false;
    if (r.part == number_part::exponent) {
        std::int64_t exponent = r.exponent;
        while (p != end) {
            if (with_shortcuts && exponent >= exponent_limit / 10 &&
                any_digit_block(p, end, previous, digits, nonzero, grouped)) {
                p += block;
                previous = p[-1];
                continue;
            }
            const char c = *p;
            if (is_digit(c)) {
                if (exponent < exponent_limit / 10) exponent = exponent * 10 + (c - '0');
            } else if (c != '_' || !is_digit(previous)) {
                break;
            }
            previous = c;
            ++p;
        }
        r.exponent = exponent;
    } else {
        std::size_t kept = r.kept_size;
        std::uint64_t leading = r.leading_zeros, count = 0;
        bool sticky = r.sticky;
        // Blocks where they count alone, then up to a block's worth of
        // digits one at a time, and again.
        while (p != end) {
            if (with_shortcuts && (kept == 0 || kept == kept_digits)) {
                while (any_digit_block(p, end, previous, digits, nonzero, grouped) && (kept != 0 || !nonzero)) {
                    if (kept == 0) leading += static_cast<unsigned>(digits);
                    sticky = sticky || nonzero;
                    count += static_cast<unsigned>(digits);
                    p += block;
                    previous = p[-1];
                }
            }
            const char* const stop = end - p > block ? p + block : end;
            for (; p != stop; ++p) {
                const char c = *p;
                if (is_digit(c)) {
                    ++count;
                    if (kept == 0 && c == '0')
                        ++leading;
                    else if (kept < kept_digits)
                        r.kept[kept++] = c;
                    else if (c != '0')
                        sticky = true;
                } else if (c != '_' || !is_digit(previous)) {
                    goto run_end;
                }
                previous = c;
            }
        }
    run_end:
        r.kept_size = kept;
        r.leading_zeros = leading;
        r.sticky = sticky;
        if (r.part == number_part::integer) r.integer_digits += count;
    }
    r.previous = previous;
    return p;
}

// Stage 4 for one character that is neither a space nor one of a run of
// digits: a sign, a point, an e, or a letter of a name. The first digit of
// a part begins the part, and is left for its run: it returns false then,
// and true when it took the character.
bool match_character(number_match& r, char c)
{
    const bool digit = is_digit(c);
    switch (r.part) {
    case number_part::start:
        if (is_sign(c)) {
            r.negative = c == '-';
            r.part = number_part::sign;
            return true;
        }
        [[fallthrough]];
    case number_part::sign:
        if (digit) {
            r.part = number_part::integer;
            return false;
        }
        if (c == '.') {
            r.part = number_part::point;
            return true;
        }
        r.part = number_part::name;
        [[fallthrough]];
    case number_part::name:
        if (r.name_size == sizeof r.name) {
            r.unreadable = true;  // longer than any name
            return true;
        }
        r.name[r.name_size++] = c;
        return true;
    case number_part::integer:
        if (c == '.') {
            r.part = number_part::fraction;
            return true;
        }
        break;
    case number_part::point:  // a number needs a digit on one side of its point
        if (!digit) {
            r.unreadable = true;
            return true;
        }
        r.part = number_part::fraction;
        return false;
    case number_part::fraction: break;
    case number_part::exponent_mark:
        if (is_sign(c)) {
            r.exponent_negative = c == '-';
            r.part = number_part::exponent_sign;
            return true;
        }
        [[fallthrough]];
    case number_part::exponent_sign:
        if (!digit) {
            r.unreadable = true;
            return true;
        }
        r.part = number_part::exponent;
        return false;
    case number_part::exponent: r.unreadable = true; return true;
    }
    // After the digits of the mantissa, only an exponent may come.
    if ((c | 0x20) == 'e')
        r.part = number_part::exponent_mark;
    else
        r.unreadable = true;
    return true;
}

// Stages 2 to 4 over the next chars [p, end) of an answer, as stage 1
// left them: a run of digits, a run of spaces, or one character at a time.
// Returns where it stopped: at the end, once the answer is known to be
// unreadable, or at a byte outside ASCII, which the mapping must take
// first; so it reads an answer's ASCII text where it stands, which the
// mapping would leave as it is.
template <bool with_shortcuts>
const char* match_piece(number_match& r, const char* p, const char* const end)
{
    while (p != end && !r.unreadable) {
        const char c = *p;
        if (!r.trailing_space && in_digits(r.part) && (is_digit(c) || c == '_')) {
            const char* const q = take_digits<with_shortcuts>(r, p, end);
            if (q != p) {
                p = q;
                continue;
            }
        }
        if (!is_ascii(c)) return p;
        if (r.previous == '_') {  // an underscore with no digit after it
            r.unreadable = true;
            return end;
        }
        r.previous = c;
        if (is_space(c)) {
            // Spaces may stand before the number and after it, where
            // nothing else may follow them.
            if (r.part != number_part::start) r.trailing_space = true;
            p = skip_spaces<with_shortcuts>(p + 1, end);
            continue;
        }
        if (r.trailing_space) {
            r.unreadable = true;
            return end;
        }
        if (match_character(r, c)) ++p;
    }
    return end;
}

// A number as the match found it: everything the value stage needs.
struct matched_number {
    enum class form : unsigned char { number, infinity, nan };
    form kind;
    bool negative;
    // The significant digits kept, with a 1 after them when a nonzero digit
    // was dropped; none when every digit is 0. The value stage rounds them
    // to the same double as all the digits.
    std::string_view digits;
    // The value is 0.d1d2d3... times ten to this power, d1 being the first
    // significant digit: the digits before the point less the zeros before
    // d1, plus the written exponent.
    std::int64_t decimal_exponent;
};

// Stage 4's end, once the answer has ended: whether what it held is a
// number or a special value, and then the matched_number. An underscore at
// the end has no digit after it.
bool finish_match(number_match& r, matched_number& n)
{
    if (r.unreadable || r.previous == '_') return false;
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
    if (!in_digits(r.part)) return false;
    n.kind = matched_number::form::number;
    if (r.sticky) r.kept[r.kept_size++] = '1';
    r.sticky = false;
    n.digits = {r.kept, r.kept_size};
    n.decimal_exponent = static_cast<std::int64_t>(r.integer_digits) - static_cast<std::int64_t>(r.leading_zeros) +
                         (r.exponent_negative ? -r.exponent : r.exponent);
    return true;
}

// ---------------------------------------------------------------------------
// Stage 5, value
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

// Stage 5 for a number with a nonzero digit and a decimal exponent in range,
// rounded by read_decimal.
double round_digits(const matched_number& n)
{
    char text[short_form_size];
    char* out = text;
    *out++ = '.';
    std::memcpy(out, n.digits.data(), n.digits.size());
    out += n.digits.size();
    *out++ = 'e';
    out = std::to_chars(out, text + short_form_size, n.decimal_exponent).ptr;
    double magnitude;
    // Out of range, read_decimal leaves the value unset: the decimal exponent
    // tells which end of the range it fell off.
    if (read_decimal(text, out, magnitude).ec == std::errc::result_out_of_range)
        magnitude = n.decimal_exponent > 0 ? HUGE_VAL : 0.0;
    return magnitude;
}

// Stage 5 for a number of at most 15 significant digits and a power of ten
// of at most 22 to scale them by, as most typed numbers are: both are exact
// in a double, so one multiplication or division rounds their product
// correctly. Not where doubles are computed with more precision than their
// own (FLT_EVAL_METHOD 2, the x87 unit), which would round twice. Returns
// false for any other number.
bool exact_product(const matched_number& n, double& magnitude)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::int64_t max_power = std::size(powers) - 1;
    const std::int64_t power = n.decimal_exponent - static_cast<std::int64_t>(n.digits.size());
    if (!(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1) || n.digits.size() > 15 || power < -max_power ||
        power > max_power)
        return false;
    std::uint64_t digits = 0;
    for (const char c : n.digits) digits = digits * 10 + static_cast<unsigned>(c - '0');
    const auto whole = static_cast<double>(digits);
    magnitude = power >= 0 ? whole * powers[power] : whole / powers[-power];
    return true;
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
    else if (n.digits.empty() || n.decimal_exponent < min_decimal_exponent)
        magnitude = 0.0;
    else if (n.decimal_exponent > max_decimal_exponent)
        magnitude = HUGE_VAL;
    else if (!exact_product(n, magnitude))
        magnitude = round_digits(n);
    return n.negative ? -magnitude : magnitude;
}

// ---------------------------------------------------------------------------
// The stages in order, and the fast path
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
        if (q != end && *q == '_') return false;  // digits grouped: no plain number
    }
    // read_decimal reads a minus sign itself, but not a plus.
    if (digits == end || !(is_digit(*digits) || *digits == '.') ||
        end - digits > static_cast<std::ptrdiff_t>(kept_digits))
        return false;
    const auto [stop, error] = read_decimal(negative ? p : digits, end, value);
    return stop == end && error == std::errc{};
}

// Stages 1 to 4 over the next bytes [p, end) of an answer: ASCII text goes
// to the match where it stands, since the mapping would leave it as it is;
// from a byte outside ASCII on, a part of mapped_on_stack bytes is mapped
// to the buffer `mapped` first, and matched there.
template <bool with_shortcuts>
void read_piece(number_reader& r, const char* p, const char* const end, char* mapped)
{
    while (p != end && !r.mapping.unreadable && !r.match.unreadable) {
        if (with_shortcuts && r.mapping.cut_size == 0) {
            p = match_piece<with_shortcuts>(r.match, p, end);
            if (p == end) return;
        }
        const char* const part_end = p + std::min<std::size_t>(static_cast<std::size_t>(end - p), mapped_on_stack);
        match_piece<with_shortcuts>(r.match, mapped, map_piece<with_shortcuts>(r.mapping, p, part_end, mapped));
        p = part_end;
    }
}

// The value of the answer whose pieces were mapped and matched, or false.
// A character still cut is cut short by the answer's end.
bool finish(const number_mapping& mapping, number_match& match, double& value)
{
    matched_number n;
    if (mapping.unreadable || mapping.cut_size > 0 || !finish_match(match, n)) return false;
    value = value_of(n);
    return true;
}

// Throws the failure of an answer that is not a number. Kept out of line:
// building the report is no part of reading a number.
[[noreturn, gnu::noinline]] void fail_unreadable(std::string_view text)
{
    throw quiz_failure(failure_kind::unreadable_number, quote_answer(text));
}

// The fast path after trimming; false for text it does not read, text with
// an underscore or outside ASCII among it.
bool read_trimmed_plain(const char* p, const char* end, double& value)
{
    p = skip_spaces<true>(p, end);
    end = skip_spaces_back(p, end);
    return read_plain(p, end, value);
}

// All five stages over the whole answer as one piece. With shortcuts, the
// fast path comes after trimming, where the answer is ASCII without
// underscores, which the first two stages would leave as it is, or after
// the mapping of an answer that fits the buffer whole. Kept out of line so
// that parse_number's own frame stays free of the reader and its buffer.
template <bool with_shortcuts>
[[gnu::noinline]] double read_number(std::string_view text)
{
    double value;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    if constexpr (with_shortcuts) {
        // ASCII, which the mapping leaves as it is; without underscores,
        // the second stage too.
        const auto is_high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
        const char* const stop =
            std::find_if(begin, end, [](char c) { return c == '_' || static_cast<unsigned char>(c) >= 0x80; });
        if (stop == end && read_trimmed_plain(begin, end, value)) return value;
        if (stop == end || (*stop == '_' && std::none_of(stop, end, is_high))) {
            number_match match;
            match_piece<true>(match, begin, end);
            if (finish(number_mapping{}, match, value)) return value;
            fail_unreadable(text);
        }
    }
    char mapped[mapped_on_stack];
    if (with_shortcuts && text.size() <= mapped_on_stack) {
        number_mapping mapping;
        const char* const mapped_end = map_piece<true>(mapping, begin, end, mapped);
        // The fast path takes no underscore.
        if (!mapping.unreadable && mapping.cut_size == 0 && read_trimmed_plain(mapped, mapped_end, value)) return value;
        number_match match;
        match_piece<true>(match, mapped, mapped_end);
        if (finish(mapping, match, value)) return value;
    } else {
        number_reader r;
        read_piece<with_shortcuts>(r, begin, end, mapped);
        if (finish(r.mapping, r.match, value)) return value;
    }
    fail_unreadable(text);
}

}  // namespace

double parse_number(std::string_view text)
{
    // The usual answer, a plain number with nothing around it, takes the
    // fast path at once; any other meets it again after the first stages.
    double value;
    if (read_plain(text.data(), text.data() + text.size(), value)) return value;
    return read_number<true>(text);
}

double parse_number_in_place(std::span<char> text) { return parse_number({text.data(), text.size()}); }

double parse_number_without_shortcuts(std::string_view text) { return read_number<false>(text); }

void read_number_piece(number_in_pieces& pieces, std::string_view piece)
{
    const std::size_t quoted = std::min(piece.size(), max_quoted_bytes - pieces.start_size);
    if (quoted > 0) std::memcpy(pieces.start + pieces.start_size, piece.data(), quoted);
    pieces.start_size += quoted;
    pieces.size += piece.size();
    if (pieces.reader.mapping.unreadable || pieces.reader.match.unreadable) return;
    char mapped[mapped_on_stack];
    read_piece<true>(pieces.reader, piece.data(), piece.data() + piece.size(), mapped);
}

double finish_number(number_in_pieces& pieces)
{
    double value;
    if (finish(pieces.reader.mapping, pieces.reader.match, value)) return value;
    throw quiz_failure(failure_kind::unreadable_number, quote_answer({pieces.start, pieces.start_size}, pieces.size));
}
