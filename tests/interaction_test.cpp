// The quiz live, as a player at a terminal or a script answering prompt by
// prompt: every prompt must be out before the program waits for its answer,
// a line end must be acted on at once, Ctrl-C must end the program, nothing
// on the player's screen may run on from a prompt or an answer ended by
// Ctrl-D, a program stopped from the terminal and brought back to the
// foreground shows its prompt again, at a real bash and dash too (and
// after any other continue shows nothing, and it never stops another
// program), the report must come out
// whole, and a file of answers must be left for the next reader just
// after the last line used.
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "failure.h"
#include "quiz_loop.h"
#include "run_program.h"

namespace {

using namespace quiz_test;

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

std::string wiring_name(const wiring& streams) { return streams.terminal == terminal_mode::none ? "Pipe" : "Terminal"; }

// A player's terminal: standard error there too, among the dialogue.
const wiring player_terminal{stream::terminal, stream::terminal, stream::terminal, terminal_mode::cooked};

// Standard output and error on a cooked terminal, standard input a pipe:
// what the test sends is not echoed.
const wiring piped_input_at_terminal{stream::pipe, stream::terminal, stream::terminal, terminal_mode::cooked};

// Sends the answer of script[index] the way `how` types it.
void answer(live_program& program, std::size_t index, const typing& how)
{
    std::string bytes = (how.lf_with_next_answer && index > 0 ? "\n" : "") + script[index].answer + how.line_end;
    if (!how.key_by_key) return program.send(bytes);
    for (char c : bytes) program.send(std::string(1, c));
}

// What a terminal shows of text written to it: each LF as CR LF.
std::string on_screen(std::string_view text)
{
    std::string output;
    for (char c : text) output += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return output;
}

// Acts on the program before the answer of script[i] is sent, once all
// before it has appeared, and returns what the program then shows.
using step_hook = std::function<std::string(std::size_t i)>;

// Answers the first `count` prompts of the script, each only once all
// that comes before it has appeared, and returns all the program has written
// so far. On a cooked terminal (`cooked`) each answer is typed as a line,
// echoed, and what comes out is compared as the screen shows it.
std::string play(live_program& program, std::size_t count, const typing& how, bool cooked = false,
                 const step_hook& before_answer = {})
{
    const auto seen = [&](const std::string& text) { return cooked ? on_screen(text) : text; };
    std::string output = opening;
    EXPECT_EQ(program.output_until(seen(output).size()), seen(output)) << "the first prompt did not appear";
    for (std::size_t i = 0; i < count && !testing::Test::HasFailure(); ++i) {
        if (before_answer) {
            output += before_answer(i);
            EXPECT_EQ(program.output_until(seen(output).size()), seen(output)) << "before the answer " << i;
        }
        answer(program, i, how);
        if (cooked) output += script[i].answer + "\n";
        output += script[i].reply;
        EXPECT_EQ(program.output_until(seen(output).size()), seen(output))
            << "after the answer " << testing::PrintToString(script[i].answer);
    }
    return output;
}

class Prompts : public testing::TestWithParam<std::tuple<wiring, typing>> {};

TEST_P(Prompts, AppearBeforeEachAnswerIsSent)
{
    const auto& [streams, how] = GetParam();
    QUIZ_SKIP_IF_UNMET(unmet(streams));
    live_program program(streams);
    const std::string output = play(program, script.size(), how);
    const int status = program.wait();
    EXPECT_EQ(describe(status), "exited with status 0");
    EXPECT_FALSE(program.timed_out());
    EXPECT_EQ(program.output(), output);
    EXPECT_EQ(program.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Interaction, Prompts,
                         testing::Combine(testing::Values(pipes, raw_terminal), testing::ValuesIn(typings)),
                         [](const auto& info) {
                             return wiring_name(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

const char* const prompt_names[] = {"AtNumber", "AtGuess", "AtPlayAgain"};

class CtrlC : public testing::TestWithParam<std::tuple<wiring, int>> {};

// The player gives up while the program waits for answer number `answered`.
TEST_P(CtrlC, EndsTheProgramAtOnce)
{
    const auto& [streams, answered] = GetParam();
    QUIZ_SKIP_IF_UNMET(unmet_signals());
    live_program program(streams);
    const std::string output = play(program, static_cast<std::size_t>(answered), typings[0]);
    program.interrupt();
    const int status = program.wait();
    EXPECT_EQ(end_signal(status), SIGINT) << describe(status);
    EXPECT_FALSE(program.timed_out());
    EXPECT_EQ(program.output(), output);
    EXPECT_EQ(program.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Interaction, CtrlC,
                         testing::Combine(testing::Values(pipes, raw_terminal), testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             return wiring_name(std::get<0>(info.param)) + "_" + prompt_names[std::get<1>(info.param)];
                         });

const std::string won_game = turn("4.0", true) + goodbye;

// The prompt waiting for script[i].answer.
const std::vector<std::string> waiting = {ask_number, ask_guess("4.0"), ask_again,
                                          ask_number, ask_guess("7.0"), ask_again};

class StopAndContinue : public testing::TestWithParam<wiring> {};

// The program is stopped with SIGSTOP and continued while it waits at each
// prompt, as a tool that throttles programs does: that is no stop from the
// terminal, nothing on the screen changed, and nothing more is written;
// the game goes on as before.
TEST_P(StopAndContinue, BySigstopLeavesTheTerminalAsItWas)
{
    QUIZ_SKIP_IF_UNMET(unmet_signals());
    live_program program(GetParam());
    const std::string output = play(program, script.size(), typings[0], false, [&](std::size_t) {
        program.stop_and_continue();
        return "";
    });
    const int status = program.wait();
    EXPECT_EQ(describe(status), "exited with status 0");
    EXPECT_FALSE(program.timed_out());
    EXPECT_EQ(program.output(), output);
    EXPECT_EQ(program.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Interaction, StopAndContinue, testing::Values(pipes, raw_terminal),
                         [](const auto& info) { return wiring_name(info.param); });

using start = live_program::start;

// The program started as a shell's job and stopped and continued as its
// shell would. Under an emulator (qemu-user) the emulator, not the
// program, takes the stop and continue signals first and stops and
// continues itself with signals of its own, and now and then a continue
// does not reach the program as one after a stop; what is tested there is
// the emulator. The same code is tested on the build machine.
class JobControlAtTerminal : public testing::Test {
protected:
    void SetUp() override
    {
        QUIZ_SKIP_IF_UNMET(unmet(cooked_terminal));
        if (std::getenv("QUIZ_LAUNCHER") != nullptr)
            GTEST_SKIP() << "the program runs under a launcher (an emulator), which handles its stop and continue signals";
    }
};

// A SIGCONT that follows no stop (kill -CONT) changes nothing on the
// screen: the game goes on as if it had not come, at every prompt.
TEST_F(JobControlAtTerminal, AContinueAfterNoStopRedrawsNothing)
{
    live_program program(cooked_terminal);
    const std::string output = play(program, script.size(), typings[0], true, [&](std::size_t) {
        program.signal(SIGCONT);
        return "";
    });
    EXPECT_EQ(describe(program.wait()), "exited with status 0");
    EXPECT_EQ(program.output(), on_screen(output));
}

// Stopped with SIGSTOP and continued, as a tool that throttles programs
// does, while half an answer is typed: the screen still shows those keys,
// so nothing is drawn over them, and the answer reads whole.
TEST_F(JobControlAtTerminal, StopByAnotherProgramKeepsAHalfTypedAnswerOnScreen)
{
    live_program program(cooked_terminal);
    std::string output = on_screen(play(program, 1, typings[0], true));
    program.send("ev");
    output += "ev";
    EXPECT_EQ(program.output_until(output.size()), output);
    program.stop_and_continue();
    program.send("en\n");
    output += on_screen("en\n" + right_verdict + ask_again);
    EXPECT_EQ(program.output_until(output.size()), output);
    program.send("n\n");
    EXPECT_EQ(describe(program.wait()), "exited with status 0");
    EXPECT_EQ(program.output(), output + on_screen("n\n" + goodbye));
}

// Stopped from the terminal (Ctrl-Z, here its SIGTSTP) and continued in
// the foreground (fg) at each prompt: the waiting prompt is output again
// from the start of a line, and the game goes on.
TEST_F(JobControlAtTerminal, StopFromTheTerminalRedrawsTheWaitingPromptAfterFg)
{
    live_program program(cooked_terminal, start::job);
    const std::string output = play(program, script.size(), typings[0], true, [&](std::size_t i) {
        program.signal(SIGTSTP);
        program.continue_after_stop(true);
        return "\r" + waiting[i];
    });
    EXPECT_EQ(describe(program.wait()), "exited with status 0");
    EXPECT_EQ(program.output(), on_screen(output));
    EXPECT_FALSE(program.sibling_was_stopped());
}

// The stop and the continue come while the program is busy writing (the
// terminal's output held, as by Ctrl-S, after it has read the answer): the
// continue is not lost, and the next prompt is output again when the
// program waits for its answer.
TEST_F(JobControlAtTerminal, StopFromTheTerminalWhileWritingRedrawsTheNextPrompt)
{
    live_program program(wiring{stream::pipe, stream::terminal, stream::pipe, terminal_mode::cooked}, start::job);
    std::string output = on_screen(opening);
    EXPECT_EQ(program.output_until(output.size()), output);
    program.hold_output(true);
    program.send("4\n");
    program.await_input_read();
    program.signal(SIGTSTP);
    program.continue_after_stop(true);
    program.hold_output(false);
    output += on_screen(ask_guess("4.0") + "\r" + ask_guess("4.0"));
    EXPECT_EQ(program.output_until(output.size()), output);
    program.send("even\nn\n");
    EXPECT_EQ(describe(program.wait()), "exited with status 0");
    EXPECT_EQ(program.output(), output + on_screen(right_verdict + ask_again + goodbye));
}

// bg and fg as two command lines, as dash has them: continued in the
// background, the program leaves the keys of `fg` typed at the terminal
// to the shell, which reads them. It does not read them itself, where the
// terminal would stop it (SIGTTIN, to its whole group: the sibling too)
// at the moment bash, having read them, may take it for running and send
// no continue. After fg it redraws the waiting prompt once.
TEST_F(JobControlAtTerminal, BgAndFgOnTwoCommandLinesRedrawTheWaitingPromptOnlyAfterFg)
{
    live_program program(cooked_terminal, start::job);
    EXPECT_EQ(program.output_until(on_screen(opening).size()), on_screen(opening));
    program.signal(SIGTSTP);
    program.continue_after_stop(false, true);
    program.await_continue_taken();
    program.send("fg\n");
    std::string output = on_screen(opening + "fg\n");
    EXPECT_EQ(program.output_until(output.size()), output);
    // Time for a wrong program to read, and be stopped.
    ::poll(nullptr, 0, static_cast<int>(held_output.count()));
    program.discard_typed_input();
    program.continue_in_foreground();
    output += on_screen("\r" + ask_number);
    EXPECT_EQ(program.output_until(output.size()), output);
    program.send("4\n");
    output += on_screen("4\n" + ask_guess("4.0"));
    EXPECT_EQ(program.output_until(output.size()), output);
    program.send("even\n");
    output += on_screen("even\n" + right_verdict + ask_again);
    EXPECT_EQ(program.output_until(output.size()), output);
    program.send("n\n");
    EXPECT_EQ(describe(program.wait()), "exited with status 0");
    EXPECT_EQ(program.output(), output + on_screen("n\n" + goodbye));
    EXPECT_FALSE(program.sibling_was_stopped());
}

// Stopped from the terminal and continued in the background (bg) with
// its answers coming through a pipe: once it has taken the continue, the
// program goes on with them, redraws nothing, and signals no other
// process of its group.
TEST_F(JobControlAtTerminal, ContinuedInTheBackgroundGoesOnAndStopsNoOneElse)
{
    live_program program(wiring{stream::pipe, stream::terminal, stream::pipe, terminal_mode::cooked}, start::job);
    EXPECT_EQ(program.output_until(on_screen(opening).size()), on_screen(opening));
    program.signal(SIGTSTP);
    program.continue_after_stop(false);
    program.await_continue_taken();
    program.send("4\neven\nn\n");
    program.end_input();
    EXPECT_EQ(describe(program.wait()), "exited with status 0");
    EXPECT_FALSE(program.timed_out());
    EXPECT_EQ(program.output(), on_screen(won_game));
    EXPECT_FALSE(program.sibling_was_stopped());
}

// A shell with job control, the player's, and what it writes when its job
// stops (after the terminal's echo of Ctrl-Z), goes on in the background
// (bg) and comes to the foreground (fg). Its command line "$QUIZ" starts
// the program.
struct job_shell {
    const char* name;
    std::vector<std::string> words;
    std::string stopped;
    std::string in_background;
    std::string in_foreground;
};

void PrintTo(const job_shell& c, std::ostream* os) { *os << c.name; }

const job_shell job_shells[] = {
    {"Bash", {"bash", "--norc", "-i"}, "^Z\r\n[1]+  Stopped                 \"$QUIZ\"\r\n", "[1]+ \"$QUIZ\" &\r\n",
     "\"$QUIZ\"\r\n"},
    {"Dash", {"dash", "-i"}, "^Z[1] + Stopped                    \"${QUIZ}\"\r\n", "[1] \"${QUIZ}\"\r\n",
     "\"${QUIZ}\"\r\n"},
};

// Types `keys` at the shell's terminal and expects the screen to show
// `shown` next, and nothing else; once the screen is not as expected, it
// types nothing more.
void type(live_program& session, std::string& screen, std::string_view keys, std::string_view shown)
{
    if (testing::Test::HasFailure()) return;
    session.send(keys);
    screen += shown;
    EXPECT_EQ(session.output_until(screen.size()), screen) << "after " << testing::PrintToString(std::string(keys));
}

// What the player does to the program waiting at its first prompt with
// 12 typed there, and the number that answer reads as once 4 is typed.
struct job_action {
    const char* name;
    void (*act)(live_program& session, std::string& screen, const job_shell& shell);
    std::string number;  // the number read
};

void PrintTo(const job_action& c, std::ostream* os) { *os << c.name; }

const std::string redrawn = "\r" + ask_number;

const job_action job_actions[] = {
    // bash's fg sends no SIGCONT to a job that bg has continued already:
    // the program comes to the foreground with no signal at all.
    {"CtrlZThenBgAndFgOnOneCommandLine",
     [](live_program& session, std::string& screen, const job_shell& shell) {
         type(session, screen, "\x1a", shell.stopped + "$ ");
         type(session, screen, "bg; sleep 1; fg\n",
              "bg; sleep 1; fg\r\n" + shell.in_background + shell.in_foreground + redrawn);
     },
     "4.0"},
    // Continued in the background, the program may read the keys of `fg`
    // there, and the terminal then stops it, or the shell takes them
    // first: either way fg brings it back.
    {"CtrlZThenBgAndFgOnTwoCommandLines",
     [](live_program& session, std::string& screen, const job_shell& shell) {
         type(session, screen, "\x1a", shell.stopped + "$ ");
         type(session, screen, "bg\n", "bg\r\n" + shell.in_background + "$ ");
         type(session, screen, "fg\n", "fg\r\n" + shell.in_foreground + redrawn);
     },
     "4.0"},
    {"CtrlZThenFg",
     [](live_program& session, std::string& screen, const job_shell& shell) {
         type(session, screen, "\x1a", shell.stopped + "$ ");
         type(session, screen, "fg\n", "fg\r\n" + shell.in_foreground + redrawn);
     },
     "4.0"},
    // kill -CONT from elsewhere, with no stop before it: the screen and
    // the half-typed answer stay as they were.
    {"KillCont",
     [](live_program& session, std::string&, const job_shell&) {
         session.signal(SIGCONT);
         session.await_continue_taken();
     },
     "124.0"},
};

class JobOfAShell : public testing::TestWithParam<std::tuple<job_shell, job_action>> {
protected:
    void SetUp() override
    {
        QUIZ_SKIP_IF_UNMET(unmet(cooked_terminal));
        if (std::getenv("QUIZ_LAUNCHER") != nullptr)
            GTEST_SKIP() << "the shell runs the program without its launcher (an emulator)";
        QUIZ_SKIP_IF_UNMET(unmet_shell(std::get<0>(GetParam()).words[0]));
    }
};

// The program at a real shell: the screen, byte for byte, after each way
// a player stops it and brings it back, or continues it while it runs.
// The terminal discards the keys typed before Ctrl-Z; the prompt drawn
// again after fg is all that the program writes, and the game goes on.
TEST_P(JobOfAShell, ShowsTheWaitingPromptAgainOnlyAfterAStop)
{
    const auto& [shell, action] = GetParam();
    live_program session(shell.words);
    std::string screen = "$ ";
    EXPECT_EQ(session.output_until(screen.size()), screen);
    type(session, screen, "\"$QUIZ\"\n", "\"$QUIZ\"\r\n" + on_screen(opening));
    session.take_foreground_job();
    type(session, screen, "12", "12");
    action.act(session, screen, shell);
    type(session, screen, "4\n", "4\r\n" + on_screen(ask_guess(action.number)));
    type(session, screen, "even\n", "even\r\n" + on_screen(right_verdict + ask_again));
    type(session, screen, "n\n", "n\r\n" + on_screen(goodbye) + "$ ");
    type(session, screen, "echo $?\n", "echo $?\r\n0\r\n$ ");
}

INSTANTIATE_TEST_SUITE_P(Interaction, JobOfAShell,
                         testing::Combine(testing::ValuesIn(job_shells), testing::ValuesIn(job_actions)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

const std::string at_terminal_end_of_input = on_screen(report_line(failure_kind::end_of_input));

struct keys_at_terminal {
    const char* name;
    std::size_t answered;  // answers of the script typed first, each ended by Enter
    std::string keys;      // then typed at the next prompt
    std::string tail;      // all the terminal shows after that prompt
    int code = 1;          // the exit status
};

void PrintTo(const keys_at_terminal& c, std::ostream* os) { *os << c.name; }

// How the input ends, at each prompt, and the report on the terminal.
const keys_at_terminal reports_at_terminal[] = {
    // Ctrl-D echoes nothing: the cursor is still on the prompt's line.
    {"CtrlDAtNumber", 0, "\x04", "\r\n" + at_terminal_end_of_input},
    // The question ends with a line end, so the cursor starts a line already.
    {"CtrlDAtGuess", 1, "\x04", at_terminal_end_of_input},
    {"CtrlDAtPlayAgain", 2, "\x04", "\r\n" + at_terminal_end_of_input},
    // The first Ctrl-D hands "ab" over without a line end; the second ends
    // the input, and with it the answer, whose line the program ends.
    {"CtrlDTwiceAfterTyping", 0, "ab\x04\x04", "ab\r\n" + on_screen(report_line(failure_kind::unreadable_number, "\"ab\""))},
    // Enter has moved the cursor to a new line: no blank line before the report.
    {"UnreadableNumberAndEnter", 0, "ab\n", "ab\r\n" + on_screen(report_line(failure_kind::unreadable_number, "\"ab\""))},
};

// Answers ended by Ctrl-D twice instead of Enter, at each prompt: the
// program ends the answer's line, so that what follows does not run on
// from it ("44.0 is even or odd?" after an answer of 4).
const keys_at_terminal answers_ended_by_ctrl_d[] = {
    {"Number", 0, "4\x04\x04", "4\r\n" + on_screen(ask_guess("4.0")) + at_terminal_end_of_input},
    {"Guess", 1, "even\x04\x04", "even\r\n" + on_screen(right_verdict + ask_again) + "\r\n" + at_terminal_end_of_input},
    {"PlayAgainYes", 2, "y\x04\x04", "y\r\n" + on_screen(header + ask_number) + "\r\n" + at_terminal_end_of_input},
    {"PlayAgainNo", 2, "n\x04\x04", "n\r\n" + on_screen(goodbye), 0},
    // One Ctrl-D hands "4" over but does not end the answer: the 2 typed
    // next belongs to it, on the same line.
    {"OnceThenMoreKeys", 0, "4\x04" "2\n\x04", "42\r\n" + on_screen(ask_guess("42.0")) + at_terminal_end_of_input},
};

class AtTerminal : public testing::TestWithParam<keys_at_terminal> {};

// Standard error goes to the same terminal as the dialogue. What follows
// a prompt without a line end, or an answer without Enter, starts a line
// of its own, and never after a blank line.
TEST_P(AtTerminal, NothingRunsOnFromAPromptOrAnAnswer)
{
    QUIZ_SKIP_IF_UNMET(unmet(player_terminal));
    const keys_at_terminal& c = GetParam();
    live_program program(player_terminal);
    const std::string output = play(program, c.answered, typings[0], true);
    program.send(c.keys);
    const int status = program.wait();
    EXPECT_EQ(describe(status), "exited with status " + std::to_string(c.code));
    EXPECT_FALSE(program.timed_out());
    EXPECT_EQ(program.output(), on_screen(output) + c.tail);
}

INSTANTIATE_TEST_SUITE_P(Report, AtTerminal, testing::ValuesIn(reports_at_terminal),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(AnswerEndedByCtrlD, AtTerminal, testing::ValuesIn(answers_ended_by_ctrl_d),
                         [](const auto& info) { return std::string(info.param.name); });

struct failing_input {
    const char* name;
    stream input;
    int error;  // what reading it fails with
};

const failing_input failing_inputs[] = {
    {"Directory", stream::directory, EISDIR},
    {"Closed", stream::closed, EBADF},
};

void PrintTo(const failing_input& c, std::ostream* os) { *os << c.name; }

class ReadFailureAtTerminal : public testing::TestWithParam<failing_input> {};

// Reading fails at the first prompt, on the terminal's dialogue: the
// report says why, on a line of its own, as at the end of input.
TEST_P(ReadFailureAtTerminal, ReportStartsALineOfItsOwn)
{
    const failing_input& c = GetParam();
    wiring streams = player_terminal;
    streams.in = c.input;
    QUIZ_SKIP_IF_UNMET(unmet(streams));
    live_program program(streams);
    const int status = program.wait();
    EXPECT_EQ(describe(status), "exited with status 1");
    EXPECT_FALSE(program.timed_out());
    const std::string reason = std::generic_category().message(c.error);
    EXPECT_EQ(program.output(), on_screen(opening) + "\r\n" + on_screen(report_line(failure_kind::input_error, reason)));
}

INSTANTIATE_TEST_SUITE_P(Interaction, ReadFailureAtTerminal, testing::ValuesIn(failing_inputs),
                         [](const auto& info) { return std::string(info.param.name); });

// `printf 5 | even-odd-quiz` at a terminal: the piped answer is not
// echoed, so no line end of it is missing on the screen, and none is added.
TEST(Interaction, PipedAnswerAtATerminalGetsNoLineEnd)
{
    QUIZ_SKIP_IF_UNMET(unmet(piped_input_at_terminal));
    live_program program(piped_input_at_terminal);
    program.send("5");
    program.end_input();
    EXPECT_EQ(describe(program.wait()), "exited with status 1");
    EXPECT_FALSE(program.timed_out());
    EXPECT_EQ(program.output(), on_screen(opening + ask_guess("5.0")) + at_terminal_end_of_input);
}

// Continued in the background with SIGTTIN ignored, the program reads the
// line the player ends with Enter, and reading fails (EIO): the report
// starts at once on the line after the echoed Enter, without a blank line.
TEST(Interaction, ReadFailureAfterEnterAtATerminalGetsNoBlankLine)
{
    QUIZ_SKIP_IF_UNMET(unmet(player_terminal));
    QUIZ_SKIP_IF_UNMET(unmet_background_read());
    live_program program(player_terminal, start::job_ignoring_sigttin);
    EXPECT_EQ(program.output_until(on_screen(opening).size()), on_screen(opening));
    program.signal(SIGTSTP);
    program.continue_after_stop(false);
    program.await_continue_taken();
    program.send("4\n");
    EXPECT_EQ(describe(program.wait()), "exited with status 1");
    EXPECT_FALSE(program.timed_out());
    const std::string reason = std::generic_category().message(EIO);
    EXPECT_EQ(program.output(), on_screen(opening) + "4\r\n" + on_screen(report_line(failure_kind::input_error, reason)));
}

// With standard error away from the terminal (in a log, say) the report is
// its one line there, and the terminal gets nothing after the prompt.
TEST(Interaction, ReportAwayFromTheTerminalIsItsLineAlone)
{
    QUIZ_SKIP_IF_UNMET(unmet(cooked_terminal));
    live_program program(cooked_terminal);
    EXPECT_EQ(program.output_until(on_screen(opening).size()), on_screen(opening));
    program.send("\x04");
    const int status = program.wait();
    EXPECT_EQ(describe(status), "exited with status 1");
    EXPECT_FALSE(program.timed_out());
    EXPECT_EQ(program.output(), on_screen(opening));
    EXPECT_EQ(program.errors(), report_line(failure_kind::end_of_input));
}

// Standard error is a pipe left in non-blocking mode and full when the
// program fails, as a terminal stopped with Ctrl-S can be: the report
// waits until the reader makes room, and then comes out whole.
TEST(Interaction, ReportWaitsForRoomOnStandardError)
{
    run_options options;
    options.input = "abc\n";
    options.streams.err = stream::full_pipe;
    expect_exit(run_program(options), opening, report_line(failure_kind::unreadable_number, "\"abc\""), 1);
}

struct input_file_case {
    const char* name;
    std::string used;  // the lines the game uses
    std::string rest;  // what is left for the next reader
    std::string out;
    std::string err;
    int code;
};

void PrintTo(const input_file_case& c, std::ostream* os) { *os << c.name; }

const std::string long_spaces(200'000, ' ');
// The program's first read of a file.
constexpr std::size_t first_read = io_chunk;
const std::string cr_at_first_read_end = "4\neven\nn\r";
const std::string filler_to_first_read_end(first_read - cr_at_first_read_end.size(), ' ');

const input_file_case input_files[] = {
    {"LfLines", "4\neven\nn\n", "rest\n", won_game, "", 0},
    {"CrLfLines", "4\r\neven\r\nn\r\n", "rest\r\n", won_game, "", 0},
    {"LoneCrLines", "4\reven\rn\r", "rest\r", won_game, "", 0},
    {"UnreadableNumber", "abc\n", "4\neven\nn\n", opening, report_line(failure_kind::unreadable_number, "\"abc\""), 1},
    {"EndOfInput", "4\neven\n", "", turn("4.0", true), report_line(failure_kind::end_of_input), 1},
    // Lines longer than a read, and more left than one read holds.
    {"LongLines", long_spaces + "4\neven\n" + long_spaces + "y\n4\neven\nn\n", long_spaces + "\n",
     turn("4.0", true) + won_game, "", 0},
    // The last answer's CR is the last byte of the first read: the byte
    // after it is looked at too, and taken when it is the CR's LF.
    {"LfAfterTheLastReadIsTaken", filler_to_first_read_end + cr_at_first_read_end + "\n", "rest\n", won_game, "", 0},
    {"NoLfAfterTheLastReadStays", filler_to_first_read_end + cr_at_first_read_end, "4\r\neven\r\nn\r\n", won_game, "", 0},
    {"CrIsTheFileLastByte", filler_to_first_read_end + cr_at_first_read_end, "", won_game, "", 0},
};

class InputFile : public testing::TestWithParam<input_file_case> {};

// Standard input is a file that the test shares, as in
// `{ even-odd-quiz; cat; } < answers.txt`: after the game, however it
// ends, the file's offset is just after the last line used.
TEST_P(InputFile, IsLeftJustAfterTheLastLineUsed)
{
    QUIZ_SKIP_IF_UNMET(unmet(wiring{stream::file}));
    const input_file_case& c = GetParam();
    std::FILE* const file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const int fd = fileno(file);
    const std::string content = c.used + c.rest;
    ASSERT_EQ(::pwrite(fd, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
    run_options options;
    options.streams.in = stream::file;
    options.streams.input_file = fd;
    expect_exit(run_program(options), c.out, c.err, c.code);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(c.used.size()));
    std::fclose(file);
}

INSTANTIATE_TEST_SUITE_P(Interaction, InputFile, testing::ValuesIn(input_files),
                         [](const auto& info) { return std::string(info.param.name); });

// `{ even-odd-quiz; even-odd-quiz; } < answers.txt` with CR LF lines, where
// the first game's last CR is the last byte of its first read: the second
// game starts at its own first line, not at the first game's last LF.
TEST(Interaction, TwoGamesFromOneFileWithCrLfSplitByARead)
{
    QUIZ_SKIP_IF_UNMET(unmet(wiring{stream::file}));
    std::FILE* const file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const int fd = fileno(file);
    const std::string first = std::string(first_read - std::string_view("4\r\neven\r\nn\r").size(), ' ') + "4\r\neven\r\nn\r\n";
    const std::string content = first + "7\r\nodd\r\nn\r\n";
    ASSERT_EQ(::pwrite(fd, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
    run_options options;
    options.streams.in = stream::file;
    options.streams.input_file = fd;
    expect_exit(run_program(options), won_game, "", 0);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(first.size()));
    expect_exit(run_program(options), turn("7.0", true) + goodbye, "", 0);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(content.size()));
    std::fclose(file);
}

}  // namespace
