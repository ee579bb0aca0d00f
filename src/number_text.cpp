// Reading typed numbers and writing them back in their display form.
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "unicode_table.h"

namespace {

char* copy_text(std::string_view text, char* out)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The characters trimmed from both ends of an answer: space, and tab to CR.
bool is_space(char c) { return (c == ' ') | (static_cast<unsigned char>(c - '\t') < 5); }

// Long runs of digits or spaces are skipped in blocks of 32 bytes: whether
// a whole block is in the run is a loop the compiler turns into vector
// compares.
constexpr int block = 32;

template <class In_run>
bool whole_block(const char* b, In_run in_run)
{
    unsigned char other = 0;
    for (int i = 0; i < block; ++i) other |= static_cast<unsigned char>(!in_run(b[i]));
    return other == 0;
}

constexpr auto digit = [](char c) { return is_digit(c); };
constexpr auto space = [](char c) { return is_space(c); };

const char* skip_digits(const char* p, const char* end)
{
    while (end - p >= block && whole_block(p, digit)) p += block;
    while (p != end && is_digit(*p)) ++p;
    return p;
}

const char* skip_spaces(const char* p, const char* end)
{
    if (p == end || !is_space(*p)) return p;  // the usual answer
    while (end - p >= block && whole_block(p, space)) p += block;
    while (p != end && is_space(*p)) ++p;
    return p;
}

const char* skip_spaces_back(const char* p, const char* end)
{
    if (p == end || !is_space(end[-1])) return end;  // the usual answer
    while (end - p >= block && whole_block(end - block, space)) end -= block;
    while (p != end && is_space(end[-1])) --end;
    return end;
}

// Decodes the UTF-8 sequence at p (p < end) into cp and returns its length,
// or 0 when the bytes there are not valid UTF-8: a stray continuation byte,
// an overlong form, an encoded surrogate, a value above U+10FFFF, or a
// sequence cut short.
[[gnu::always_inline]] inline int decode_utf8(const char* p, const char* end, char32_t& cp)
{
    const auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {  // the most common, up to U+07FF
        if (end - p < 2 || (byte(1) & 0xC0) != 0x80) return 0;
        cp = static_cast<char32_t>((b0 & 0x1F) << 6 | (byte(1) & 0x3F));
        return 2;
    }
    int len;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0;  // overlong below U+0800
        if (b0 == 0xED) hi = 0x9F;  // surrogates U+D800..U+DFFF
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;  // overlong below U+10000
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (end - p < len) return 0;
    if (byte(1) < lo || byte(1) > hi) return 0;
    char32_t value = b0 & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        if (i > 1 && (byte(i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    cp = value;
    return len;
}

// The exponent of a number whose mantissa ends at q (end when it has none),
// saturated far beyond any digit count that could offset it.
std::int64_t read_exponent(const char* q, const char* end)
{
    if (q == end) return 0;
    ++q;  // e or E
    const bool negative = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    std::int64_t exponent = 0;
    for (; q != end; ++q)
        if (exponent < 100'000'000'000'000'000) exponent = exponent * 10 + (*q - '0');
    return negative ? -exponent : exponent;
}

// The first significant digit of the mantissa p..mantissa_end, whose whole
// part ends at whole_end, or mantissa_end when it is all zeros; sets power
// so that the mantissa reads as a point, the digits from there on, times
// ten to that power.
const char* leading_digit(const char* p, const char* whole_end, const char* mantissa_end, std::int64_t& power)
{
    const char* q = p;
    while (q != mantissa_end && (*q == '0' || *q == '.')) ++q;
    power = q < whole_end ? whole_end - q : whole_end + 1 - q;
    return q;
}

// More significant digits than this never change how a decimal rounds to a
// double, as long as a nonzero digit stands in for any that are dropped.
constexpr std::ptrdiff_t kept_digits = 768;

// Rewrites a number with a very long mantissa or exponent (from_chars stops
// counting exponent digits at some point, which a mantissa of hundreds of
// millions of digits can make visible) as a short one of the same value:
// "." then at most kept_digits significant digits and a sticky digit, then
// an exponent clamped far beyond the range of doubles. p..end is the
// unsigned number; out needs room for kept_digits + 24 chars.
char* shorten(const char* p, const char* whole_end, const char* mantissa_end, const char* end, char* out)
{
    std::int64_t power;
    const char* q = leading_digit(p, whole_end, mantissa_end, power);
    if (q == mantissa_end) return copy_text("0", out);
    *out++ = '.';
    std::ptrdiff_t count = 0;
    for (; q != mantissa_end && count < kept_digits; ++q) {
        if (*q == '.') continue;
        *out++ = *q;
        ++count;
    }
    if (std::any_of(q, mantissa_end, [](char c) { return c != '0' && c != '.'; })) *out++ = '1';
    *out++ = 'e';
    const std::int64_t limit = 1'000'000;
    return std::to_chars(out, out + 16, std::clamp(power + read_exponent(mantissa_end, end), -limit, limit)).ptr;
}

bool equals_lower(const char* p, const char* end, std::string_view word)
{
    if (static_cast<std::size_t>(end - p) != word.size()) return false;
    for (char w : word)
        if ((*p++ | 0x20) != w) return false;
    return true;
}

// Reads an unsigned number or special value, p..end, that plain from_chars
// did not take: checks it against the syntax, and reads numbers out of range
// or too long for from_chars alone. Returns false when it does not match.
[[gnu::noinline]] bool read_checked(const char* p, const char* end, double& magnitude)
{
    const char* q = skip_digits(p, end);
    const char* const whole_end = q;
    bool any_digit = q != p;
    if (q != end && *q == '.') {
        const char* fraction = ++q;
        q = skip_digits(q, end);
        any_digit = any_digit || q != fraction;
    }
    if (!any_digit) {
        if (equals_lower(p, end, "inf") || equals_lower(p, end, "infinity"))
            magnitude = HUGE_VAL;
        else if (equals_lower(p, end, "nan"))
            magnitude = NAN;
        else
            return false;
    } else {
        const char* const mantissa_end = q;
        const char* exponent = q;
        if (q != end && (*q | 0x20) == 'e') {
            ++q;
            if (q != end && (*q == '+' || *q == '-')) ++q;
            exponent = q;
            q = skip_digits(q, end);
            if (q == exponent) return false;
        }
        if (q != end) return false;

        // The text now has the form from_chars reads, and it rounds
        // correctly; out of range it leaves the value unset.
        char short_form[kept_digits + 24];
        const char* first = p;
        const char* last = end;
        if (mantissa_end - p > kept_digits || end - exponent > 8) {
            first = short_form;
            last = shorten(p, whole_end, mantissa_end, end, short_form);
        }
        const auto [stop, error] = std::from_chars(first, last, magnitude);
        if (error == std::errc::result_out_of_range) {
            // Out of range is above 1e308 or below 1e-323: which one shows
            // in whether the value is at least 1.
            std::int64_t power;
            leading_digit(p, whole_end, mantissa_end, power);
            magnitude = power + read_exponent(mantissa_end, end) > 0 ? HUGE_VAL : 0.0;
        } else if (error != std::errc{} || stop != last) {
            return false;
        }
    }
    return true;
}

// Reads ASCII text without underscores: spaces around, then a number or a
// special value and nothing else. Returns false when it does not match.
bool read_ascii(const char* p, const char* end, double& value)
{
    p = skip_spaces(p, end);
    end = skip_spaces_back(p, end);
    if (p == end) return false;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;

    double magnitude;
    if (end - p <= 15) {
        // Whole numbers of up to 15 digits are exact in a double.
        std::uint64_t n = 0;
        const char* q = p;
        while (q != end && is_digit(*q)) n = n * 10 + static_cast<unsigned>(*q++ - '0');
        if (q == end && q != p) {
            magnitude = static_cast<double>(n);
            value = negative ? -magnitude : magnitude;
            return true;
        }
    }
    // Starting with a digit or a point, from_chars reads exactly our syntax
    // and rounds correctly at this length: what it takes whole is a number.
    bool ok = false;
    if (p != end && (is_digit(*p) || *p == '.') && end - p <= kept_digits) {
        const auto [stop, error] = std::from_chars(p, end, magnitude);
        ok = stop == end && error == std::errc{};
    }
    if (!ok && !read_checked(p, end, magnitude)) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

// The class of every code point below U+0800, all of two-byte UTF-8.
// Maps the answer to ASCII: non-ASCII white space becomes a space and
// non-ASCII decimal digits the ASCII digit of their value; underscores
// between two digits are dropped. Writes the mapped text to out, which has
// room for text.size() chars, and returns its end, or nullptr when the text
// cannot be a number: another non-ASCII character, invalid UTF-8 or a
// misplaced underscore.
char* map_to_ascii(std::string_view text, char* out)
{
    char* const first = out;
    const char* p = text.data();
    const char* const end = p + text.size();
    bool underscore = false;  // an underscore waits for its digit
    char32_t zero = 0;        // digit zero of the last non-ASCII digit
    // When all ten digits of that script are two bytes with one lead byte,
    // its runs of digits are copied by a tight loop: the lead byte, and the
    // second byte of its zero.
    unsigned lead = 0, trail = 0;
    while (p != end) {
        char c = *p;
        if (static_cast<unsigned char>(c) < 0x80) {
            ++p;
        } else {
            char32_t cp;
            const int len = decode_utf8(p, end, cp);
            if (len == 0) return nullptr;
            p += len;
            if (cp - zero < 10) {
                c = static_cast<char>('0' + (cp - zero));  // another digit of the same script
            } else {
                const int kind = unicode::classify(cp);
                if (kind == unicode::other) return nullptr;
                if (kind != unicode::space) {
                    zero = cp - static_cast<char32_t>(kind);
                    const bool two_bytes = zero < 0x800 && (zero & 0x3F) <= 0x3F - 9;
                    lead = two_bytes ? 0xC0 | (zero >> 6) : 0;
                    trail = 0x80 | (zero & 0x3F);
                }
                c = kind == unicode::space ? ' ' : static_cast<char>('0' + kind);
            }
        }
        if (c == '_') {
            if (underscore || out == first || !is_digit(out[-1])) return nullptr;
            underscore = true;
        } else {
            if (underscore && !is_digit(c)) return nullptr;
            underscore = false;
            *out++ = c;
            if (lead != 0 && is_digit(c))
                while (end - p >= 2 && static_cast<unsigned char>(p[0]) == lead &&
                       static_cast<unsigned char>(p[1]) - trail < 10) {
                    *out++ = static_cast<char>('0' + (static_cast<unsigned char>(p[1]) - trail));
                    p += 2;
                }
        }
    }
    return underscore ? nullptr : out;
}

// The answer in double quotes for an error report: at most 64 characters
// of it, with invalid bytes and the characters that print nothing visible
// (controls, format characters, spaces other than U+0020, unassigned code
// points and the like) escaped so that the report shows exactly what was
// typed.
std::string quote(std::string_view text)
{
    constexpr int shown = 64;
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    const char* p = text.data();
    const char* const end = p + text.size();
    for (int count = 0; p != end && count < shown; ++count) {
        char32_t cp;
        const int len = decode_utf8(p, end, cp);
        if (len == 0) {
            const auto b = static_cast<unsigned char>(*p++);
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
            continue;
        }
        if (cp == '"' || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || cp == 0x7F) {
            out += "\\x";
            out += hex[cp >> 4];
            out += hex[cp & 15];
        } else if (unicode::is_unprinted(cp)) {
            out += "\\u{";
            char digits[8];
            const auto stop = std::to_chars(digits, digits + sizeof digits, cp, 16).ptr;
            out.append(digits, stop);
            out += '}';
        } else {
            out.append(p, static_cast<std::size_t>(len));
        }
        p += len;
    }
    out += '"';
    if (p != end) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

// Reads an answer that plain reading did not take: one with non-ASCII
// characters or underscores is mapped to ASCII first; any other is
// unreadable.
[[gnu::noinline]] double parse_mapped(std::string_view text)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    if (std::any_of(begin, end, [](char c) { return c == '_' || static_cast<unsigned char>(c) >= 0x80; })) {
        // Mapped text is never longer than the answer.
        char local[256];
        std::unique_ptr<char[]> large;
        char* buffer = local;
        if (text.size() > sizeof local) {
            large = std::make_unique_for_overwrite<char[]>(text.size());
            buffer = large.get();
        }
        const char* const mapped_end = map_to_ascii(text, buffer);
        double value;
        if (mapped_end != nullptr && mapped_end != buffer && read_ascii(buffer, mapped_end, value)) return value;
    }
    throw unreadable_number(text);
}

}  // namespace

unreadable_number::unreadable_number(std::string_view text)
    : std::runtime_error("unreadable number: " + quote(text))
{
}

double parse_number(std::string_view text)
{
    double value;
    if (read_ascii(text.data(), text.data() + text.size(), value)) return value;
    return parse_mapped(text);
}

char* format_number(double value, char* out)
{
    // Shortest round-trip digits, nearest to the exact value among those of
    // the same length. A double at or above 1e16 (itself a double) or below
    // the double nearest 1e-4 has shortest digits of decimal exponent above
    // 15 or below -4, and the other way round: those are written in
    // scientific notation, exactly as to_chars writes it. NaN fails both
    // comparisons.
    const double magnitude = std::fabs(value);
    if ((magnitude < 1e-4 || magnitude >= 1e16) && magnitude != 0 && magnitude != HUGE_VAL)
        return std::to_chars(out, out + max_display_length, value, std::chars_format::scientific).ptr;

    if (std::isnan(value)) return copy_text("nan", out);
    if (std::signbit(value)) *out++ = '-';
    if (magnitude == HUGE_VAL) return copy_text("inf", out);
    if (magnitude == 0) return copy_text("0.0", out);
    // Whole numbers below 2^53: their digits, exactly.
    if (magnitude < 9007199254740992.0 && magnitude == std::trunc(magnitude))
        return copy_text(".0", std::to_chars(out, out + 16, static_cast<std::uint64_t>(magnitude)).ptr);
    // Numbers with a few decimals, as people type them: when magnitude
    // times 10^k is a whole m of at most 15 digits and m / 10^k (correctly
    // rounded, as reading it would be) gives magnitude back, m's digits are
    // the shortest, since no two decimals of 15 digits or fewer read as the
    // same double.
    static constexpr double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    for (int k = 1; k < 7; ++k) {
        const double m = magnitude * powers[k];
        if (m >= 1e15) break;
        if (m != std::trunc(m) || m / powers[k] != magnitude) continue;
        char digits[16] = {};
        const int n = static_cast<int>(std::to_chars(digits, digits + 16, static_cast<std::uint64_t>(m)).ptr - digits);
        int kept = n;  // without trailing zeros
        while (digits[kept - 1] == '0') --kept;
        if (n > k) {
            out = copy_text({digits, static_cast<std::size_t>(n - k)}, out);
            *out++ = '.';
            return copy_text({digits + n - k, static_cast<std::size_t>(kept - (n - k))}, out);
        }
        out = copy_text("0.", out);
        out = std::fill_n(out, k - n, '0');
        return copy_text({digits, static_cast<std::size_t>(kept)}, out);
    }
    char* end = std::to_chars(out, out + 23, magnitude, std::chars_format::fixed).ptr;
    if (std::memchr(out, '.', static_cast<std::size_t>(end - out)) == nullptr) end = copy_text(".0", end);
    return end;
}
