// Runs the quiz as a separate process, the way a player or a script does:
// through pipes with all of standard input given at once, or live through
// a pipe or a pseudo-terminal, answer by answer. The program is the one
// this harness was built with, or the one named by the environment
// variable QUIZ_PROGRAM; it runs directly, or under the launcher named by
// QUIZ_LAUNCHER (an emulator and its arguments, separated by spaces), so
// that the same tests check the program built for another machine.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_texts.h"

namespace quiz_test {

// Whether the program under test is a Windows program (the environment's
// QUIZ_TARGET_SYSTEM, which a cross build sets to its CMAKE_SYSTEM_NAME):
// where its system words a failure's reason, the words are Windows' own.
bool target_is_windows();

constexpr std::chrono::milliseconds default_time_limit{10'000};

// Where a standard stream of the program goes.
enum class stream {
    pipe,      // a pipe to or from the test
    terminal,  // the pseudo-terminal of wiring::terminal
    closed,    // the descriptor is not open at all
    dev_full,  // /dev/full: every write fails with ENOSPC
    // A pipe in non-blocking mode, full when the program starts; the test
    // begins to empty it only after held_output. For standard error.
    full_pipe,
    // The open file wiring::input_file, whose offset the program shares
    // with the test. For standard input.
    file,
    // A pipe of one page (where the system can size a pipe) in non-blocking
    // mode, which the test empties a page at a time with a pause between:
    // a write of more than it has room for comes back short, and a write to
    // it full fails with EAGAIN. For standard output.
    small_pipe,
    directory,  // a directory, which reading fails on (EISDIR). For standard input.
};

constexpr std::chrono::milliseconds held_output{300};

// The pseudo-terminal the program meets, if any.
enum class terminal_mode {
    none,
    // Bytes pass unchanged both ways (no echo, no line editing, no CR LF
    // for LF), but Ctrl-C still interrupts: not what a player has.
    raw,
    // As a shell leaves it: a typed line is echoed and reaches the program
    // at Enter, Ctrl-D ends the input, and an LF written shows as CR LF.
    cooked,
};

// Where the program's three standard streams go. Standard output is the
// terminal whenever there is one; standard input and error may go
// elsewhere (a pipe of standard input then carries what the test sends,
// unechoed).
struct wiring {
    stream in = stream::pipe;
    stream out = stream::pipe;
    stream err = stream::pipe;
    terminal_mode terminal = terminal_mode::none;
    int input_file = -1;  // for in = stream::file
};

// The usual wirings: pipes, and a raw or cooked terminal for standard
// input and output with standard error on a pipe of its own.
inline const wiring pipes{};
inline const wiring raw_terminal{stream::terminal, stream::terminal, stream::pipe, terminal_mode::raw};
inline const wiring cooked_terminal{stream::terminal, stream::terminal, stream::pipe, terminal_mode::cooked};

// What some tests ask of the program beyond pipes and files, and a Windows
// program or the WebAssembly program under Node.js cannot meet. A Windows
// program meets a console, never a pseudo-terminal; it has no /dev/full;
// and POSIX signals (SIGINT, SIGPIPE, SIGSTOP, SIGCONT) are no signals to
// it. Node.js, which runs the WebAssembly program, opens /dev/null in
// place of a closed standard descriptor as it starts; hands the program
// bytes, with no file whose offset it could leave after the last line
// used; ignores SIGPIPE, so a write to a pipe that no one reads fails with
// EPIPE and is reported; and reads the terminal itself, so a read in a
// background job does not fail as the program's own would. Each function
// gives the reason the program under test cannot meet the test, or "" when
// it can; QUIZ_SKIP_IF_UNMET skips the test with that reason. The harness
// refuses to start a program in a way it cannot meet, so that a test that
// forgot to skip fails.
//
// `streams`: a pseudo-terminal, /dev/full, a closed descriptor or a shared
// input file.
std::string unmet(const wiring& streams);
// Signals sent to the program, or one it is to end by.
std::string unmet_signals();
// Ending by SIGPIPE when the reader of standard output has gone.
std::string unmet_sigpipe();
// A read at the terminal failing (EIO) in a background job that ignores
// SIGTTIN.
std::string unmet_background_read();
// The shell `name` (bash, dash), looked for on PATH.
std::string unmet_shell(const std::string& name);

#define QUIZ_SKIP_IF_UNMET(reason) \
    if (const std::string quiz_unmet = (reason); !quiz_unmet.empty()) GTEST_SKIP() << quiz_unmet

struct run_options {
    std::string input;           // bytes for standard input
    bool repeat_input = false;   // send `input` again and again until the program stops reading
    wiring streams;              // on pipes, files and /dev/full: no terminal
    // The test stops reading standard output (it closes the pipe) after
    // this many bytes.
    std::size_t stdout_limit = std::numeric_limits<std::size_t>::max();
    std::chrono::milliseconds time_limit = default_time_limit;
};

// What the test got from one run of the program: what it wrote and how it
// ended.
struct run_result {
    std::string out;         // standard output; on a terminal, all the terminal showed
    std::string err;         // standard error, when it has a pipe of its own
    int status = 0;          // the wait status, once the program has ended
    bool timed_out = false;  // the test killed it when time ran out
};

// Runs the program to its end. Input is sent while output is collected, so
// input and output of any size never block each other.
run_result run_program(const run_options& options);

// Runs the program with `input` on a pipe and collects everything.
run_result run_program(std::string input);

// The signal that ended the program, or 0.
int end_signal(int status);
// The wait status in words, for failure messages.
std::string describe(int status);

// Checks how a run ended: all of standard output, all of standard error,
// the exit status, and that the program ended by itself.
void expect_exit(const run_result& result, std::string_view out, std::string_view err, int code);

// Why `text` is not a single line of printable UTF-8 ending in LF (a raw
// control byte, a C1 control or line separator, an invalid sequence), or
// "" when it is one.
std::string line_fault(std::string_view text);

// A started program: its process id and the test's ends of its streams
// (-1 where there is none, or once closed).
struct child_process {
    pid_t pid = -1;
    int to = -1;    // its standard input: a pipe's write end or a terminal's master
    int from = -1;  // its standard output: a pipe's read end or the terminal's master
    int err = -1;   // its standard error, on a pipe of its own
    // A second read end of its standard input's pipe, which the test keeps
    // to see how much the program has not read yet.
    int unread = -1;
    // Started as a job (live_program::start::job): the program and the
    // sibling in its process group, and the stand-in for the shell that
    // leads their session (pid, its child) and its two pipes.
    pid_t program = -1;
    pid_t sibling = -1;
    int shell_report = -1;   // the shell says "stopped" and, at the end, whether the sibling stopped
    int shell_command = -1;  // the test says how to continue a stopped program
    // Bytes the test put in a full_pipe standard error before the start,
    // which come first on `err`.
    std::size_t err_filler = 0;
};

// A running quiz that a test talks to one answer at a time.
class live_program {
public:
    // How a program on a terminal is started. As the leader of a session of
    // its own, the terminal's stop signals do nothing to it: its process
    // group has no parent in the session to continue it. As a job, it is
    // started the way a shell with job control starts one: in a process
    // group of its own, in the terminal's foreground, in a session that a
    // stand-in for the shell leads, beside a sibling process in its group
    // that only waits. With SIGTTIN ignored, reading the terminal in the
    // background fails (EIO) instead of stopping it.
    enum class start { session_leader, job, job_ignoring_sigttin };

    // Standard error on a pipe is errors(); on the terminal, the player
    // sees it among the dialogue, in output().
    explicit live_program(const wiring& streams, start how = start::session_leader);

    // A shell with job control instead (its words: bash --norc -i), the
    // leader of a session on a cooked terminal that is all three of its
    // standard streams, into which the test types command lines; the
    // command line "$QUIZ" starts the program there as the shell's job.
    // The shell's environment is PATH, the test's, and QUIZ, the program's
    // path, beside TERM=dumb, PS1="$ ", INPUTRC=/dev/null and an empty
    // HISTFILE, so that the screen holds the shell's own lines and nothing
    // else. output() is all the terminal shows; send() types at it; wait()
    // waits for the shell.
    explicit live_program(const std::vector<std::string>& shell);

    // For a shell's session: takes the process group in the terminal's
    // foreground, the job the shell started last, as the program, which
    // signal() and await_continue_taken() then act on. Call it while the
    // program runs in the foreground, waiting for an answer.
    void take_foreground_job();

    ~live_program();
    live_program(const live_program&) = delete;
    live_program& operator=(const live_program&) = delete;

    // Writes bytes to the program's standard input.
    void send(std::string_view bytes);

    // Waits until at least `size` bytes of standard output have come (or
    // the output ended, or time ran out) and returns all output so far.
    const std::string& output_until(std::size_t size,
                                    std::chrono::milliseconds time_limit = default_time_limit);

    // Stops the program (SIGSTOP), waits until it has stopped, and
    // continues it (SIGCONT), as a tool that throttles programs does. For
    // a stop from the terminal (SIGTSTP), start the program as a job.
    void stop_and_continue();

    // Ends standard input (closes the test's end of it).
    void end_input();

    // Waits until the program has read all that was sent on its standard
    // input, a pipe (stream::pipe beside a terminal).
    void await_input_read();

    // Stops (true) or restarts the terminal's output, as Ctrl-S and Ctrl-Q
    // do: meanwhile the program's writes wait.
    void hold_output(bool held);

    // Ctrl-C: the interrupt character on the terminal; SIGINT on a pipe.
    void interrupt();

    // Sends `signal` to the program alone.
    void signal(int signal);

    // For a job: waits until the shell's stand-in sees the program stopped.
    void await_stop();

    // For a job: await_stop(), then continues it as fg does (the
    // terminal's foreground first) or as bg does (in the background). With
    // `fg_follows`, after bg the shell takes continue_in_foreground() next,
    // whether or not the program stopped again, as dash's fg of a running
    // job does.
    void continue_after_stop(bool in_foreground, bool fg_follows = false);

    // For a job, after await_stop() or continue_after_stop(false, true):
    // continues it as fg does, with a SIGCONT.
    void continue_in_foreground();

    // Discards what was typed on the terminal and not read yet, as a shell
    // does that reads it itself.
    void discard_typed_input();

    // Waits until the program has taken the continue it was given: it is
    // waiting again, with no SIGCONT pending. Read from /proc; where the
    // system has none, it pauses for held_output instead, and a test may
    // then look too early and miss a fault, never fail the right program.
    void await_continue_taken();

    // For a job, once wait() has returned: whether the sibling in the
    // program's process group was stopped at any time.
    bool sibling_was_stopped();

    // Waits for the end of the program, collecting the rest of its output,
    // and returns its wait status. When time runs out the program is killed
    // and timed_out() is true.
    int wait(std::chrono::milliseconds time_limit = default_time_limit);

    const std::string& output() const { return got_.out; }
    const std::string& errors() const { return got_.err; }
    bool timed_out() const { return got_.timed_out; }

private:
    wiring streams_;
    child_process child_;
    run_result got_;
};

}  // namespace quiz_test
