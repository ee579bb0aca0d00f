// The quiz live, as a player at a terminal or a script answering prompt by
// prompt: every prompt must be out before the program waits for its answer,
// a line end must be acted on at once, Ctrl-C must end the program, and a
// report at the end must start a line of its own on the player's screen.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "failure.h"
#include "run_program.h"

namespace {

using namespace quiz_test;
using channel = live_program::channel;

struct step {
    std::string answer;
    std::string reply;  // what the program writes after the answer
};

// Two turns; the program shows `opening` before the first answer.
const std::string opening = header + ask_number;
const std::vector<step> script = {
    {"4", ask_guess("4.0")},
    {"even", right_verdict + ask_again},
    {"y", header + ask_number},
    {"7", ask_guess("7.0")},
    {"odd", right_verdict + ask_again},
    {"n", goodbye},
};

struct typing {
    const char* name;
    std::string line_end;
    bool lf_with_next_answer;  // CR ends the answer; its LF comes only with the next one
    bool key_by_key;           // one write per byte
};

const typing typings[] = {
    {"Lf", "\n", false, false},
    {"CrLf", "\r\n", false, false},
    {"LoneCr", "\r", false, false},
    {"CrThenLfWithNextAnswer", "\r", true, false},
    {"KeyByKey", "\n", false, true},
    {"KeyByKeyCrLf", "\r\n", false, true},
};

std::string channel_name(channel kind) { return kind == channel::pipe ? "Pipe" : "Terminal"; }

// Sends the answer of script[index] the way `how` types it.
void answer(live_program& program, std::size_t index, const typing& how)
{
    std::string bytes = (how.lf_with_next_answer && index > 0 ? "\n" : "") + script[index].answer + how.line_end;
    if (!how.key_by_key) return program.send(bytes);
    for (char c : bytes) program.send(std::string(1, c));
}

// Answers the first `count` prompts of the script, each only once its
// prompt has fully appeared, and returns everything shown so far.
std::string play(live_program& program, std::size_t count, const typing& how)
{
    std::string shown = opening;
    EXPECT_EQ(program.output_until(shown.size()), shown) << "the first prompt did not appear";
    for (std::size_t i = 0; i < count && !testing::Test::HasFailure(); ++i) {
        answer(program, i, how);
        shown += script[i].reply;
        EXPECT_EQ(program.output_until(shown.size()), shown)
            << "after the answer " << testing::PrintToString(script[i].answer);
    }
    return shown;
}

class Prompts : public testing::TestWithParam<std::tuple<channel, typing>> {};

TEST_P(Prompts, AppearBeforeEachAnswerIsSent)
{
    const auto& [kind, how] = GetParam();
    live_program program(kind);
    const std::string shown = play(program, script.size(), how);
    const int status = program.wait();
    EXPECT_EQ(describe(status), "exited with status 0");
    EXPECT_FALSE(program.timed_out());
    EXPECT_EQ(program.output(), shown);
    EXPECT_EQ(program.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Interaction, Prompts,
                         testing::Combine(testing::Values(channel::pipe, channel::terminal), testing::ValuesIn(typings)),
                         [](const auto& info) {
                             return channel_name(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

const char* const prompt_names[] = {"AtNumber", "AtGuess", "AtPlayAgain"};

class CtrlC : public testing::TestWithParam<std::tuple<channel, int>> {};

// The player gives up while the program waits for answer number `answered`.
TEST_P(CtrlC, EndsTheProgramAtOnce)
{
    const auto& [kind, answered] = GetParam();
    live_program program(kind);
    const std::string shown = play(program, static_cast<std::size_t>(answered), typings[0]);
    program.interrupt();
    const int status = program.wait();
    EXPECT_EQ(end_signal(status), SIGINT) << describe(status);
    EXPECT_FALSE(program.timed_out());
    EXPECT_EQ(program.output(), shown);
    EXPECT_EQ(program.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Interaction, CtrlC,
                         testing::Combine(testing::Values(channel::pipe, channel::terminal), testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             return channel_name(std::get<0>(info.param)) + "_" + prompt_names[std::get<1>(info.param)];
                         });

// What a terminal shows of text written to it: each LF as CR LF.
std::string on_screen(std::string_view text)
{
    std::string shown;
    for (char c : text) shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return shown;
}

const std::string at_terminal_end_of_input = on_screen(report_line(failure_kind::end_of_input));

struct end_at_terminal {
    const char* name;
    std::size_t answered;  // answers of the script typed first, each ended by Enter
    std::string keys;      // then typed at the next prompt
    std::string tail;      // all the terminal shows after that prompt
};

const end_at_terminal ends_at_terminal[] = {
    // Ctrl-D echoes nothing: the cursor is still on the prompt's line.
    {"CtrlDAtNumber", 0, "\x04", "\r\n" + at_terminal_end_of_input},
    // The question ends with a line end, so the cursor starts a line already.
    {"CtrlDAtGuess", 1, "\x04", at_terminal_end_of_input},
    {"CtrlDAtPlayAgain", 2, "\x04", "\r\n" + at_terminal_end_of_input},
    // The first Ctrl-D hands "ab" over without a line end; the second ends
    // the input.
    {"CtrlDTwiceAfterTyping", 0, "ab\x04\x04", "ab\r\n" + on_screen(report_line(failure_kind::unreadable_number, "\"ab\""))},
    // The number cut short still reads; the input then ends at the
    // question, whose own line end has left the cursor at a line start.
    {"CtrlDTwiceAfterANumber", 0, "4\x04\x04", "4" + on_screen(ask_guess("4.0")) + at_terminal_end_of_input},
    // Enter has moved the cursor to a new line: no blank line before the report.
    {"UnreadableNumberAndEnter", 0, "ab\n", "ab\r\n" + on_screen(report_line(failure_kind::unreadable_number, "\"ab\""))},
};

class ReportAtTerminal : public testing::TestWithParam<end_at_terminal> {};

// The report goes to the same terminal as the dialogue and must start a
// line of its own, never the end of a prompt's line, and never after a
// blank line.
TEST_P(ReportAtTerminal, StartsALineOfItsOwn)
{
    const end_at_terminal& c = GetParam();
    live_program program(channel::cooked_terminal, live_program::error_stream::terminal);
    std::string shown = opening;
    EXPECT_EQ(program.output_until(on_screen(shown).size()), on_screen(shown)) << "the first prompt did not appear";
    for (std::size_t i = 0; i < c.answered && !HasFailure(); ++i) {
        program.send(script[i].answer + "\n");
        shown += script[i].answer + "\n" + script[i].reply;
        EXPECT_EQ(program.output_until(on_screen(shown).size()), on_screen(shown))
            << "after the answer " << testing::PrintToString(script[i].answer);
    }
    program.send(c.keys);
    const int status = program.wait();
    EXPECT_EQ(describe(status), "exited with status 1");
    EXPECT_FALSE(program.timed_out());
    EXPECT_EQ(program.output(), on_screen(shown) + c.tail);
}

INSTANTIATE_TEST_SUITE_P(Interaction, ReportAtTerminal, testing::ValuesIn(ends_at_terminal),
                         [](const auto& info) { return std::string(info.param.name); });

// With standard error away from the terminal (in a log, say) the report is
// its one line there, and the terminal gets nothing after the prompt.
TEST(Interaction, ReportAwayFromTheTerminalIsItsLineAlone)
{
    live_program program(channel::cooked_terminal, live_program::error_stream::pipe);
    EXPECT_EQ(program.output_until(on_screen(opening).size()), on_screen(opening));
    program.send("\x04");
    const int status = program.wait();
    EXPECT_EQ(describe(status), "exited with status 1");
    EXPECT_FALSE(program.timed_out());
    EXPECT_EQ(program.output(), on_screen(opening));
    EXPECT_EQ(program.errors(), report_line(failure_kind::end_of_input));
}

}  // namespace
