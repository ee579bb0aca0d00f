// The quiz's dialogue as a script sees it: all answers on standard input at
// once, and exactly what comes out on standard output and standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "failure.h"
#include "quiz_loop.h"
#include "quote.h"
#include "repeated_text.h"
#include "run_program.h"
#include "verdict_cases.h"

namespace {

using namespace quiz_test;

const std::string end_of_input = report_line(failure_kind::end_of_input);

// The report of an unreadable answer, quoted as `quote`.
std::string unreadable_report(std::string_view quote) { return report_line(failure_kind::unreadable_number, quote); }

template <class Case>
std::string case_name(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// The pinned turn (tests/pinned_turn/), a wrong guess then a right one,
// byte for byte: the one place outside the program that spells what it
// says, from which every other test here takes its pieces.
TEST(Dialogue, PinnedTurnByteForByte)
{
    expect_exit(run_program(pinned::answers), pinned::output, "", 0);
}

// Each number of the shared parity table, typed and shown as the player
// meets it, with the guess "even".
class VerdictOnParity : public testing::TestWithParam<parity_case> {};

TEST_P(VerdictOnParity, IsRightOnlyForEvenNumbers)
{
    const parity_case& c = GetParam();
    const run_result result = run_program(std::string(c.typed) + "\neven\nn\n");
    expect_exit(result, turn(c.display, c.even) + goodbye, "", 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, VerdictOnParity, testing::ValuesIn(parity_cases), case_name<parity_case>);

// Each guess of the shared table, on 4 and on 7.
class VerdictOnGuess : public testing::TestWithParam<guess_case> {};

TEST_P(VerdictOnGuess, IsRightOnlyForTheRightWord)
{
    const guess_case& c = GetParam();
    const run_result result = run_program("4\n" + c.guess + "\ny\n7\n" + c.guess + "\nn\n");
    expect_exit(result, turn("4.0", c.says_even) + turn("7.0", c.says_odd) + goodbye, "", 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, VerdictOnGuess, testing::ValuesIn(guess_cases), case_name<guess_case>);

struct play_again_case {
    const char* name;
    std::string answer;
    bool again;
};

class PlayAgain : public testing::TestWithParam<play_again_case> {};

TEST_P(PlayAgain, EndsOnlyOnN)
{
    const play_again_case& c = GetParam();
    const run_result result = run_program("4\neven\n" + c.answer + "\n7\nodd\nn\n");
    expect_exit(result, turn("4.0", true) + (c.again ? turn("7.0", true) : "") + goodbye, "", 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, PlayAgain,
                         testing::Values(play_again_case{"LowerN", "n", false},
                                         play_again_case{"UpperN", "N", false},
                                         play_again_case{"LowerY", "y", true},
                                         play_again_case{"UpperY", "Y", true},
                                         play_again_case{"No", "no", true},
                                         play_again_case{"Empty", "", true},
                                         play_again_case{"SpaceBeforeN", " n", true},
                                         play_again_case{"SpaceAfterN", "n ", true}),
                         case_name<play_again_case>);

struct line_end_case {
    const char* name;
    std::string input;
};

// Answers longer than the first short_line bytes of a line, past which the
// end of the line is looked for in a different way. The numbers read as 4
// and 7; the play-again answer is not n.
constexpr std::size_t long_answer = short_line + 8;
const std::string long_four = std::string(long_answer, '0') + "4";
const std::string long_seven = std::string(long_answer, ' ') + "7";
const std::string long_yes = std::string(long_answer, 'y');

class LineEnds : public testing::TestWithParam<line_end_case> {};

TEST_P(LineEnds, GiveTheSameDialogue)
{
    expect_exit(run_program(GetParam().input), turn("4.0", true) + turn("7.0", true) + goodbye, "", 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, LineEnds,
                         testing::Values(line_end_case{"Lf", "4\neven\ny\n7\nodd\nn\n"},
                                         line_end_case{"CrLf", "4\r\neven\r\ny\r\n7\r\nodd\r\nn\r\n"},
                                         line_end_case{"LoneCr", "4\reven\ry\r7\rodd\rn\r"},
                                         line_end_case{"Mixed", "4\r\neven\ry\n7\rodd\r\nn\n"},
                                         line_end_case{"LastLineWithoutEnd", "4\neven\ny\n7\nodd\nn"},
                                         line_end_case{"LongAnswersLf", long_four + "\neven\n" + long_yes + "\n" + long_seven + "\nodd\nn\n"},
                                         line_end_case{"LongAnswersCrLf", long_four + "\r\neven\r\n" + long_yes + "\r\n" + long_seven + "\r\nodd\r\nn\r\n"},
                                         // The first LF after the answer belongs to a later answer.
                                         line_end_case{"LongAnswersLoneCrThenLfLater", long_four + "\reven\n" + long_yes + "\r" + long_seven + "\nodd\nn\n"},
                                         // No LF anywhere after the answer; the input ends at a CR.
                                         line_end_case{"LongAnswersLoneCrToTheEnd", long_four + "\reven\r" + long_yes + "\r" + long_seven + "\rodd\rn\r"}),
                         case_name<line_end_case>);

struct end_of_input_case {
    std::string name;
    std::string input;
    std::string output;  // everything on standard output before the end
};

class EndOfInput : public testing::TestWithParam<end_of_input_case> {};

TEST_P(EndOfInput, StopsWithStatusOne)
{
    const end_of_input_case& c = GetParam();
    expect_exit(run_program(c.input), c.output, end_of_input, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, EndOfInput,
    testing::Values(
        end_of_input_case{"AtFirstNumber", "", header + ask_number},
        end_of_input_case{"AtGuess", "4\n", header + ask_number + ask_guess("4.0")},
        end_of_input_case{"AtGuessAfterNumberWithoutLineEnd", "4", header + ask_number + ask_guess("4.0")},
        end_of_input_case{"AtGuessAfterLoneCr", "4\r", header + ask_number + ask_guess("4.0")},
        end_of_input_case{"AtGuessAfterLongNumberWithoutLineEnd", long_four, header + ask_number + ask_guess("4.0")},
        end_of_input_case{"AtGuessAfterLongNumberAndLoneCr", long_four + "\r", header + ask_number + ask_guess("4.0")},
        end_of_input_case{"AtPlayAgain", "4\neven\n", turn("4.0", true)},
        end_of_input_case{"AtPlayAgainAfterCrLf", "4\r\neven\r\n", turn("4.0", true)},
        end_of_input_case{"AtSecondNumber", "4\neven\ny\n", turn("4.0", true) + header + ask_number}),
    case_name<end_of_input_case>);

// Answers about as long as the input buffer holds (max_read), with no line
// end before the input ends, at each prompt: each is read, to its last
// byte, and the input ends at the next prompt. The number's last digit 5
// counts wherever it falls, at a full buffer's last byte too; the guess
// and the play-again answer are long words that no comparison takes.
std::vector<end_of_input_case> answers_ended_by_the_input()
{
    const std::pair<const char*, std::size_t> sizes[] = {
        {"MaxReadLessOne", max_read - 1},
        {"MaxRead", max_read},
        {"MaxReadPlusOne", max_read + 1},
        {"TwiceMaxRead", 2 * max_read},
    };
    std::vector<end_of_input_case> cases;
    for (const auto& [size_name, size] : sizes) {
        cases.push_back({std::string("Number") + size_name, std::string(size - 1, '0') + "5",
                         header + ask_number + ask_guess("5.0")});
        cases.push_back({std::string("Guess") + size_name, "4\n" + std::string(size, 'e'), turn("4.0", false)});
        cases.push_back({std::string("PlayAgain") + size_name, "4\neven\n" + std::string(size, 'n'),
                         turn("4.0", true) + header + ask_number});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LongAnswer, EndOfInput, testing::ValuesIn(answers_ended_by_the_input()),
                         case_name<end_of_input_case>);

struct unreadable_number_case {
    const char* name;
    std::string answer;
    std::string quote;  // the whole quote, as the report gives it
};

class UnreadableNumber : public testing::TestWithParam<unreadable_number_case> {};

TEST_P(UnreadableNumber, EndsTheGameInALaterTurn)
{
    const unreadable_number_case& c = GetParam();
    const run_result result = run_program("4\neven\ny\n" + c.answer + "\n7\nodd\nn\n");
    expect_exit(result, turn("4.0", true) + header + ask_number, unreadable_report(c.quote), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, UnreadableNumber,
                         testing::Values(unreadable_number_case{"Word", "abc", "\"abc\""},
                                         unreadable_number_case{"EmptyLine", "", "\"\""},
                                         unreadable_number_case{"DecimalComma", "1,5", "\"1,5\""},
                                         unreadable_number_case{"NumberAndGuessOnOneLine", "4 even", "\"4 even\""},
                                         unreadable_number_case{"Quotes", "\"4\"", "\"\\\"4\\\"\""}),
                         case_name<unreadable_number_case>);

// Through pipes, input that ends inside the answer changes nothing: the
// report is its one line, with nothing before it.
TEST(Dialogue, UnreadableNumberCutShortByTheEndOfInput)
{
    expect_exit(run_program("ab"), header + ask_number, unreadable_report("\"ab\""), 1);
}

// An answer no player would type on purpose, and how its quote begins.
struct unreadable_case {
    const char* name;
    std::string answer;
    std::string quote_start;
};

class ReportOfHostileAnswer : public testing::TestWithParam<unreadable_case> {};

// Whatever was typed, the report is one short line of printable text that
// cannot move the cursor, ring the bell or restyle the player's terminal.
TEST_P(ReportOfHostileAnswer, IsOneShortPrintableLine)
{
    const run_result result = run_program(GetParam().answer + "\n4\neven\nn\n");
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.out, header + ask_number);
    EXPECT_EQ(describe(result.status), "exited with status 1");
    const std::string report = unreadable_report(GetParam().quote_start);
    EXPECT_EQ(result.err.rfind(report.substr(0, report.size() - 1), 0), 0u) << result.err;
    EXPECT_EQ(line_fault(result.err), "") << testing::PrintToString(result.err);
    EXPECT_LE(result.err.size(), unreadable_report(std::string(max_quote_size, 'x')).size());  // the longest quote's
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, ReportOfHostileAnswer,
    testing::Values(unreadable_case{"TerminalEscapes", "\x1B[2J\x1B]0;title\x07 4", "\""},
                    unreadable_case{"AsciiControls", std::string("\x01\x02\b\t\x0B\x0C\x1F\x7F\0x", 10), "\""},
                    unreadable_case{"C1ControlsAndSeparators", "4\xC2\x85\xC2\x9B\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAE", "\"4"},
                    unreadable_case{"InvalidBytes", "\xFF\xFE\x80\xC0\xAF", "\""},
                    unreadable_case{"VeryLong", std::string(100'000, '7') + "x", "\"7777777777"},
                    unreadable_case{"VeryLongEuros", repeated("\xE2\x82\xAC", 50'000), "\"\xE2\x82\xAC\xE2\x82\xAC"}),
    case_name<unreadable_case>);

// Whether this test, and so the program built beside it, has
// AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

// The report line of each way a run can fail, as the player reads it on
// standard error, byte for byte. The words are spelled out here rather than
// taken from the program's own list, so that a wrong word there shows.
// After "cannot ...:" comes the system's reason, in a POSIX system's words;
// a Windows program words it its own way and is checked up to it.
struct report_line_case {
    const char* name;
    run_options options;
    std::string report;        // all of standard error
    std::string_view reason;   // its end that the system words
};

run_options with_input(std::string input, stream in = stream::pipe, stream out = stream::pipe)
{
    run_options options;
    options.input = std::move(input);
    options.streams.in = in;
    options.streams.out = out;
    return options;
}

class ReportLine : public testing::TestWithParam<report_line_case> {};

TEST_P(ReportLine, SaysWhatFailedInItsOwnWords)
{
    const report_line_case& c = GetParam();
    QUIZ_SKIP_IF_UNMET(unmet(c.options.streams));
    const run_result result = run_program(c.options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(describe(result.status), "exited with status 1");
    if (target_is_windows() && !c.reason.empty()) {
        const std::string_view known = std::string_view(c.report).substr(0, c.report.size() - c.reason.size());
        EXPECT_EQ(result.err.substr(0, known.size()), known);
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    } else {
        EXPECT_EQ(result.err, c.report);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, ReportLine,
    testing::Values(
        report_line_case{"UnreadableNumber", with_input("4\neven\ny\n1,5\n"),
                         "even-odd-quiz: unreadable number: \"1,5\"\n", ""},
        report_line_case{"EndOfInput", with_input("4\neven\n"), "even-odd-quiz: end of input\n", ""},
        report_line_case{"InputError", with_input("", stream::closed),
                         "even-odd-quiz: cannot read standard input: Bad file descriptor\n", "Bad file descriptor\n"},
        report_line_case{"OutputError", with_input("4\neven\nn\n", stream::pipe, stream::closed),
                         "even-odd-quiz: cannot write to standard output: Bad file descriptor\n", "Bad file descriptor\n"}),
    case_name<report_line_case>);

// Memory. The program runs through prlimit(1) with a limit on its address
// space, its alone.
class ShortOfMemory : public testing::Test {
protected:
    void SetUp() override
    {
        if (address_sanitizer) GTEST_SKIP() << "AddressSanitizer's shadow memory alone is far beyond any limit here";
        if (std::getenv("QUIZ_LAUNCHER") != nullptr)
            GTEST_SKIP() << "the program runs under a launcher (an emulator), whose own memory the limit would count";
#ifndef __linux__
        GTEST_SKIP() << "prlimit(1), which limits the program's memory, is util-linux's";
#endif
    }
    // Only where the test set it: a skipped test leaves an emulator's
    // launcher to the tests after it.
    void TearDown() override
    {
        if (limited_) ::unsetenv("QUIZ_LAUNCHER");
    }

    void limit_address_space(std::size_t bytes)
    {
        ::setenv("QUIZ_LAUNCHER", ("prlimit --as=" + std::to_string(bytes)).c_str(), 1);
        limited_ = true;
    }

private:
    bool limited_ = false;
};

constexpr std::size_t mib = std::size_t{1} << 20;

// An answer of 1 GiB, sent through a pipe as it is made, plays in 64 MiB of
// address space: the program holds at most max_read bytes of it.
struct gigabyte_case {
    const char* name;
    std::string_view before;  // the answers before it
    std::string_view fill;    // each MiB of its first half
    std::string_view middle;
    std::string_view second_fill;  // each MiB of its second half
    std::string rest;               // the line end and the next answers
    std::string output;             // all of standard output
};

void PrintTo(const gigabyte_case& c, std::ostream* os) { *os << c.name; }

class GigabyteAnswer : public ShortOfMemory, public testing::WithParamInterface<gigabyte_case> {};

TEST_P(GigabyteAnswer, PlaysIn64MiB)
{
    const gigabyte_case& c = GetParam();
    limit_address_space(64 * mib);
    live_program quiz(pipes);
    const auto fill = [](std::string_view unit) {
        std::string block;
        while (block.size() < mib) block += unit;
        return block;
    };
    const std::string first = fill(c.fill), second = fill(c.second_fill);
    constexpr int mebibytes = 1024;
    quiz.send(c.before);
    for (int i = 0; i < mebibytes; ++i) {
        quiz.send(i < mebibytes / 2 ? first : second);
        if (i == mebibytes / 2 - 1) quiz.send(c.middle);
    }
    quiz.send(c.rest);
    quiz.end_input();
    const int status = quiz.wait(std::chrono::seconds{300});
    EXPECT_FALSE(quiz.timed_out());
    EXPECT_EQ(quiz.output(), c.output);
    EXPECT_EQ(quiz.errors(), "");
    EXPECT_EQ(describe(status), "exited with status 0");
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, GigabyteAnswer,
    testing::Values(
        gigabyte_case{"OfDigits", "", "1234567890", "", "0987654321", "\nodd\nn\n", turn("inf", true) + goodbye},
        gigabyte_case{"OfSpacesAroundANumber", "", " ", "6", "\t", "\neven\nn\n", turn("6.0", true) + goodbye},
        gigabyte_case{"GuessOfLetters", "4\n", "e", "", "n", "\nn\n", turn("4.0", false) + goodbye}),
    [](const auto& info) { return std::string(info.param.name); });

// Memory that truly runs out is reported as such. The least address space
// a short game plays in, found by halving, and half a MiB more: a long
// answer then needs the input buffer grown to max_read (1 MiB) from the
// io_chunk it starts with, which does not fit.
TEST_F(ShortOfMemory, OutOfMemoryIsReported)
{
    const auto plays_in = [this](std::size_t bytes) {
        limit_address_space(bytes);
        return run_program("4\neven\nn\n").status == 0;
    };
    constexpr std::size_t step = 64 * 1024;
    std::size_t low = 0, high = 64 * mib / step;  // it plays in high steps, and not in low
    ASSERT_TRUE(plays_in(high * step));
    while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        (plays_in(middle * step) ? high : low) = middle;
    }
    limit_address_space(high * step + max_read / 2);
    const run_result result = run_program(std::string(2 * max_read, '1') + "\nodd\nn\n");
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.err, "even-odd-quiz: out of memory\n") << "with " << high * step << " + 512 KiB of address space";
    EXPECT_EQ(describe(result.status), "exited with status 1");
}

}  // namespace
