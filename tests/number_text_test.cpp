// Reading typed numbers and writing them back.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "number_text.h"
#include "quote.h"
#include "shortest_digits.h"
#include "utf8.h"

namespace {

using quiz_test::shortest_form;
using quiz_test::significant;

// Joins text; `"literal" + std::string` trips a false -Wrestrict in GCC 12.
std::string cat(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

// Both conversions come in two forms: with their shortcuts, as the program
// uses them, and without, through the general path alone. Every table of
// cases runs through both.
enum class path { shortcuts, general };

std::string display_form(double value, path way = path::shortcuts)
{
    char buf[max_display_length];
    return {buf, way == path::shortcuts ? format_number(value, buf) : format_number_without_shortcuts(value, buf)};
}

// Writing the display form never fails.
static_assert(noexcept(format_number(0.0, nullptr)) && noexcept(format_number_without_shortcuts(0.0, nullptr)));

double read(std::string_view text, path way = path::shortcuts)
{
    return way == path::shortcuts ? parse_number(text) : parse_number_without_shortcuts(text);
}

// The display form of what the text reads as, or nothing when unreadable.
std::optional<std::string> read_back(std::string_view text, path way = path::shortcuts)
{
    try {
        return display_form(read(text, way), way);
    } catch (const quiz_failure&) {
        return std::nullopt;
    }
}

struct typed_case {
    std::string text;
    std::optional<std::string> display;  // the display form; nullopt: unreadable
};

void PrintTo(const typed_case& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

// The characters of the typed cases that are neither ASCII letters nor
// digits, in words: a few ASCII signs by short names, the rest by their
// Unicode names in camel case ("ARABIC-INDIC DIGIT THREE" becomes
// ArabicIndicDigitThree, "<control-001C>" Control001C). A case with a
// character missing here stops the test program as it starts.
constexpr struct {
    char32_t c;
    const char* name;
} character_names[] = {
    {0x00, "Nul"}, {0x01, "Control0001"}, {0x05, "Control0005"}, {'\t', "Tab"}, {'\n', "Lf"}, {'\v', "Vt"},
    {'\f', "Ff"}, {'\r', "Cr"}, {0x1C, "Control001C"}, {' ', "Space"}, {'(', "LeftParenthesis"},
    {')', "RightParenthesis"}, {'+', "Plus"}, {',', "Comma"}, {'-', "Minus"}, {'.', "Point"},
    {'_', "Underscore"}, {0x7F, "Control007F"},
    {0x0085, "Control0085"},
    {0x00A0, "NoBreakSpace"},
    {0x00B2, "SuperscriptTwo"},
    {0x00BD, "VulgarFractionOneHalf"},
    {0x0660, "ArabicIndicDigitZero"},
    {0x0661, "ArabicIndicDigitOne"},
    {0x0662, "ArabicIndicDigitTwo"},
    {0x0663, "ArabicIndicDigitThree"},
    {0x0664, "ArabicIndicDigitFour"},
    {0x0665, "ArabicIndicDigitFive"},
    {0x0669, "ArabicIndicDigitNine"},
    {0x066A, "ArabicPercentSign"},
    {0x06F2, "ExtendedArabicIndicDigitTwo"},
    {0x0966, "DevanagariDigitZero"},
    {0x0967, "DevanagariDigitOne"},
    {0x09E6, "BengaliDigitZero"},
    {0x2003, "EmSpace"},
    {0x2028, "LineSeparator"},
    {0x2029, "ParagraphSeparator"},
    {0x3000, "IdeographicSpace"},
    {0xFF0D, "FullwidthHyphenMinus"},
    {0xFF11, "FullwidthDigitOne"},
    {0xFF12, "FullwidthDigitTwo"},
    {0xFF15, "FullwidthDigitFive"},
    {0xFF45, "FullwidthLatinSmallLetterE"},
    {0x1D7CF, "MathematicalBoldDigitOne"},
    {0x1D7D8, "MathematicalDoubleStruckDigitZero"},
};

std::string character_name(char32_t c)
{
    for (const auto& [known, name] : character_names)
        if (known == c) return name;
    std::fprintf(stderr, "number_text_test: a typed case holds U+%04X, which the table character_names does not name\n",
                 static_cast<unsigned>(c));
    std::abort();
}

// A typed case's name is its text spelled in words, since CTest shows it:
// ASCII letters and digits as they are, other characters by name, bytes
// that are not UTF-8 by value ("ByteFF"), and a long run of one character
// counted ("1_400Times0").
std::string spelled(const testing::TestParamInfo<typed_case>& info)
{
    constexpr std::size_t counted_run = 8;  // 400 zeros make a short name; 007 stays as typed
    struct unit {
        std::string_view bytes;
        std::string word;
        bool as_typed;  // an ASCII letter or digit
    };
    const std::string_view text = info.param.text;
    std::vector<unit> units;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        const auto length = static_cast<std::size_t>(decode_utf8(text.data() + i, text.data() + text.size(), c));
        if (length == 0) {
            static constexpr char hex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(text[i]);
            units.push_back({text.substr(i, 1), std::string("Byte") + hex[byte >> 4] + hex[byte & 15], false});
            ++i;
            continue;
        }
        if (c < 0x80 && std::isalnum(static_cast<int>(c)))
            units.push_back({text.substr(i, 1), std::string(1, static_cast<char>(c)), true});
        else
            units.push_back({text.substr(i, length), character_name(c), false});
        i += length;
    }
    std::string name;
    bool after_typed = false;
    const auto add = [&](const std::string& word, bool as_typed) {
        if (!name.empty() && !(as_typed && after_typed)) name += '_';
        name += word;
        after_typed = as_typed;
    };
    for (std::size_t k = 0; k < units.size();) {
        std::size_t run = 1;
        while (k + run < units.size() && units[k + run].bytes == units[k].bytes) ++run;
        if (run < counted_run) run = 1;
        if (run == 1)
            add(units[k].word, units[k].as_typed);
        else
            add(std::to_string(run) + "Times" + units[k].word, false);
        k += run;
    }
    return name.empty() ? "Empty" : name;
}

class TypedText : public testing::TestWithParam<typed_case> {};

TEST_P(TypedText, ReadsAsShown)
{
    EXPECT_EQ(read_back(GetParam().text), GetParam().display);
    EXPECT_EQ(read_back(GetParam().text, path::general), GetParam().display) << "without shortcuts";
}

const std::optional<std::string> unreadable;

INSTANTIATE_TEST_SUITE_P(Examples, TypedText, testing::Values(
    typed_case{"4", "4.0"}, typed_case{"007", "7.0"}, typed_case{"2.5", "2.5"}, typed_case{"-3", "-3.0"},
    typed_case{"-0", "-0.0"}, typed_case{"0", "0.0"}, typed_case{"0.1", "0.1"}, typed_case{"0.0001", "0.0001"},
    typed_case{"0.00001", "1e-05"},  // few decimals, shown in scientific form
    typed_case{"2e-5", "2e-05"}, typed_case{"1e15", "1000000000000000.0"},
    typed_case{"1e16", "1e+16"}, typed_case{"1.5e300", "1.5e+300"},
    typed_case{"123456789012345678", "1.2345678901234568e+17"},
    typed_case{"9007199254740993", "9007199254740992.0"},  // 16 digits: from_chars on the fast path, ties to even
    typed_case{"1_000", "1000.0"},
    typed_case{"  12  ", "12.0"},  // the fast path only after trimming
    typed_case{"1e999", "inf"},    // from_chars out of range: the stages decide
    typed_case{"-Infinity", "-inf"},
    typed_case{"-nan", "nan"}, typed_case{"\u0663", "3.0"},
    typed_case{"5.", "5.0"}, typed_case{".5", "0.5"}, typed_case{"+.5", "0.5"}, typed_case{"1.e5", "100000.0"},
    typed_case{"1E5", "100000.0"}, typed_case{"1e-0", "1.0"}, typed_case{"INFINITY", "inf"},
    typed_case{"+nan", "nan"}, typed_case{"inf", "inf"}, typed_case{"NaN", "nan"}, typed_case{"\t7\t", "7.0"},
    typed_case{"1_0.5_5", "10.55"}, typed_case{"1e1_0", "10000000000.0"},
    typed_case{"0.000123", "0.000123"},                      // few decimals, shown in fixed form below 0.001
    typed_case{"1234567890123456.7", "1234567890123456.8"},  // 17 digits: the general display path, fixed form
    typed_case{"-1e-7", "-1e-07"},    // below a millionth: the general display path, scientific form
    typed_case{"1.5e-6", "1.5e-06"},  // not a whole number of millionths: the general display path
    typed_case{"1e100", "1e+100"}, typed_case{"1.7976931348623157e308", "1.7976931348623157e+308"},
    typed_case{"5e-324", "5e-324"},  // the least subnormal: one digit, a three-digit exponent
    typed_case{"\n\v\f\r 8 \r\f\v\n", "8.0"}), spelled);

INSTANTIATE_TEST_SUITE_P(OutOfRange, TypedText, testing::Values(
    typed_case{"-1e-999", "-0.0"}, typed_case{"1e-999", "0.0"}, typed_case{"-1e999", "-inf"},
    typed_case{"1e0000000000000000000005", "100000.0"},  // leading zeros of an exponent count for nothing
    typed_case{"1e-99999999999999999999", "0.0"},        // an exponent held at its limit
    typed_case{"-1e99999999999999999999", "-inf"}, typed_case{"0e99999999999999999999", "0.0"},
    typed_case{"0.0000000000000000000001e330", "1e+308"},  // the leading digit's exponent, 309: from_chars rounds
    typed_case{"1000e-326", "1e-323"},                     // -322, in range, though the written exponent is not
    typed_case{"2.4703282292062327e-324", "0.0"},          // just under half the least subnormal
    typed_case{"2.4703282292062328e-324", "5e-324"},
    typed_case{"1.7976931348623158e308", "1.7976931348623157e+308"},
    typed_case{"1.7976931348623159e308", "inf"},
    typed_case{cat({"1", std::string(400, '0')}), "inf"},
    typed_case{cat({"0.", std::string(400, '0'), "1"}), "0.0"},  // leading exponent -400: zero without rounding
    typed_case{cat({"-0.", std::string(400, '0'), "1e100"}), "-1e-301"},  // leading zeros offset the exponent
    typed_case{cat({std::string(400, '0'), "1e-400"}), "0.0"}), spelled);

INSTANTIATE_TEST_SUITE_P(Unicode, TypedText, testing::Values(
    typed_case{"\u00a012\u00a0", "12.0"}, typed_case{"\u300012\u3000", "12.0"},
    typed_case{"\u2028\u2029\u0085 5 \u2003", "5.0"}, typed_case{"\u0661_\u0662", "12.0"},
    typed_case{"\uff11\uff15", "15.0"}, typed_case{"1e\u0663", "1000.0"}, typed_case{"\u0661.\u0665e-\u0661", "0.15"},
    typed_case{"\U0001D7CF\U0001D7D8", "10.0"}, typed_case{"\u0966\u0967", "1.0"},
    typed_case{"\x1c" "12\x1c", unreadable}, typed_case{"\u00b2", unreadable}, typed_case{"\u00bd", unreadable},
    typed_case{"1\u00a0000", unreadable}, typed_case{"\uff0d1", unreadable}, typed_case{"\u0661,\u0662", unreadable},
    typed_case{"１２ｅ", unreadable},
    typed_case{"\u0661\u06f2\u0663\u0664", "1234.0"},  // two scripts: the copying loop of one stops at the other
    typed_case{"\u0660\u0669\u0669", "99.0"},           // a run of one script's digits, copied by the tight loop
    typed_case{"1\u0662\u0663\u2003", "123.0"},
    typed_case{std::string("1\0\x05" "\u00a0", 5), unreadable},  // NUL and a control byte are no digit of a script
    typed_case{std::string("\u0661\0\x01", 4), unreadable}, typed_case{std::string("\u09e6\0\x01", 5), unreadable},
    typed_case{"\u0661\xd9", unreadable},      // a sequence cut short in the tight loop
    typed_case{"\u0661\xd9\xaa", unreadable}), spelled);

INSTANTIATE_TEST_SUITE_P(UnreadableText, TypedText, testing::Values(
    typed_case{"", unreadable}, typed_case{"   ", unreadable}, typed_case{"abc", unreadable},
    typed_case{"1,5", unreadable}, typed_case{"0x10", unreadable}, typed_case{"1e", unreadable},
    typed_case{"1e+", unreadable}, typed_case{".", unreadable}, typed_case{"1 000", unreadable},
    typed_case{"--5", unreadable}, typed_case{"+-5", unreadable}, typed_case{"infin", unreadable},
    typed_case{"nan1", unreadable}, typed_case{"nan(1)", unreadable}, typed_case{"1.5.5", unreadable},
    typed_case{"e5", unreadable}, typed_case{"1e5.0", unreadable}, typed_case{".e5", unreadable},
    typed_case{std::string("1\0", 2), unreadable}, typed_case{std::string("\0", 1), unreadable},
    typed_case{"+", unreadable}, typed_case{"-", unreadable}, typed_case{"- 5", unreadable},
    typed_case{"5-", unreadable}, typed_case{"1e5e5", unreadable}, typed_case{"infinityy", unreadable},
    typed_case{"\x7f" "1", unreadable}, typed_case{"1\x01", unreadable}), spelled);

INSTANTIATE_TEST_SUITE_P(Underscores, TypedText, testing::Values(
    typed_case{"_1", unreadable}, typed_case{"1_", unreadable}, typed_case{"1__0", unreadable},
    typed_case{"1_.5", unreadable}, typed_case{"1._5", unreadable}, typed_case{"-_1", unreadable},
    typed_case{"_-1", unreadable}, typed_case{"1_e5", unreadable}, typed_case{"1e_5", unreadable},
    typed_case{"1e-_5", unreadable}, typed_case{"1 _0", unreadable}, typed_case{"1_ 0", unreadable},
    typed_case{"_", unreadable}, typed_case{"inf_", unreadable}, typed_case{" _1 ", unreadable},
    typed_case{"1_2_3.4_5e1_0", "1234500000000.0"}, typed_case{"\u00a01_0\u00a0", "10.0"}), spelled);

INSTANTIATE_TEST_SUITE_P(InvalidUtf8, TypedText, testing::Values(
    typed_case{"1\x80", unreadable}, typed_case{"\xc0\xb1", unreadable}, typed_case{"\xe0\x80\xb1", unreadable},
    typed_case{"\xed\xa0\x80" "1", unreadable}, typed_case{"1\xe2\x82", unreadable},
    typed_case{"\xf4\x90\x80\x80", unreadable}, typed_case{"\xf5\x80\x80\x80", unreadable},
    typed_case{"\xd9", unreadable}, typed_case{"\xd9\xa3\xa3", unreadable}, typed_case{"\xff", unreadable},
    // ARABIC-INDIC DIGIT THREE, overlong in three bytes.
    typed_case{"\xe0\x99\xa3", unreadable}), spelled);

// An unreadable answer fails with the quote of the answer as typed, before
// the reader trims, maps digits or drops underscores (quote_test tests the
// quoting): with spaces, with escapes, and cut.
TEST(NumberText, UnreadableAnswerFailsWithItsQuote)
{
    const std::string answers[] = {"\u00a01_0,5 ", "a\"b\\c\td\x01\x7f\xff\u0085\u202e\u0663",
                                   std::string(1'000'000, 'x')};
    for (const std::string& text : answers) {
        try {
            const double value = parse_number(text);
            ADD_FAILURE() << "read as " << value;
        } catch (const quiz_failure& e) {
            EXPECT_EQ(e.kind, failure_kind::unreadable_number);
            EXPECT_EQ(e.what(), failure_cause(failure_kind::unreadable_number, quote_answer(text)));
        }
    }
}

// A decimal string of many digits cannot be read by halves: the value is
// rounded once, from all of them.
TEST(NumberText, LongInputsRoundOnce)
{
    const std::string ones(1'000'000, '1');
    EXPECT_EQ(parse_number(cat({"0.", ones})), 0.1111111111111111);
    EXPECT_EQ(display_form(parse_number(ones + "e-999999")), "1.1111111111111112");
    // More digits than from_chars counts exponent digits for.
    EXPECT_EQ(parse_number(cat({"1", std::string(300'000'000, '0'), "e-300000000"})), 1.0);
    EXPECT_EQ(parse_number(cat({"0.", std::string(300'000'000, '0'), "5e300000001"})), 5.0);
    // Exactly halfway between 1 and the next double, then a nonzero digit
    // a million places on: rounds up, not to even.
    const std::string half = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(parse_number(half), 1.0);
    EXPECT_EQ(parse_number(half + std::string(1'000'000, '0') + "1"), std::nextafter(1.0, 2.0));
    EXPECT_EQ(parse_number(std::string(1'000'000, '0') + "3"), 3.0);
}

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// Every finite double comes back from its display form bit for bit, with
// no more digits than the shortest round-trip form.
TEST(NumberText, DisplayFormRoundTrips)
{
    std::mt19937_64 random(12345);
    for (int i = 0; i < 2'000'000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (std::isnan(value)) continue;
        const std::string display = display_form(value);
        ASSERT_EQ(display, display_form(value, path::general));
        ASSERT_EQ(bits(parse_number(display)), bits(value)) << display;
        ASSERT_EQ(bits(read(display, path::general)), bits(value)) << display;
        if (std::isinf(value) || value == 0) continue;
        ASSERT_EQ(significant(display), significant(shortest_form(value, std::chars_format::scientific))) << display;
    }
}

// Numbers as people type them, with a few decimals, take a shortcut to
// their digits; it must agree with the general shortest form. The decimals
// are zero-padded and often begin with zeros (1.05, 0.001, 3.007), the
// whole part is often 0, and it reaches past 1e16, so that every branch
// below runs, as the counts at the end check.
TEST(NumberText, ShortDecimalsDisplayTheirShortestDigits)
{
    constexpr std::uint64_t powers_of_ten[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000};
    enum { zero, scientific, fixed_with_decimals, fixed_whole, branches };
    int reached[branches] = {};
    std::mt19937_64 random(77);
    for (int i = 0; i < 1'000'000; ++i) {
        const auto decimals = static_cast<std::size_t>(1 + random() % 8);
        std::string fraction = std::to_string(random() % powers_of_ten[1 + random() % decimals]);
        fraction.insert(0, decimals - fraction.size(), '0');
        const std::uint64_t whole = random() % 8 == 0 ? 0 : random() >> (random() % 64);
        const std::string text = cat({std::to_string(whole), ".", fraction});
        const double value = parse_number(text);
        ASSERT_EQ(bits(read(text, path::general)), bits(value)) << text;
        ASSERT_EQ(display_form(value), display_form(value, path::general)) << text;
        if (value == 0) {
            ++reached[zero];
            ASSERT_EQ(display_form(value), "0.0") << text;
            continue;
        }
        if (value < 1e-4 || value >= 1e16) {
            ++reached[scientific];
            ASSERT_EQ(display_form(value), shortest_form(value, std::chars_format::scientific)) << text;
            continue;
        }
        std::string fixed = shortest_form(value, std::chars_format::fixed);
        if (fixed.find('.') == std::string::npos) {
            ++reached[fixed_whole];
            fixed += ".0";
        } else {
            ++reached[fixed_with_decimals];
        }
        ASSERT_EQ(display_form(value), fixed) << text;
    }
    for (int branch = 0; branch < branches; ++branch) EXPECT_GT(reached[branch], 0) << "branch " << branch << " never ran";
}

TEST(NumberText, DisplayLayoutAtItsBoundaries)
{
    const struct {
        double value;
        const char* display;
    } cases[] = {
        {0.0001, "0.0001"},           {0.00009999999999999999, "9.999999999999999e-05"},
        {9999999999999998.0, "9999999999999998.0"}, {1e16, "1e+16"},
        {1.5e-300, "1.5e-300"},       {-2.5e-7, "-2.5e-07"},
        {1e100, "1e+100"},            {123.456, "123.456"},
        {-0.0, "-0.0"},               {NAN, "nan"},
        {-NAN, "nan"},                {-HUGE_VAL, "-inf"},
        {4.9406564584124654e-324, "5e-324"}, {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
        {1e21, "1e+21"},              {100.0, "100.0"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display_form(c.value), c.display);
        EXPECT_EQ(display_form(c.value, path::general), c.display) << "without shortcuts";
    }
    EXPECT_EQ(display_form(-2.2250738585072014e-308).size(), max_display_length);
}

// Random long decimals, many of them within a hair of halfway between two
// doubles, rounded as glibc's strtod rounds them.
TEST(NumberText, RoundsLikeStrtod)
{
    std::mt19937_64 random(2024);
    char exact[1200];
    for (int i = 0; i < 20'000; ++i) {
        double low = std::bit_cast<double>(random() & 0x7fefffffffffffffULL);
        if (std::isnan(low) || std::isinf(low)) continue;
        // The exact decimal expansion of the midpoint to the next double.
        const long double mid = (static_cast<long double>(low) + std::nextafter(low, HUGE_VAL)) / 2;
        std::snprintf(exact, sizeof exact, "%.800Le", mid);
        std::string text = exact;
        const std::size_t e = text.find('e');
        std::string mantissa = text.substr(0, e), exponent = text.substr(e);
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        switch (i % 4) {
        case 0: break;                                            // exactly halfway
        case 1: mantissa += "000000000000000000001"; break;       // just above
        case 2: mantissa.resize(std::min<std::size_t>(mantissa.size(), 18 + random() % 40)); break;  // just below
        case 3: mantissa = mantissa.substr(0, 2 + random() % 25); break;  // short
        }
        text = mantissa + exponent;
        const double expected = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(bits(parse_number(text)), bits(expected)) << text;
        ASSERT_EQ(bits(parse_number(cat({"-", text}))), bits(-expected)) << text;
        ASSERT_EQ(bits(read(text, path::general)), bits(expected)) << text;
    }
}

// The public corpus of decimal strings and their exact binary64 results.
TEST(NumberText, ReadsTheReferenceCorpus)
{
    const std::string dir = QUIZ_CORPUS_DIR "/";
    const char* files[] = {"exhaustive-float16.txt", "freetype-2-7.txt", "google-wuffs.txt",
                           "lemire-fast-float.txt", "more-test-cases.txt", "tencent-rapidjson.txt"};
    for (const char* name : files) {
        std::ifstream in(dir + name);
        ASSERT_TRUE(in.is_open()) << "cannot open " << dir << name;
        int checked = 0;
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() < 31) continue;
            const std::uint64_t expected = std::strtoull(line.substr(14, 16).c_str(), nullptr, 16);
            ASSERT_EQ(bits(parse_number(line.substr(31))), expected) << name << ": " << line;
            ++checked;
        }
        ASSERT_FALSE(in.bad()) << "cannot read " << dir << name;
        EXPECT_NE(checked, 0) << "no cases in " << dir << name;
    }
}

}  // namespace
