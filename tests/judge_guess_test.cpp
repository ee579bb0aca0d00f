// The verdict at the edges of parity.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quiz_loop.h"

namespace {

// Pins down how judge_guess matches a guess to a number's parity: whatever is not even counts as
// odd, including fractions, infinities and NaN, and the guess must be the exact word, in any
// letter case.
TEST(JudgeGuess, ParityAtTheEdges)
{
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    // 2^53: from here up doubles lie at least 2 apart and are all even, so two53 - 1 is the
    // largest odd one.
    const double two53 = 9007199254740992.0;
    const struct {
        double num;
        bool even;
    } cases[] = {
        {0.0, true},        {-0.0, true},         {2.0, true},          {-4.0, true},
        {1.0, false},       {-3.0, false},        {2.5, false},         {-2.5, false},
        {tiny, false},      {-tiny, false},       {0x1p-1022, false},   {two53, true},
        {two53 - 1, false}, {two53 + 2, true},    {4503599627370497.0, false},
        {1e300, true},      {std::numeric_limits<double>::max(), true},
        {HUGE_VAL, false},  {-HUGE_VAL, false},   {NAN, false},         {-NAN, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(judge_guess(c.num, "even"), c.even) << c.num;
        EXPECT_EQ(judge_guess(c.num, "odd"), !c.even) << c.num;
    }
}

TEST(JudgeGuess, GuessIsTheWholeAnswerInAnyCase)
{
    for (const char* right : {"even", "EVEN", "Even", "eVeN"}) EXPECT_TRUE(judge_guess(4, right)) << right;
    for (const char* right : {"odd", "ODD", "oDd"}) EXPECT_TRUE(judge_guess(7, right)) << right;
    for (const char* wrong : {"odd", " even", "even ", "\teven", "", "e", "evens", "\xef\xbc\xa5VEN", "ev\0n"})
        EXPECT_FALSE(judge_guess(4, wrong)) << wrong;
    // The explicit length keeps the trailing NUL in the guess; passed as a plain C string it would
    // end before the NUL and read as "even".
    EXPECT_FALSE(judge_guess(4, std::string_view("even\0", 5)));
}

}  // namespace
