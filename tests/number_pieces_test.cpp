// Reading an answer in pieces (number_in_pieces), against reading it whole
// (parse_number): the same double, bit for bit, or the same report, however
// the answer is cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "number_pieces.h"
#include "number_text.h"
#include "quote.h"
#include "unicode_table.h"

namespace {

using quiz_test::cut_ways;
using quiz_test::read_in_pieces;
using quiz_test::read_whole;
using quiz_test::value_outcome;

std::string repeated(std::string_view text, std::size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// Every way of cutting `text` gives what reading it whole gives.
void expect_same_in_pieces(const std::string& text)
{
    const std::string whole = read_whole(text);
    for (const std::vector<std::size_t>& pieces : cut_ways(text)) {
        const std::string got = read_in_pieces(text, pieces);
        if (got != whole) {
            std::string cuts;
            for (std::size_t size : pieces) cuts += std::to_string(size) + " ";
            ADD_FAILURE() << testing::PrintToString(text.size() > 200 ? text.substr(0, 200) + "..." : text) << " ("
                          << text.size() << " bytes) in pieces of " << cuts.substr(0, 200) << "\n  whole:     " << whole
                          << "\n  in pieces: " << got;
            return;
        }
    }
}

// The decimal digits of 5^power times `factor`, exactly.
std::string five_power_times(int power, std::uint64_t factor)
{
    std::vector<int> digits;  // least significant first
    for (std::uint64_t f = factor; f > 0; f /= 10) digits.push_back(static_cast<int>(f % 10));
    for (int i = 0; i < power; ++i) {
        int carry = 0;
        for (int& d : digits) {
            const int v = d * 5 + carry;
            d = v % 10;
            carry = v / 10;
        }
        for (; carry > 0; carry /= 10) digits.push_back(carry % 10);
    }
    std::string text;
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) text += static_cast<char>('0' + *d);
    return text;
}

struct pieces_case {
    const char* name;
    std::vector<std::string> answers;
};

void PrintTo(const pieces_case& c, std::ostream* os) { *os << c.name; }

class InPieces : public testing::TestWithParam<pieces_case> {};

TEST_P(InPieces, ReadsAsTheWholeAnswer)
{
    for (const std::string& answer : GetParam().answers) expect_same_in_pieces(answer);
}

// A halfway point between two subnormal doubles, (2m + 1) times 2^-1075 with
// m even, written with all its 767 significant digits: it rounds to m times
// the least subnormal, ties to even, unless a nonzero digit follows,
// however far on.
const std::string subnormal_halfway = five_power_times(1075, 2 * ((std::uint64_t{1} << 52) - 2) + 1);

const pieces_case pieces_cases[] = {
    {"LongDigitRunsBeforeAndAfterThePoint",
     {repeated("1", 5000), repeated("7", 3000) + "." + repeated("3", 3000), "0." + repeated("0", 4000) + "42",
      repeated("0", 5000) + "3", "-" + repeated("9", 2000) + ".", "." + repeated("1", 2000),
      repeated("12345678", 800) + "e-6000", "0." + repeated("0", 400) + repeated("5", 600) + "e400"}},
    {"RunsPastTheSignificantDigitBound",
     {"1" + repeated("0", kept_digits + 500), "1" + repeated("0", kept_digits + 500) + "1",
      "1" + repeated("0", kept_digits - 1) + "1", "1" + repeated("0", kept_digits) + "1",
      "0.1" + repeated("0", kept_digits + 300), "0.1" + repeated("0", kept_digits + 300) + "7",
      "1" + repeated("0", 1500) + "." + repeated("0", 1500) + "1e-1500", repeated("9", kept_digits + 1) + "e-768"}},
    {"HalfwayDecidedFarPastTheBound",
     {"1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000011102230246251565404236316680908203125" + repeated("0", 3000) + "1",
      "9007199254740993" + repeated("0", 2000), "9007199254740993" + repeated("0", 2000) + "1",
      subnormal_halfway + "e-1075", subnormal_halfway + repeated("0", 1000) + "1e-2076",
      subnormal_halfway + repeated("0", 1000) + "e-2075"}},
    {"UnderscoresAndSpacesAtPieceEdges",
     {"1_000_000", "1_2_3_4_5_6_7_8_9", repeated("123_", 500) + "4", " \t 42 \v\f ", "1__2", "_1", "1_", "1 _2",
      "1_ 2", "1_.5", "1._5", "1e1_0", "1e_10", "1_e10", "12 34", repeated(" ", 3000) + "6" + repeated("\t", 3000),
      "\u00a0\u00a07\u3000", "\u0661_\u0662", "1_\u0662", "\u0661_2", repeated("\u00a0", 500) + "-0" + repeated(" ", 500),
      repeated("1_0", 400) + "." + repeated("0_1", 400), "", "   ", "\u2003"}},
    {"ExponentsOfThousandsOfDigits",
     {"1e" + repeated("0", 3000) + "5", "1e" + repeated("9", 3000), "1e-" + repeated("9", 3000),
      "0e" + repeated("9", 5000), "-0.0e+" + repeated("7", 4000), repeated("1", 400) + "e-" + repeated("0", 3000) + "400",
      "1e+" + repeated("1", 19) + "x", "1e" + repeated("1_2", 1000), "1e-", "1e+", "1E5", "1e5e5"}},
    {"InvalidUtf8AtAnEdge",
     {"12\xd9", "12\xd9x", "\xe0\x80\x80", "1\xf0\x9d\x9f", "1\xff" "2", "1\xed\xa0\x80", "\xc0\xb1", "\xd9\xa3\xd9",
      "\xd9\xa3\xd9\xa3\xd9", "1\xf4\x90\x80\x80", "1\xe0\xa5", "1\xe0\xa5\xa7", repeated("\xd9\xa3", 600) + "\xd9",
      repeated("\xd9\xa3", 600) + "\xd9\x41", repeated("9", 2000) + "\xf0\x9f", "\x80" + repeated("1", 1000)}},
    {"NamesSplitAcrossPieces",
     {"inf", "INF", "-Infinity", "+iNfInItY", "  NaN  ", "-nan", "infinit", "infinityy", "nan0", "i nf", "in_f",
      "\u00a0inf\u00a0", ".inf", "+", "-", ".", "e5", "+-5", "--5", "-.e5", "infinity" + repeated(" ", 3000),
      repeated("x", 5000)}},
    {"ReportsOfLongAnswers",
     {repeated("x", 63) + repeated("e\u0301", 40), repeated("1", 63) + "a" + repeated("\u0301", 29) + "x",
      repeated("1", 63) + "a" + repeated("\u0301", 31) + "x", repeated("\U0001F1EB\U0001F1F7", 40) + "x",
      repeated("\u200b", 100) + "1", repeated("\xff", 1000), repeated("1", 100) + "\"\\\t" + repeated("2", 3000) + "z",
      repeated("\u0663", 200) + ",5", repeated("\U0001D7CF", 1000) + "?"}},
};

INSTANTIATE_TEST_SUITE_P(NumberPieces, InPieces, testing::ValuesIn(pieces_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each script's digits, as every digit zero in the Unicode tables gives
// them: a short number, a long run past the kept digits (the two-byte run
// in blocks), and a run with an underscore, all between no-break spaces.
TEST(NumberPieces, EveryDigitScriptReadsAsTheWholeAnswer)
{
    int scripts = 0;
    for (char32_t zero = 0x80; zero <= 0x10FFFF; ++zero) {
        if (unicode::classify(zero) != 0) continue;
        ++scripts;
        std::string digit[10];
        for (int d = 0; d < 10; ++d) {
            const char32_t cp = zero + static_cast<char32_t>(d);
            char bytes[4];
            const int len = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
            bytes[0] = static_cast<char>(len == 2 ? 0xC0 | (cp >> 6) : len == 3 ? 0xE0 | (cp >> 12) : 0xF0 | (cp >> 18));
            for (int i = 1; i < len; ++i) bytes[i] = static_cast<char>(0x80 | ((cp >> (6 * (len - 1 - i))) & 0x3F));
            digit[d].assign(bytes, static_cast<std::size_t>(len));
        }
        std::string run;
        for (std::size_t i = 0; i < kept_digits + 40; ++i) run += digit[(i * 7 + 3) % 10];
        const std::string answers[] = {
            "-" + digit[1] + digit[2] + "." + digit[5] + "e" + digit[3],
            "\u00a0" + run + "." + run + "\u00a0",
            digit[4] + repeated(digit[0], kept_digits + 100) + digit[2],
            digit[1] + "_" + repeated(digit[0], 50) + "_" + digit[9],
            repeated(digit[0], 600) + "." + repeated(digit[0], 600),
        };
        for (const std::string& answer : answers) expect_same_in_pieces(answer);
    }
    EXPECT_GT(scripts, 60);
}

// Runs that the reader takes a block at a time, with the detail that
// decides the answer inside the run rather than at its ends: for each kind
// of run (zeros before the first significant digit, digits past the kept
// ones, exponent digits), in ASCII digits and in each script whose digits
// are two bytes, the detail at every offset 0 to 63 past 100, 500 and 836
// digits, then a run of 64 zeros. The details: a nonzero digit, a single
// underscore (read as if it were not there, right after the run), two
// underscores (unreadable), and the characters on either side of the
// script's digits, which share their lead byte (unreadable). Each answer is
// read whole and in pieces, and must give the value the test works out
// itself, not only the same outcome both ways.
TEST(NumberPieces, DetailsInsideBlockRunsDecideTheAnswer)
{
    struct script {
        char32_t zero;
        std::vector<char32_t> neighbours;  // just outside its digits, with its lead byte
    };
    const script scripts[] = {
        {U'0', {U'/', U':'}},
        // Arabic-Indic: ARABIC WAVY HAMZA BELOW, ARABIC PERCENT SIGN, and
        // ARABIC FATHA WITH TWO DOTS, two below digit zero, which would map
        // to a point.
        {0x0660, {0x065F, 0x066A, 0x065E}},
        {0x06F0, {0x06EF, 0x06FA, 0x06EE}},  // Extended Arabic-Indic
        {0x07C0, {0x07CA, 0x07F5}},          // NKo: DF 80 is the least second byte; DF B5 would map to an e
    };
    const auto utf8 = [](char32_t cp) {
        std::string out;
        if (cp < 0x80) return out.assign(1, static_cast<char>(cp));
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
        return out;
    };
    enum class run { leading_zeros, past_kept, exponent };
    // A detail: its text in the script, how many digits it holds, and
    // whether it is a nonzero digit; no text is the run without a detail.
    struct detail {
        std::string text;
        int digits;
        bool nonzero;
        bool readable;
    };
    // The cases' values, worked out here: the run of leading zeros puts
    // 0.(zeros)(detail)(64 zeros)7 times ten to the power that brings the 7
    // to the units; past the kept digits, 9007199254740993, halfway between
    // two doubles, is filled out to kept_digits digits and rounds up only for
    // a nonzero digit after them; in the exponent, 1e-(zeros)(detail)(64
    // zeros) is 1 unless the detail is a nonzero digit.
    const auto expected = [](run kind, const detail& d) -> std::string {
        if (!d.readable) return "unreadable";
        switch (kind) {
        case run::leading_zeros: return value_outcome(d.nonzero ? 3e65 : 7.0);
        case run::past_kept: return value_outcome(d.nonzero ? 9007199254740994.0 : 9007199254740992.0);
        case run::exponent: return value_outcome(d.nonzero ? 0.0 : 1.0);
        }
        return "";
    };
    for (const script& s : scripts) {
        const auto digits = [&](std::size_t count, char32_t value = 0) {
            return repeated(utf8(s.zero + value), count);
        };
        const auto number = [&](std::uint64_t n) {
            std::string out;
            for (const char c : std::to_string(n)) out += utf8(s.zero + static_cast<char32_t>(c - '0'));
            return out;
        };
        std::vector<detail> details = {{"", 0, false, true},
                                       {utf8(s.zero + 3), 1, true, true},
                                       {"_" + utf8(s.zero), 1, false, true},
                                       {"__" + utf8(s.zero), 1, false, false}};
        for (const char32_t neighbour : s.neighbours) details.push_back({utf8(neighbour), 0, false, false});
        for (const run kind : {run::leading_zeros, run::past_kept, run::exponent}) {
            for (const std::size_t before : {100, 500, 836}) {
                for (std::size_t offset = 0; offset < 64; ++offset) {
                    const std::size_t zeros = before + offset;
                    for (const detail& d : details) {
                        std::string answer;
                        const std::uint64_t after = zeros + static_cast<std::uint64_t>(d.digits) + 64;
                        if (kind == run::leading_zeros)
                            answer = "0." + digits(zeros) + d.text + digits(64) + utf8(s.zero + 7) + "e" +
                                     number(after + 1);
                        else if (kind == run::past_kept)
                            answer = number(9007199254740993) + digits(kept_digits - 16 + zeros) + d.text + digits(64) +
                                     "e-" + number(kept_digits - 16 + after);
                        else
                            answer = "1e-" + digits(zeros) + d.text + digits(64);
                        const std::string want = expected(kind, d);
                        const std::string whole = read_whole(answer);
                        const std::string outcome = whole.rfind("failure ", 0) == 0 ? "unreadable" : whole;
                        const std::vector<std::vector<std::size_t>> ways = {
                            {answer.size()}, {1, answer.size() - 1}, {17, answer.size() - 17}};
                        bool same = outcome == want;
                        for (const auto& pieces : ways) same = same && read_in_pieces(answer, pieces) == whole;
                        std::vector<std::size_t> of_61;
                        for (std::size_t at = 0; at < answer.size(); at += 61)
                            of_61.push_back(std::min<std::size_t>(61, answer.size() - at));
                        same = same && read_in_pieces(answer, of_61) == whole;
                        if (!same) {
                            ADD_FAILURE() << "run " << static_cast<int>(kind) << " in the digits of U+" << std::hex
                                          << static_cast<unsigned>(s.zero) << std::dec << ", detail "
                                          << testing::PrintToString(d.text) << " after " << zeros
                                          << " digits:\n  expected: " << want << "\n  whole:    " << whole;
                            return;
                        }
                    }
                }
            }
        }
    }
}

// Runs of no-break spaces (C2 A0), which the mapping takes a block at a
// time, before and after a number, with a character at every offset 0 to
// 63 past 100 of them: ARABIC-INDIC DIGIT ZERO (D9 A0) and LATIN SMALL
// LETTER A WITH GRAVE (C3 A0), whose second byte is the space's;
// SUPERSCRIPT TWO (C2 B2), whose first byte is; and another space
// (U+3000), which changes nothing. Read whole and in pieces.
TEST(NumberPieces, CharactersInsideRunsOfNoBreakSpacesCount)
{
    const std::string no_break = "\u00a0";
    const struct {
        std::string text;
        bool readable;
    } details[] = {{"\u0660", false}, {"\u00e0", false}, {"\u00b2", false}, {"\u3000", true}};
    for (const auto& detail : details) {
        for (std::size_t offset = 0; offset < 64; ++offset) {
            const std::string run = repeated(no_break, 100 + offset) + detail.text + repeated(no_break, 64);
            for (const std::string& answer : {run + "7", "7" + run}) {
                const std::string want = detail.readable ? value_outcome(7.0) : "unreadable";
                const std::string whole = read_whole(answer);
                bool same = (whole.rfind("failure ", 0) == 0 ? "unreadable" : whole) == want;
                for (const std::size_t first : {std::size_t{1}, std::size_t{17}, answer.size()})
                    same = same && read_in_pieces(answer, {first, answer.size() - first}) == whole;
                if (!same) {
                    ADD_FAILURE() << testing::PrintToString(detail.text) << " after " << 100 + offset
                                  << " no-break spaces:\n  expected: " << want << "\n  whole:    " << whole;
                    return;
                }
            }
        }
    }
}

// Answers made at random of the characters that matter to the syntax, in
// ASCII and beyond it, whole and cut.
TEST(NumberPieces, RandomAnswersReadAsTheWholeAnswer)
{
    const std::string_view parts[] = {"0", "1", "5", "9", ".", "e", "E", "-", "+", "_", " ", "\t", "i", "n", "f", "a",
                                      "t", "y", "\u0663", "\u0660", "\u00a0", "\u0967", "\U0001D7CF", "\xd9", "\xff",
                                      "\xe0\xa5", "x", "\u0301", "000000000000"};
    std::mt19937 random(22);
    for (int i = 0; i < 4000; ++i) {
        std::string answer;
        const int length = std::uniform_int_distribution<int>(0, 24)(random);
        for (int k = 0; k < length; ++k)
            answer += parts[std::uniform_int_distribution<std::size_t>(0, std::size(parts) - 1)(random)];
        expect_same_in_pieces(answer);
    }
}

// The report of an answer read in pieces quotes it as typed, with its whole
// length, as quote_answer does.
TEST(NumberPieces, ReportQuotesTheStartAndCountsEveryByte)
{
    const std::string answer = repeated("\u0663", 100) + "x" + repeated("1", 5000);
    EXPECT_EQ(read_in_pieces(answer, {1000, 1000, 1000, 2000, 201, 0}),
              std::string("failure ") + failure_cause(failure_kind::unreadable_number, quote_answer(answer)));
    EXPECT_NE(quote_answer(answer).find("... (5201 bytes)"), std::string::npos);
}

}  // namespace
