// The verdict on its own: parity at its edges, and which answers are the
// words "even" and "odd". The program plays the same table end to end.
#include <gtest/gtest.h>

#include "quiz_loop.h"
#include "verdict_cases.h"

namespace {

using namespace quiz_test;

TEST(JudgeGuess, ParityAtTheEdges)
{
    for (const parity_case& c : parity_cases) {
        EXPECT_EQ(judge_guess(c.value, "even"), c.even) << c.name;
        EXPECT_EQ(judge_guess(c.value, "odd"), !c.even) << c.name;
    }
}

TEST(JudgeGuess, GuessIsTheWholeAnswerInAnyCase)
{
    for (const guess_case& c : guess_cases) {
        EXPECT_EQ(judge_guess(4, c.guess), c.says_even) << c.name;
        EXPECT_EQ(judge_guess(7, c.guess), c.says_odd) << c.name;
    }
}

}  // namespace
