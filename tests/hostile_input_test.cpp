// The quiz against input and output that no player would give it on
// purpose: broken UTF-8, NUL bytes, 100 MB lines, failing streams,
// endless input.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "failure.h"
#include "run_program.h"

namespace {

using namespace quiz_test;

struct bad_bytes {
    const char* name;
    std::string bytes;
};

const bad_bytes bad_sequences[] = {
    {"StrayContinuation", "\x80"},
    {"OverlongOne", "\xC0\xB1"},
    {"OverlongThreeBytes", "\xE0\x80\xB1"},
    {"EncodedSurrogate", "\xED\xA0\x80"},
    {"CutShort", "\xE2\x82"},
    // DEVANAGARI DIGIT ONE (E0 A5 A7) and MATHEMATICAL BOLD DIGIT ONE
    // (F0 9D 9F 8F) with a last byte that is no continuation byte, but has
    // the low six bits of the digit's: taken as one, "4" would read as 41.
    {"BadThirdByte", "\xE0\xA5\xE7"},
    {"BadFourthByte", "\xF0\x9D\x9F\xCF"},
    {"AboveUnicode", "\xF4\x90\x80\x80"},
    {"NoSuchLeadByte", "\xF5\x80\x80\x80"},
    {"ByteFF", "\xFF"},
    {"Nul", std::string(1, '\0')},
};

// How the report shows bytes that are no part of valid UTF-8: each one
// alone, as \xHH.
std::string reported_as_hex(std::string_view bytes)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) out += std::string("\\x") + hex[b >> 4] + hex[b & 15];
    return out;
}

enum class answer { number, guess, play_again };

const char* const answer_names[] = {"InNumber", "InGuess", "InPlayAgain"};

class BadBytes : public testing::TestWithParam<std::tuple<answer, bad_bytes>> {};

TEST_P(BadBytes, AreNeitherDroppedNorReadAsSomethingElse)
{
    const auto& [where, bad] = GetParam();
    switch (where) {
    case answer::number:  // "4" with anything after it is not 4
        expect_exit(run_program("4" + bad.bytes + "\n4\neven\nn\n"), header + ask_number,
                    "even-odd-quiz: unreadable number: \"4" + reported_as_hex(bad.bytes) + "\"\n", 1);
        break;
    case answer::guess:
        expect_exit(run_program("4\neven" + bad.bytes + "\nn\n"), turn("4.0", false) + goodbye, "", 0);
        break;
    case answer::play_again:
        expect_exit(run_program("4\neven\nn" + bad.bytes + "\n7\nodd\nn\n"),
                    turn("4.0", true) + turn("7.0", true) + goodbye, "", 0);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(HostileInput, BadBytes,
                         testing::Combine(testing::Values(answer::number, answer::guess, answer::play_again),
                                          testing::ValuesIn(bad_sequences)),
                         [](const auto& info) {
                             return answer_names[static_cast<int>(std::get<0>(info.param))] + std::string("_") +
                                    std::get<1>(info.param).name;
                         });

constexpr std::size_t hundred_mb = 100'000'000;

// Text repeated `times` times; the answers are built only when their test
// runs.
struct run_of_text {
    std::string text;
    std::size_t times = 1;
};

struct huge_answer {
    const char* name;
    std::vector<run_of_text> input;
    std::string output;  // all of standard output
};

const huge_answer huge_answers[] = {
    {"HundredMegabytesOfDigitsReadAsInfinity", {{"1", hundred_mb}, {"\nodd\nn\n"}}, turn("inf", true) + goodbye},
    {"HundredMegabytesOfSpacesAroundANumber",
     {{" ", hundred_mb / 2}, {"6"}, {"\t", hundred_mb / 2}, {"\neven\nn\n"}},
     turn("6.0", true) + goodbye},
    {"HundredMegabyteGuessAndPlayAgainAnswers",
     {{"4\n"}, {"e", hundred_mb / 2}, {"\n"}, {"n", hundred_mb / 2}, {"\n7\nodd\nn\n"}},
     turn("4.0", false) + turn("7.0", true) + goodbye},
};

class HugeAnswer : public testing::TestWithParam<huge_answer> {};

TEST_P(HugeAnswer, IsReadWhole)
{
    run_options options;
    for (const run_of_text& run : GetParam().input)
        for (std::size_t i = 0; i < run.times; ++i) options.input += run.text;
    options.time_limit = std::chrono::seconds{30};
    expect_exit(run_program(options), GetParam().output, "", 0);
}

INSTANTIATE_TEST_SUITE_P(HostileInput, HugeAnswer, testing::ValuesIn(huge_answers),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard output /dev/full, where every write fails (ENOSPC), and input
// that never ends: only the failing writes can stop the game, with the one
// report line. (Closed standard input and output: the ReportLine tests.)
TEST(HostileInput, FullDiskWithEndlessInput)
{
    run_options options;
    options.input = "1\nodd\ny\n";
    options.repeat_input = true;
    options.streams.out = stream::dev_full;
    QUIZ_SKIP_IF_UNMET(unmet(options.streams));
    expect_exit(run_program(options), "", report_line(failure_kind::output_error, std::strerror(ENOSPC)), 1);
}

// Standard output a pipe of one page in non-blocking mode that the reader
// empties slowly: the program's writes of a whole buffer come back short,
// and then fail with EAGAIN until the reader has taken some. Every byte
// still comes out once, in order.
TEST(HostileInput, OutputThroughASmallNonBlockingPipe)
{
    constexpr int turns = 1000;  // over 100 KiB of output, more than one buffer
    std::string output;
    run_options options;
    for (int i = 1; i < turns; ++i) {
        options.input += "4\neven\ny\n";
        output += turn("4.0", true);
    }
    options.input += "7\neven\nn\n";
    output += turn("7.0", false) + goodbye;
    options.streams.out = stream::small_pipe;
    options.time_limit = std::chrono::seconds{30};
    expect_exit(run_program(options), output, "", 0);
}

// The program leaves SIGPIPE at its default action, so its first write
// after the reader has gone ends it by that signal, before it could say
// anything on standard error.
TEST(HostileInput, ReaderLeavesAfterTenBytesOfEndlessGame)
{
    QUIZ_SKIP_IF_UNMET(unmet_sigpipe());
    run_options options;
    options.input = "1\nodd\ny\n";
    options.repeat_input = true;
    options.stdout_limit = 10;
    const run_result result = run_program(options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.out, header.substr(0, 10));
    EXPECT_EQ(end_signal(result.status), SIGPIPE) << describe(result.status);
    EXPECT_EQ(result.err, "");
}

}  // namespace
