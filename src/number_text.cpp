// Reading typed numbers and writing them back in their display form.
//
// Reading an answer takes five stages, each working on what the one before
// it left:
//   1. map          non-ASCII white space becomes a space and non-ASCII
//                   decimal digits the ASCII digit of their value; any other
//                   non-ASCII character, or invalid UTF-8, is unreadable;
//   2. underscores  each must stand between two ASCII digits, and goes;
//   3. trim         spaces, tabs, LF, VT, FF and CR go from both ends;
//   4. match        what is left must be a number or a special value; the
//                   match hands a parsed_number (sign, digit spans, exponent,
//                   leading digit) to the last stage;
//   5. value        the parsed_number becomes the double, correctly rounded,
//                   without another look at the text.
// Most answers are plain ASCII numbers, and a fast path reads those without
// the stages (read_plain); the tests run it against them.
//
// Writing a number first finds its shortest digits and their decimal
// exponent, a decimal_digits, by one of three paths; then write_layout lays
// them out in fixed or scientific notation.
#include "number_text.h"

#include <algorithm>
#include <bit>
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

constexpr auto digit = [](char c) { return is_digit(c); };
constexpr auto zero = [](char c) { return c == '0'; };
constexpr auto space = [](char c) { return is_space(c); };

const char* skip_digits(const char* p, const char* end) { return skip_run(p, end, digit); }
const char* skip_zeros(const char* p, const char* end) { return skip_run(p, end, zero); }

const char* skip_spaces(const char* p, const char* end)
{
    if (p == end || !is_space(*p)) return p;  // the usual answer
    return skip_run(p, end, space);
}

const char* skip_spaces_back(const char* p, const char* end)
{
    if (p == end || !is_space(end[-1])) return end;  // the usual answer
    while (end - p >= block && whole_block(end - block, space)) end -= block;
    while (p != end && is_space(end[-1])) --end;
    return end;
}

// ---------------------------------------------------------------------------
// Reading: stages 1 to 3, from the answer to plain ASCII
// ---------------------------------------------------------------------------

// Stage 1. Writes the answer to out, which has room for text.size() chars
// (no character maps to more bytes than it has), with non-ASCII white space
// as a space and non-ASCII decimal digits as the ASCII digit of their value.
// Returns the end of what it wrote, or nullptr when the answer holds another
// non-ASCII character or invalid UTF-8.
char* map_to_ascii(std::string_view text, char* out)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    char32_t zero = 0;  // digit zero of the script of the last non-ASCII digit
    // When the ten digits of that script are two bytes each with one lead
    // byte, a run of them is copied by a tight loop that compares the lead
    // byte and the second byte's distance from that of zero.
    unsigned lead = 0, trail = 0;
    while (p != end) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            *out++ = *p++;
            continue;
        }
        char32_t cp;
        const int len = decode_utf8(p, end, cp);
        if (len == 0) return nullptr;
        p += len;
        if (cp - zero < 10) {  // another digit of the same script
            *out++ = static_cast<char>('0' + (cp - zero));
        } else {
            const int kind = unicode::classify(cp);
            if (kind == unicode::other) return nullptr;
            if (kind == unicode::space) {
                *out++ = ' ';
                continue;
            }
            zero = cp - static_cast<char32_t>(kind);
            const bool two_bytes = zero < 0x800 && (zero & 0x3F) <= 0x3F - 9;
            lead = two_bytes ? 0xC0 | (zero >> 6) : 0;
            trail = 0x80 | (zero & 0x3F);
            *out++ = static_cast<char>('0' + kind);
        }
        if (lead != 0)
            while (end - p >= 2 && static_cast<unsigned char>(p[0]) == lead &&
                   static_cast<unsigned char>(p[1]) - trail < 10) {
                *out++ = static_cast<char>('0' + (static_cast<unsigned char>(p[1]) - trail));
                p += 2;
            }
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
struct parsed_number {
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
bool match(const char* p, const char* end, parsed_number& n)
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
            n.kind = parsed_number::form::infinity;
        else if (equals_folded(name, "nan"))
            n.kind = parsed_number::form::nan;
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

    n.kind = parsed_number::form::number;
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

// More significant digits than this never change how a decimal rounds to a
// double, as long as a nonzero digit stands in for any that are dropped:
// the exact halfway point between two doubles has at most 767 of them.
constexpr std::size_t kept_digits = 768;

// The text rounded by from_chars: "." then the kept digits and a sticky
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
// and the exponent, rounded by from_chars.
double round_digits(const parsed_number& n)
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
    // Out of range, from_chars leaves the value unset: the decimal exponent
    // tells which end of the range it fell off.
    if (std::from_chars(text, out, magnitude).ec == std::errc::result_out_of_range)
        magnitude = n.decimal_exponent > 0 ? HUGE_VAL : 0.0;
    return magnitude;
}

// Stage 5: the double nearest the parsed number, ties to even; infinity or
// zero, with the sign, beyond the range of doubles.
double value_of(const parsed_number& n)
{
    double magnitude;
    if (n.kind == parsed_number::form::infinity)
        magnitude = HUGE_VAL;
    else if (n.kind == parsed_number::form::nan)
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
// that starts with a digit or a point and that from_chars reads whole and
// in range is a number of exactly our syntax (there from_chars takes no
// second sign, no hexadecimal and no names), correctly rounded. At more
// than kept_digits chars the stages read it instead: from_chars stops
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
    // from_chars reads a minus sign itself, but not a plus.
    if (digits == end || !(is_digit(*digits) || *digits == '.') || end - digits > static_cast<std::ptrdiff_t>(kept_digits))
        return false;
    const auto [stop, error] = std::from_chars(negative ? p : digits, end, value);
    return stop == end && error == std::errc{};
}

// Stages 3 to 5, on text that is ASCII without underscores; with `fast`,
// the fast path after trimming.
bool read_ascii(const char* p, const char* end, bool fast, double& value)
{
    p = skip_spaces(p, end);
    end = skip_spaces_back(p, end);
    if (p == end) return false;
    if (fast && read_plain(p, end, value)) return true;
    parsed_number n;
    if (!match(p, end, n)) return false;
    value = value_of(n);
    return true;
}

// Answers up to this long are mapped on the stack, longer ones on the heap.
constexpr std::size_t mapped_on_stack = 256;

// All five stages; with `fast`, the fast path after the first three. Kept
// out of line so that parse_number's own frame stays free of the mapping
// buffer and its clean-up.
[[gnu::noinline]] double read_number(std::string_view text, bool fast)
{
    double value;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Stages 1 and 2 leave ASCII text without underscores as it is.
    if (std::none_of(begin, end, [](char c) { return c == '_' || static_cast<unsigned char>(c) >= 0x80; })) {
        if (read_ascii(begin, end, fast, value)) return value;
        throw unreadable_number(text);
    }
    // The mapped text is never longer than the answer.
    char local[mapped_on_stack];
    std::unique_ptr<char[]> large;
    char* buffer = local;
    if (text.size() > sizeof local) {
        large = std::make_unique_for_overwrite<char[]>(text.size());
        buffer = large.get();
    }
    char* mapped_end = map_to_ascii(text, buffer);
    if (mapped_end != nullptr) mapped_end = drop_underscores(buffer, mapped_end);
    if (mapped_end != nullptr && read_ascii(buffer, mapped_end, fast, value)) return value;
    throw unreadable_number(text);
}

// ---------------------------------------------------------------------------
// Writing: shortest digits
// ---------------------------------------------------------------------------

// The shortest digits that read back to a double are never more than 17.
constexpr int max_digits = 17;

// A finite nonzero magnitude as its shortest digits d1..dn, d1 and dn
// nonzero, and the decimal exponent e with which it reads d1.d2...dn times
// 10^e. Every path to the display form fills one of these. The digits
// themselves are written where the display form goes, the way to_chars
// writes a mantissa in scientific notation: d1 at out[0], a place for the
// point, then d2..dn. The layout then moves a few of them by one place at
// most, or shifts them right by up to four, instead of copying them from
// elsewhere: wide loads of bytes just stored one or two at a time wait for
// the stores to land, and a fresh copy of to_chars' output would cost more
// than everything else the display form adds to to_chars.
struct decimal_digits {
    int count;
    int exponent;
};

// The digits of a whole number m below 10^17, the last `decimals` of them
// after the point, less its last `zeros` digits, which are zeros.
decimal_digits digits_of_whole(std::uint64_t m, int decimals, int zeros, char* out)
{
    const int length = static_cast<int>(std::to_chars(out + 1, out + 1 + max_digits, m).ptr - (out + 1));
    out[0] = out[1];
    return {length - zeros, length - 1 - decimals};
}

// The trailing zeros of a whole number, counted on its digits at out.
decimal_digits without_trailing_zeros(decimal_digits d, const char* out)
{
    while (out[d.count] == '0') --d.count;
    return d;
}

// The general path: to_chars in scientific form gives exactly the shortest
// digits, nearest the exact value among those of their length, as
// d1[.d2...dn]e±XX[X]. Always inlined: it and the layout are the whole of
// the display form's work beyond to_chars for most doubles, and inlined
// they keep the digit count and exponent in registers.
[[gnu::always_inline]] inline decimal_digits shortest_digits(double magnitude, char* out)
{
    // The display form's room, less the place a sign may have taken.
    const char* const end = std::to_chars(out, out + max_display_length - 1, magnitude, std::chars_format::scientific).ptr;
    const bool three = end[-3] != '+' && end[-3] != '-';  // exponent digits
    const char* const sign = end - 3 - three;
    decimal_digits d;
    d.count = sign == out + 2 ? 1 : static_cast<int>(sign - out) - 2;
    const int exponent = (three ? (end[-3] - '0') * 100 : 0) + (end[-2] - '0') * 10 + (end[-1] - '0');
    d.exponent = *sign == '-' ? -exponent : exponent;
    return d;
}

// 2^53: every whole double below it has its exact digits as shortest form.
constexpr double two_to_53 = 9007199254740992.0;

// The shortcut for numbers with a few decimals, as people type them: their
// magnitude below 10^9, so that m, the nearest whole number to it times
// 10^6, has at most 15 digits. When m / 10^6 (correctly rounded, as reading
// m's decimal would be) gives the magnitude back, m's digits are its
// shortest: no two decimals of 15 digits or fewer read as the same double.
constexpr int few_decimals = 6;
constexpr double few_decimals_scale = 1e6;
constexpr double few_decimals_limit = 1e9;
constexpr double few_decimals_least = 1e-6;  // below it, m is 0

// How many of m's last six digits, not all zeros, are zeros at its end:
// counted without branches, since that varies from one number to the next.
int zeros_in_decimals(std::uint64_t m)
{
    const auto decimals = static_cast<std::uint32_t>(m % 1'000'000);
    return (decimals % 10 == 0) + (decimals % 100 == 0) + (decimals % 1'000 == 0) + (decimals % 10'000 == 0) +
           (decimals % 100'000 == 0);
}

// The shortest digits of a finite nonzero magnitude, by the quickest of the
// three paths that applies.
decimal_digits digits_of(double magnitude, char* out)
{
    // One test first sends all other numbers, most of the doubles there
    // are, to the general path with a branch that predicts well: positive
    // doubles are in the order of their bits.
    constexpr std::uint64_t least = std::bit_cast<std::uint64_t>(few_decimals_least);
    constexpr std::uint64_t limit = std::bit_cast<std::uint64_t>(two_to_53);
    if (std::bit_cast<std::uint64_t>(magnitude) - least < limit - least) {
        if (magnitude == std::trunc(magnitude))
            return without_trailing_zeros(digits_of_whole(static_cast<std::uint64_t>(magnitude), 0, 0, out), out);
        if (magnitude < few_decimals_limit) {
            // Rounded half up by truncation, exact below 2^52 and quicker
            // than std::nearbyint, a library call; either rounding finds m.
            const double scaled = magnitude * few_decimals_scale;
            const double m = static_cast<double>(static_cast<std::int64_t>(scaled + 0.5));
            // Both tests always run: a branch on the first alone would
            // mispredict on numbers that come close to a few decimals.
            if ((m != 0) & (m / few_decimals_scale == magnitude)) {
                const auto whole = static_cast<std::uint64_t>(m);
                return digits_of_whole(whole, few_decimals, zeros_in_decimals(whole), out);
            }
        }
    }
    return shortest_digits(magnitude, out);
}

// ---------------------------------------------------------------------------
// Writing: layout
// ---------------------------------------------------------------------------

char* copy_text(std::string_view text, char* out) { return std::ranges::copy(text, out).out; }

// "00" to "99", for the last two digits of an exponent.
constexpr char two_digits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Lays out the digits found at out (d1 at out[0], d2..dn from out[2]):
// fixed notation for decimal exponents from -4 to 15, with at least one
// digit after the point, and scientific notation otherwise, with a sign and
// at least two digits in the exponent. Always inlined, for the reason given
// at shortest_digits.
[[gnu::always_inline]] inline char* write_layout(decimal_digits d, char* out)
{
    const int e = d.exponent;
    if (e < -4 || e > 15) {
        // The point after d1, unless d1 is all there is.
        out[1] = '.';
        char* end = out + (d.count > 1 ? 1 + d.count : 1);
        *end++ = 'e';
        *end++ = e < 0 ? '-' : '+';
        // A hundreds digit when there is one, without a branch: it is
        // written anyway, and kept by moving past it.
        const int magnitude = e < 0 ? -e : e;
        *end = static_cast<char>('0' + magnitude / 100);
        end += magnitude >= 100;
        std::memcpy(end, two_digits + 2 * (magnitude % 100), 2);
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

// The display form, with the shortest digits from `digits_of`.
template <decimal_digits (*digits_of)(double, char*)>
char* write_number(double value, char* out)
{
    if (std::isnan(value)) return copy_text("nan", out);
    *out = '-';  // kept for a negative value, without a branch that random signs would mispredict
    out += std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == HUGE_VAL) return copy_text("inf", out);
    if (magnitude == 0) return copy_text("0.0", out);
    return write_layout(digits_of(magnitude, out), out);
}

}  // namespace

unreadable_number::unreadable_number(std::string_view text)
    : std::runtime_error("unreadable number: " + quote_answer(text))
{
}

double parse_number(std::string_view text)
{
    // The usual answer, a plain number with nothing around it, takes the
    // fast path at once; any other meets it again after the first stages.
    double value;
    if (read_plain(text.data(), text.data() + text.size(), value)) return value;
    return read_number(text, true);
}

double parse_number_without_shortcuts(std::string_view text) { return read_number(text, false); }

char* format_number(double value, char* out) { return write_number<digits_of>(value, out); }

char* format_number_without_shortcuts(double value, char* out) { return write_number<shortest_digits>(value, out); }
