// Reading typed numbers and writing them back.
#include <gtest/gtest.h>

#include <algorithm>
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
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "double_bits.h"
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
// cases runs through both. Reading has a third: with the answer's own
// bytes lent (parse_number_in_place), as the quiz reads the number it asks for;
// and the typed cases a fourth, in pieces (number_in_pieces), as the quiz
// reads an answer too long to hold whole.
enum class path { shortcuts, general, in_place };

std::string display_form(double value, path way = path::shortcuts)
{
    char buf[max_display_length];
    return {buf, way == path::general ? format_number_without_shortcuts(value, buf) : format_number(value, buf)};
}

// Writing the display form never fails.
static_assert(noexcept(format_number(0.0, nullptr)) && noexcept(format_number_without_shortcuts(0.0, nullptr)));

double read(std::string_view text, path way = path::shortcuts)
{
    if (way == path::general) return parse_number_without_shortcuts(text);
    if (way == path::shortcuts) return parse_number(text);
    std::string own(text);
    return parse_number_in_place(std::span<char>(own));
}

// The text after no-break spaces that take it past mapped_on_stack bytes:
// the same number, or the same unreadable answer, which the reader maps a
// part at a time.
std::string past_the_stack(std::string_view text)
{
    std::string padded;
    while (padded.size() <= mapped_on_stack) padded += "\u00a0";
    return padded.append(text);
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

// The same, the text read as the quiz reads an answer too long to hold
// whole (number_in_pieces): in two pieces, cut `at` bytes in, each a copy
// of its own, so that a read past either shows under AddressSanitizer.
std::optional<std::string> read_back_in_two(std::string_view text, std::size_t at)
{
    const std::string first(text.substr(0, at)), rest(text.substr(at));
    number_in_pieces reader;
    read_number_piece(reader, first);
    read_number_piece(reader, rest);
    try {
        return display_form(finish_number(reader));
    } catch (const quiz_failure&) {
        return std::nullopt;
    }
}

// read_back_in_two cut at every byte from `from` on, the whole text as one
// piece last: the first cut whose result differs from `expected`, or none.
std::optional<std::size_t> cut_that_differs(std::string_view text, const std::optional<std::string>& expected,
                                            std::size_t from = 0)
{
    for (std::size_t at = from; at <= text.size(); ++at)
        if (read_back_in_two(text, at) != expected) return at;
    return std::nullopt;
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
    {0x00, "Nul"}, {0x01, "Control0001"}, {0x05, "Control0005"}, {0x08, "Control0008"}, {'\t', "Tab"}, {'\n', "Lf"},
    {'\v', "Vt"}, {'\f', "Ff"}, {'\r', "Cr"}, {0x0E, "Control000E"}, {0x1C, "Control001C"}, {' ', "Space"},
    {'(', "LeftParenthesis"}, {')', "RightParenthesis"}, {'+', "Plus"}, {',', "Comma"}, {'-', "Minus"},
    {'.', "Point"}, {'/', "Slash"}, {':', "Colon"}, {'_', "Underscore"}, {0x7F, "Control007F"},
    {0x0085, "Control0085"},
    {0x00A0, "NoBreakSpace"},
    {0x00B2, "SuperscriptTwo"},
    {0x00BD, "VulgarFractionOneHalf"},
    {0x00C2, "LatinCapitalLetterAWithCircumflex"},
    {0x0621, "ArabicLetterHamza"},
    {0x0650, "ArabicKasra"},
    {0x065E, "ArabicFathaWithTwoDots"},
    {0x0660, "ArabicIndicDigitZero"},
    {0x0661, "ArabicIndicDigitOne"},
    {0x0662, "ArabicIndicDigitTwo"},
    {0x0663, "ArabicIndicDigitThree"},
    {0x0664, "ArabicIndicDigitFour"},
    {0x0665, "ArabicIndicDigitFive"},
    {0x0669, "ArabicIndicDigitNine"},
    {0x066A, "ArabicPercentSign"},
    {0x06F2, "ExtendedArabicIndicDigitTwo"},
    {0x07C1, "NkoDigitOne"},
    {0x07C2, "NkoDigitTwo"},
    {0x07F5, "NkoLowToneApostrophe"},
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
    EXPECT_EQ(read_back(GetParam().text, path::in_place), GetParam().display) << "in place";
    const std::string long_text = past_the_stack(GetParam().text);
    EXPECT_EQ(read_back(long_text), GetParam().display) << "past the stack";
    EXPECT_EQ(read_back(long_text, path::general), GetParam().display) << "past the stack, without shortcuts";
    EXPECT_EQ(read_back(long_text, path::in_place), GetParam().display) << "past the stack, in place";
    // In pieces, cut at every byte, inside a character too.
    EXPECT_EQ(cut_that_differs(GetParam().text, GetParam().display), std::nullopt) << "in pieces, cut at that byte";
    EXPECT_EQ(cut_that_differs(long_text, GetParam().display, long_text.size() - GetParam().text.size() - 2),
              std::nullopt)
        << "past the stack, in pieces";
}

const std::optional<std::string> unreadable;

INSTANTIATE_TEST_SUITE_P(Examples, TypedText, testing::Values(
    typed_case{"4", "4.0"}, typed_case{"007", "7.0"}, typed_case{"2.5", "2.5"}, typed_case{"-3", "-3.0"},
    typed_case{"-0", "-0.0"}, typed_case{"0", "0.0"}, typed_case{"0.1", "0.1"}, typed_case{"0.0001", "0.0001"},
    typed_case{"0.00001", "1e-05"},  // few decimals, shown in scientific form
    typed_case{"2e-5", "2e-05"}, typed_case{"1e15", "1000000000000000.0"},
    typed_case{"1e16", "1e+16"}, typed_case{"1.5e300", "1.5e+300"},
    typed_case{"123456789012345678", "1.2345678901234568e+17"},
    typed_case{"9007199254740993", "9007199254740992.0"},  // 16 digits: read_decimal on the fast path, ties to even
    typed_case{"1_000", "1000.0"},
    typed_case{"  12  ", "12.0"},  // the fast path only after trimming
    typed_case{"1e999", "inf"},    // out of range for read_decimal: the stages decide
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
    typed_case{"0.0000000000000000000001e330", "1e+308"},  // the leading digit's exponent, 309: read_decimal rounds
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
    typed_case{"\u0661\xd9\xaa", unreadable},
    // After a two-byte digit, two-byte characters that are no digit of its
    // script: the lead byte of its digits with a second byte outside theirs,
    // or another lead byte with a second byte of a digit. Taken for digits,
    // they would map to a space, a point, an e or a digit.
    typed_case{"\u0661\u0650", unreadable},           // D9 90: a space, 16 below digit zero's D9 A0
    typed_case{"\u0661\u065e\u0665", unreadable},     // D9 9E: a point, 2 below
    typed_case{"\u0661\u0621", unreadable},           // D8 A1: the second byte of digit one
    typed_case{"\u07c1\u07c2", "12.0"},               // NKo digits, DF 80 to DF 89
    typed_case{"\u07c1\u07f5\u07c2", unreadable},     // DF B5: an e, 53 above digit zero's DF 80
    typed_case{"\u07c1\u00c2", unreadable}), spelled); // C3 82: the second byte of digit two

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

// Whole numbers of digits times a power of ten up to 10^22, which the
// reader's fast path computes as one product of two exact doubles. Where
// the unit computes doubles in extended precision (i386's x87, m68k's
// 68881) and is not set to round to double at start, that product is
// rounded twice, to 64 bits and then to 53, and each of these comes back
// one unit in the last place off, on i386 without -mpc64 and on m68k alike
// (both units keep 64 bits): products of every length of mantissa, and two
// typed as shortest forms, with a point.
INSTANTIATE_TEST_SUITE_P(RoundedOnce, TypedText, testing::Values(
    typed_case{"-95729271094702e14", "-9.5729271094702e+27"}, typed_case{"862176951e18", "8.62176951e+26"},
    typed_case{"90787e21", "9.0787e+25"}, typed_case{"980501e19", "9.80501e+24"},
    typed_case{"5583255e18", "5.583255e+24"}, typed_case{"58740723e17", "5.8740723e+24"},
    typed_case{"949512517e15", "9.49512517e+23"}, typed_case{"6210926169e14", "6.210926169e+23"},
    typed_case{"85573024079e12", "8.5573024079e+22"}, typed_case{"989351494378e11", "9.89351494378e+22"},
    typed_case{"9920545840019e9", "9.920545840019e+21"}, typed_case{"53662853035553e8", "5.3662853035553e+21"},
    typed_case{"582310354856283e7", "5.82310354856283e+21"},
    typed_case{"6031918465273373e5", "6.031918465273374e+20"},
    typed_case{"850316193903377e22", "8.50316193903377e+36"},
    typed_case{"-7.30283031731352e23", "-7.30283031731352e+23"},
    typed_case{"3.650565252082363e37", "3.650565252082363e+37"}), spelled);

// The characters on either side of the ASCII digits, '/' and ':', are no
// digits anywhere in a number: in the fast path's short and long forms, in
// the integer part, the fraction and the exponent, at an underscore, after
// a non-ASCII digit, and after runs of digits that fill a block of the
// scanner (32 bytes) or stop short of it.
INSTANTIATE_TEST_SUITE_P(JustOutsideTheDigits, TypedText, testing::Values(
    typed_case{"/", unreadable}, typed_case{":", unreadable}, typed_case{"/1", unreadable},
    typed_case{":1", unreadable}, typed_case{"1/", unreadable}, typed_case{"1:", unreadable},
    typed_case{"1/2", unreadable}, typed_case{"1:2", unreadable}, typed_case{"-1:", unreadable},
    typed_case{"1234567890123456/", unreadable}, typed_case{"1234567890123456:", unreadable},
    typed_case{"1.5/", unreadable}, typed_case{"1.5:", unreadable}, typed_case{"1./", unreadable},
    typed_case{".:", unreadable}, typed_case{"1.2:5", unreadable},
    typed_case{"1e/", unreadable}, typed_case{"1e:", unreadable}, typed_case{"1e1/", unreadable},
    typed_case{"1e-:", unreadable}, typed_case{"1e+1:", unreadable},
    typed_case{"1_/", unreadable}, typed_case{"1_:", unreadable}, typed_case{"/_1", unreadable},
    typed_case{"1:_2", unreadable}, typed_case{"1_2:", unreadable}, typed_case{"\u0661:", unreadable},
    typed_case{"\u0661/\u0662", unreadable}, typed_case{" 1: ", unreadable},
    typed_case{cat({std::string(31, '1'), ":"}), unreadable}, typed_case{cat({std::string(32, '1'), ":"}), unreadable},
    typed_case{cat({std::string(33, '1'), "/"}), unreadable}, typed_case{cat({std::string(64, '1'), "/"}), unreadable},
    typed_case{cat({"0.", std::string(32, '1'), ":"}), unreadable},
    typed_case{cat({"1e", std::string(32, '0'), ":"}), unreadable}), spelled);

// Runs of spaces that end one or two bytes before, at, and one or two
// bytes after one and two blocks of the space scanner (32 bytes), before
// and after the number; in ASCII spaces and in no-break spaces, which the
// mapping makes ASCII spaces. Backspace and shift out, the neighbours of
// tab to CR, end a run there and make the answer unreadable.
std::vector<typed_case> spaces_at_block_edges()
{
    constexpr std::size_t block = 32;
    std::vector<typed_case> cases;
    for (const std::size_t edge : {block, 2 * block}) {
        for (std::size_t run = edge - 2; run <= edge + 2; ++run) {
            const std::string spaces(run, ' ');
            std::string no_break;
            for (std::size_t i = 0; i < run; ++i) no_break += "\u00a0";
            cases.push_back({cat({spaces, "7"}), "7.0"});
            cases.push_back({cat({"7", spaces}), "7.0"});
            cases.push_back({cat({no_break, "7", no_break}), "7.0"});
            cases.push_back({cat({spaces, "\x08" "7"}), unreadable});
            cases.push_back({cat({"7\x0e", spaces}), unreadable});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SpacesAtBlockEdges, TypedText, testing::ValuesIn(spaces_at_block_edges()), spelled);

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
    typed_case{"\xe0\x99\xa3", unreadable},
    // Faults in the third or fourth byte. Each bad byte has the low six bits
    // of a digit's last byte: read without its check, the sequence would be
    // DEVANAGARI DIGIT ONE (E0 A5 A7), FULLWIDTH DIGIT ONE (EF BC 91) or
    // MATHEMATICAL BOLD DIGIT ONE (F0 9D 9F 8F).
    typed_case{"\xe0\xa5g", unreadable},        // third byte ASCII
    typed_case{"\xe0\xa5\xe7", unreadable},     // third byte a lead byte
    typed_case{"\xef\xbcQ", unreadable},
    typed_case{"1\xe0\xa5", unreadable},        // cut short after two of three bytes
    typed_case{"\xf0\x9d_\x8f", unreadable},    // third byte of four ASCII
    typed_case{"\xf0\x9d\x9fO", unreadable},    // fourth byte ASCII
    typed_case{"\xf0\x9d\x9f\xcf", unreadable}, // fourth byte a lead byte
    typed_case{"1\xf0\x9d\x9f", unreadable},    // cut short after three of four bytes
    typed_case{"\xf0\x80\x99\xa3", unreadable}, // ARABIC-INDIC DIGIT THREE, overlong in four bytes
    typed_case{"\xed\xbf\xbf", unreadable},     // the last surrogate, U+DFFF
    typed_case{"\xf4\x90\x80\xb1", unreadable}), spelled);  // above U+10FFFF, with a digit's last byte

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
    // More digits than read_decimal counts exponent digits for.
    EXPECT_EQ(parse_number(cat({"1", std::string(300'000'000, '0'), "e-300000000"})), 1.0);
    EXPECT_EQ(parse_number(cat({"0.", std::string(300'000'000, '0'), "5e300000001"})), 5.0);
    // Exactly halfway between 1 and the next double, then a nonzero digit
    // a million places on: rounds up, not to even.
    const std::string half = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(parse_number(half), 1.0);
    EXPECT_EQ(parse_number(half + std::string(1'000'000, '0') + "1"), std::nextafter(1.0, 2.0));
    EXPECT_EQ(parse_number(std::string(1'000'000, '0') + "3"), 3.0);
}

// A sequence cut short by the end of the answer, where the bytes after the
// end would complete a digit: the answer is a view of the first bytes of a
// block of exactly the longer text, and those bytes are not read. Read past
// the end, the mapping would go on beyond the block, which
// AddressSanitizer reports.
TEST(NumberText, SequenceCutShortByTheEndIsNotCompletedFromBeyondIt)
{
    struct cut_case {
        std::string_view longer;  // the answer and the bytes that would complete it
        std::size_t cut;          // the answer's length
    };
    const cut_case cases[] = {
        {"1\xd9\xa3", 2},          // two-byte digit, one byte of it
        {"1\xe0\xa5\xa7", 3},      // three-byte digit, two bytes of it
        {"1\xf0\x9d\x9f\x8f", 4},  // four-byte digit, three bytes of it
        {"1\xf0\x9d\x9f\x8f", 3},  // four-byte digit, two bytes of it
    };
    for (const cut_case& c : cases) {
        std::vector<char> block(c.longer.begin(), c.longer.end());
        const std::string_view answer(block.data(), c.cut);
        const std::string what = testing::PrintToString(std::string(c.longer)) + " cut at " + std::to_string(c.cut);
        EXPECT_EQ(read_back(answer), std::nullopt) << what;
        EXPECT_EQ(read_back(answer, path::general), std::nullopt) << what;
        EXPECT_THROW(parse_number_in_place(std::span<char>(block.data(), c.cut)), quiz_failure) << what;
    }
}

// An answer past mapped_on_stack bytes that needs mapping is mapped a part
// at a time; the report of an unreadable one read by parse_number_in_place
// quotes it as it was typed, not as it was mapped.
TEST(NumberText, InPlaceReportQuotesTheAnswerAsTyped)
{
    std::string arabic_indic;
    while (arabic_indic.size() <= mapped_on_stack) arabic_indic += "\u0663";
    const std::string typed[] = {past_the_stack("1,5"), past_the_stack("1__0"), arabic_indic + "x",
                                 cat({std::string(mapped_on_stack, '7'), "_\xff"})};
    for (const std::string& text : typed) {
        std::string own = text;
        try {
            const double value = parse_number_in_place(std::span<char>(own));
            ADD_FAILURE() << "read as " << value;
        } catch (const quiz_failure& failure) {
            EXPECT_EQ(failure.what(), failure_cause(failure_kind::unreadable_number, quote_answer(text)));
        }
    }
}

std::uint64_t bits(double d) { return double_bits(d); }

// Every finite double comes back from its display form bit for bit, with
// no more digits than the shortest round-trip form.
TEST(NumberText, DisplayFormRoundTrips)
{
    std::mt19937_64 random(12345);
    for (int i = 0; i < 2'000'000; ++i) {
        const double value = double_from_bits(random());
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
        // Past the shortcuts' reach: a whole number above 2^53 (2^55), and
        // 16 digits with six decimals above 10^9.
        {36028797018963968.0, "3.602879701896397e+16"}, {9112847118.503353, "9112847118.503353"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display_form(c.value), c.display);
        EXPECT_EQ(display_form(c.value, path::general), c.display) << "without shortcuts";
    }
    EXPECT_EQ(display_form(-2.2250738585072014e-308).size(), max_display_length);
}

// The exact decimal of the point halfway between the positive or zero double
// `low`, m * 2^e, and the next one up: (2m + 1) * 2^(e - 1), worked out in
// integers, as a mantissa "d.ddd" without trailing zeros and an exponent
// "e<n>". Floating-point arithmetic cannot be trusted with it: where long
// double is no wider than double, or where the unit's precision is set to
// double (-mpc64 on x87, the fix on m68k), low + (next - low) / 2 in long
// double rounds back to low.
std::pair<std::string, std::string> exact_midpoint(double low)
{
    constexpr std::uint32_t limb_base = 1'000'000'000;
    const std::uint64_t b = double_bits(low);
    const int biased = static_cast<int>(b >> 52);
    std::uint64_t m = b & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0) m |= std::uint64_t{1} << 52;
    const int twos = (biased == 0 ? -1074 : biased - 1075) - 1;
    // The number in limbs of nine decimal digits, the lowest first.
    std::vector<std::uint32_t> limbs;
    for (std::uint64_t v = 2 * m + 1; v != 0; v /= limb_base) limbs.push_back(static_cast<std::uint32_t>(v % limb_base));
    const auto times = [&](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % limb_base);
            carry = product / limb_base;
        }
        for (; carry != 0; carry /= limb_base) limbs.push_back(static_cast<std::uint32_t>(carry % limb_base));
    };
    // Times 2^twos; for a negative power, (2m + 1) / 2^k = (2m + 1) * 5^k / 10^k.
    int tens = 0;
    if (twos >= 0) {
        for (int k = twos; k > 0; k -= 29) times(std::uint32_t{1} << std::min(k, 29));
    } else {
        constexpr std::uint32_t powers_of_five[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125,
                                                    9765625, 48828125, 244140625, 1220703125};
        for (int k = -twos; k > 0; k -= 13) times(powers_of_five[std::min(k, 13)]);
        tens = twos;
    }
    std::string digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        char limb[10];
        std::snprintf(limb, sizeof limb, "%09u", static_cast<unsigned>(limbs[i]));
        digits += limb;
    }
    const std::size_t kept = digits.find_last_not_of('0') + 1;
    tens += static_cast<int>(digits.size() - kept);
    digits.resize(kept);
    return {cat({digits.substr(0, 1), ".", digits.substr(1)}),
            cat({"e", std::to_string(tens + static_cast<int>(digits.size()) - 1)})};
}

// Random long decimals, many of them within a hair of halfway between two
// doubles, rounded as glibc's strtod rounds them: exactly halfway, which
// rounds to even, and just above, just below and cut short.
TEST(NumberText, RoundsLikeStrtod)
{
    std::mt19937_64 random(2024);
    for (int i = 0; i < 20'000; ++i) {
        const double low = double_from_bits(random() & 0x7fefffffffffffffULL);
        auto [mantissa, exponent] = exact_midpoint(low);
        switch (i % 4) {
        case 0: break;                                            // exactly halfway
        case 1: mantissa += "000000000000000000001"; break;       // just above
        case 2: mantissa.resize(std::min<std::size_t>(mantissa.size(), 18 + random() % 40)); break;  // just below
        case 3: mantissa = mantissa.substr(0, 2 + random() % 25); break;  // short
        }
        const std::string text = mantissa + exponent;
        const double expected = std::strtod(text.c_str(), nullptr);
        if (i % 4 == 0) {
            // Truly halfway: a hair above reads as the next double, a hair
            // below (its last digit, never a zero, one less, then nines) as
            // low, and the tie as whichever of the two is even.
            std::string below = mantissa;
            --below.back();
            below += "99999999999999999999";
            ASSERT_EQ(std::strtod(cat({mantissa, "000000000000000000001", exponent}).c_str(), nullptr),
                      std::nextafter(low, HUGE_VAL)) << text << " is not halfway";
            ASSERT_EQ(std::strtod(cat({below, exponent}).c_str(), nullptr), low) << text << " is not halfway";
            ASSERT_EQ(bits(expected) & 1, 0U) << text << " is not halfway";
        }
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
