// The verdicts, as one table for judge_guess itself and for the program
// that plays them end to end: numbers at the edges of parity, and guesses
// that are or are not the words "even" and "odd".
#pragma once

#include <cmath>
#include <limits>
#include <string>

namespace quiz_test {

struct parity_case {
    const char* name;
    const char* typed;  // as the player types it
    const char* display;  // as the quiz writes it back
    double value;
    bool even;
};

inline const parity_case parity_cases[] = {
    {"Zero", "0", "0.0", 0.0, true},
    {"NegativeZero", "-0", "-0.0", -0.0, true},
    {"Two", "2", "2.0", 2.0, true},
    {"MinusFour", "-4", "-4.0", -4.0, true},
    {"One", "1", "1.0", 1.0, false},
    {"MinusThree", "-3", "-3.0", -3.0, false},
    {"TwoAndAHalf", "2.5", "2.5", 2.5, false},
    {"MinusTwoAndAHalf", "-2.5", "-2.5", -2.5, false},
    {"LeastSubnormal", "4.9e-324", "5e-324", std::numeric_limits<double>::denorm_min(), false},
    {"MinusLeastSubnormal", "-5e-324", "-5e-324", -std::numeric_limits<double>::denorm_min(), false},
    {"LeastNormal", "2.2250738585072014e-308", "2.2250738585072014e-308", 0x1p-1022, false},
    {"TwoTo53", "9007199254740992", "9007199254740992.0", 0x1p53, true},
    {"TwoTo53LessOne", "9007199254740991", "9007199254740991.0", 0x1p53 - 1, false},
    {"TwoTo53PlusTwo", "9007199254740994", "9007199254740994.0", 0x1p53 + 2, true},
    // 2^53 + 1 has no double: it rounds to 2^53, which is even.
    {"TwoTo53PlusOneRoundsToEven", "9007199254740993", "9007199254740992.0", 0x1p53, true},
    {"OddNear2To52", "4503599627370497", "4503599627370497.0", 4503599627370497.0, false},
    {"TenTo16", "1e16", "1e+16", 1e16, true},
    {"TenTo300", "1e300", "1e+300", 1e300, true},
    {"Largest", "1.7976931348623157e308", "1.7976931348623157e+308", std::numeric_limits<double>::max(), true},
    {"Infinity", "inf", "inf", HUGE_VAL, false},
    {"MinusInfinity", "-inf", "-inf", -HUGE_VAL, false},
    {"Nan", "nan", "nan", NAN, false},
    {"MinusNan", "-nan", "nan", -NAN, false},
};

struct guess_case {
    const char* name;
    std::string guess;
    bool says_even;  // right for an even number
    bool says_odd;   // right for an odd number
};

inline const guess_case guess_cases[] = {
    {"Even", "even", true, false},
    {"EvenUpperCase", "EVEN", true, false},
    {"EvenCapitalised", "Even", true, false},
    {"EvenMixedCase", "eVeN", true, false},
    {"Odd", "odd", false, true},
    {"OddUpperCase", "ODD", false, true},
    {"OddMixedCase", "oDd", false, true},
    {"LeadingSpace", " even", false, false},
    {"TrailingSpace", "even ", false, false},
    {"LeadingTab", "\teven", false, false},
    {"Empty", "", false, false},
    {"Prefix", "e", false, false},
    {"Longer", "evens", false, false},
    {"FullwidthLetters", "\xEF\xBC\xA5\xEF\xBC\xB6\xEF\xBC\xA5\xEF\xBC\xAE", false, false},
    {"NulInside", std::string("ev\0n", 4), false, false},
    {"NulAfter", std::string("even\0", 5), false, false},
    // Longer than the input buffer holds (1 MiB): only its first bytes are
    // kept, and they are not the whole answer.
    {"EvenThenAMebibyte", "even" + std::string(std::size_t{1} << 20, ' '), false, false},
};

}  // namespace quiz_test
