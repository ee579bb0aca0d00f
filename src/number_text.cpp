// Reading typed numbers and writing them back in their display form.
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The characters trimmed from both ends of an answer.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Decodes the UTF-8 sequence at p (p < end) into cp and returns its length,
// or 0 when the bytes there are not valid UTF-8: a stray continuation byte,
// an overlong form, an encoded surrogate, a value above U+10FFFF, or a
// sequence cut short.
int decode_utf8(const char* p, const char* end, char32_t& cp)
{
    const auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    int len;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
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

// Whether an out-of-range number is too large rather than too small. p..end
// is the unsigned number; its value, with the leading nonzero digit written
// d.ddd times ten to a power, overflows exactly when that power is positive.
bool too_large(const char* p, const char* end)
{
    const char* q = p;
    while (q != end && *q == '0') ++q;
    const char* first = q;  // first nonzero integer digit, if any
    while (q != end && is_digit(*q)) ++q;
    std::int64_t power;
    if (q != first) {
        power = q - first - 1;
    } else {
        if (q != end && *q == '.') ++q;
        const char* fraction = q;
        while (q != end && *q == '0') ++q;
        power = -(q - fraction) - 1;
    }
    while (q != end && (*q | 0x20) != 'e') ++q;
    if (q == end) return power > 0;
    ++q;
    const bool negative = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    // Saturate: 10^17 is far past any digit count the power could offset.
    std::int64_t exponent = 0;
    for (; q != end; ++q)
        if (exponent < 100'000'000'000'000'000) exponent = exponent * 10 + (*q - '0');
    return power + (negative ? -exponent : exponent) > 0;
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
char* shorten(const char* p, const char* end, char* out)
{
    const char* const whole = p;
    while (p != end && is_digit(*p)) ++p;
    const char* const whole_end = p;
    const char* fraction = p;
    if (p != end && *p == '.') {
        fraction = ++p;
        while (p != end && is_digit(*p)) ++p;
    }
    const char* const fraction_end = p;
    std::int64_t exponent = 0;
    if (p != end) {
        ++p;  // e or E
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        for (; p != end; ++p)
            if (exponent < 100'000'000'000'000'000) exponent = exponent * 10 + (*p - '0');
        if (negative) exponent = -exponent;
    }

    // The first significant digit, and the power of ten just above it.
    const char* q = whole;
    while (q != whole_end && *q == '0') ++q;
    std::int64_t power = whole_end - q;
    if (q == whole_end) {
        q = fraction;
        while (q != fraction_end && *q == '0') ++q;
        if (q == fraction_end) return copy_text("0", out);
        power = -(q - fraction);
    }

    *out++ = '.';
    std::ptrdiff_t count = 0;
    for (; q != fraction_end && count < kept_digits; ++q) {
        if (*q == '.') continue;
        *out++ = *q;
        ++count;
    }
    if (std::any_of(q, fraction_end, [](char c) { return c != '0' && c != '.'; })) *out++ = '1';
    *out++ = 'e';
    const std::int64_t limit = 1'000'000;
    return std::to_chars(out, out + 16, std::clamp(power + exponent, -limit, limit)).ptr;
}

bool equals_lower(const char* p, const char* end, std::string_view word)
{
    if (static_cast<std::size_t>(end - p) != word.size()) return false;
    for (char w : word)
        if ((*p++ | 0x20) != w) return false;
    return true;
}

// Reads ASCII text without underscores: spaces around, then a number or a
// special value and nothing else. Returns false when it does not match.
bool read_ascii(const char* p, const char* end, double& value)
{
    while (p != end && is_space(*p)) ++p;
    while (p != end && is_space(end[-1])) --end;
    if (p == end) return false;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;

    const char* q = p;
    while (q != end && is_digit(*q)) ++q;
    bool any_digit = q != p;
    if (q != end && *q == '.') {
        const char* fraction = ++q;
        while (q != end && is_digit(*q)) ++q;
        any_digit = any_digit || q != fraction;
    }
    double magnitude;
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
            while (q != end && is_digit(*q)) ++q;
            if (q == exponent) return false;
        }
        if (q != end) return false;

        // The text now has the form from_chars reads, and it rounds
        // correctly; out of range it leaves the value unset.
        char short_form[kept_digits + 24];
        if (mantissa_end - p > kept_digits || end - exponent > 8) {
            end = shorten(p, end, short_form);
            p = short_form;
        }
        const auto [stop, error] = std::from_chars(p, end, magnitude);
        if (error == std::errc::result_out_of_range)
            magnitude = too_large(p, end) ? HUGE_VAL : 0.0;
        else if (error != std::errc{} || stop != end)
            return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// Maps the answer to ASCII: non-ASCII white space becomes a space and
// non-ASCII decimal digits the ASCII digit of their value; underscores
// between two digits are dropped and spaces around the number trimmed.
// Returns false when the text cannot be a number: another non-ASCII
// character, invalid UTF-8, a misplaced underscore, or a space inside it.
bool map_to_ascii(std::string_view text, std::string& out)
{
    out.clear();
    const char* p = text.data();
    const char* const end = p + text.size();
    char previous = ' ';
    bool underscore = false;  // an underscore waits for its digit
    bool trailing = false;    // spaces after the number have begun
    while (p != end) {
        char c = *p;
        if (static_cast<unsigned char>(c) < 0x80) {
            ++p;
        } else {
            char32_t cp;
            const int len = decode_utf8(p, end, cp);
            if (len == 0) return false;
            p += len;
            const int kind = unicode::classify(cp);
            if (kind == unicode::other) return false;
            c = kind == unicode::space ? ' ' : static_cast<char>('0' + kind);
        }
        if (c == '_') {
            if (!is_digit(previous) || underscore) return false;
            underscore = true;
            continue;
        }
        if (underscore && !is_digit(c)) return false;
        underscore = false;
        previous = c;
        if (is_space(c)) {
            trailing = !out.empty();
        } else {
            if (trailing) return false;
            out.push_back(c);
        }
    }
    return !underscore;
}

bool is_format_control(char32_t cp)
{
    return cp == 0x061C || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

// The answer in double quotes for an error report: at most 64 characters
// of it, with control characters, invisible format characters and invalid
// bytes escaped so that the report shows exactly what was typed.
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
        } else if ((cp >= 0x80 && cp < 0xA0) || is_format_control(cp)) {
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

}  // namespace

unreadable_number::unreadable_number(std::string_view text)
    : std::runtime_error("unreadable number: " + quote(text))
{
}

double parse_number(std::string_view text)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    double value;
    if (read_ascii(begin, end, value)) return value;

    // Only answers with non-ASCII characters or underscores are mapped, and
    // the mapped text is kept for the next answer to save allocations.
    if (std::any_of(begin, end, [](char c) { return c == '_' || static_cast<unsigned char>(c) >= 0x80; })) {
        static std::string mapped;
        const bool ok = map_to_ascii(text, mapped) && read_ascii(mapped.data(), mapped.data() + mapped.size(), value);
        if (mapped.capacity() > (1 << 20)) std::string().swap(mapped);
        if (ok) return value;
    }
    throw unreadable_number(text);
}

char* format_number(double value, char* out)
{
    if (std::isnan(value)) return copy_text("nan", out);
    if (std::signbit(value)) {
        *out++ = '-';
        value = -value;
    }
    if (std::isinf(value)) return copy_text("inf", out);
    if (value == 0) return copy_text("0.0", out);

    // Shortest round-trip digits, nearest to the exact value among those of
    // the same length, as d.ddde+XX: already the layout of large and small
    // numbers. The rest are laid out again in fixed notation.
    char sci[32];
    const char* const sci_end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const char* e = static_cast<const char*>(std::memchr(sci, 'e', static_cast<std::size_t>(sci_end - sci)));
    int exponent = 0;
    for (const char* q = e + 2; q != sci_end; ++q) exponent = exponent * 10 + (*q - '0');
    if (e[1] == '-') exponent = -exponent;
    if (exponent < -4 || exponent > 15) return copy_text({sci, static_cast<std::size_t>(sci_end - sci)}, out);

    char digits[17];
    int count = 0;
    for (const char* q = sci; q != e; ++q)
        if (*q != '.') digits[count++] = *q;
    if (exponent < 0) {
        out = copy_text("0.", out);
        out = std::fill_n(out, -exponent - 1, '0');
        return copy_text({digits, static_cast<std::size_t>(count)}, out);
    }
    const int whole = exponent + 1;
    if (count <= whole) {
        out = copy_text({digits, static_cast<std::size_t>(count)}, out);
        out = std::fill_n(out, whole - count, '0');
        return copy_text(".0", out);
    }
    out = copy_text({digits, static_cast<std::size_t>(whole)}, out);
    *out++ = '.';
    return copy_text({digits + whole, static_cast<std::size_t>(count - whole)}, out);
}
