// Spawning the quiz for the end-to-end tests: pipes, /dev/full, closed
// descriptors and a pseudo-terminal, always with a time limit. One
// function starts the program for every test, and one waits on its
// streams.
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#if __has_include(<pty.h>)
#include <pty.h>   // glibc: openpty
#include <utmp.h>  // glibc: login_tty
#else
#include <util.h>  // macOS and the BSDs: both
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace quiz_test {

namespace {

using clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Makes sure descriptors 0, 1 and 2 of the test itself are open, so that
// no pipe made here lands on them (the test may run with standard input
// closed), and that writing to a program that has ended gives EPIPE
// instead of killing the test.
void prepare_test_process()
{
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) < 0) fail("open /dev/null");
    std::signal(SIGPIPE, SIG_IGN);
}

// Descriptors of the test are closed in the program by exec.
void close_on_exec(int fd) { ::fcntl(fd, F_SETFD, FD_CLOEXEC); }

void make_pipe(int (&fds)[2])
{
    if (::pipe(fds) < 0) fail("pipe");
    close_on_exec(fds[0]);
    close_on_exec(fds[1]);
}

void close_fd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The words of the command that runs the program: the launcher's, if any,
// then the program's path.
std::vector<std::string> command_words()
{
    std::vector<std::string> words;
    if (const char* launcher = std::getenv("QUIZ_LAUNCHER")) {
        std::istringstream split(launcher);
        for (std::string word; split >> word;) words.push_back(word);
    }
    const char* program = std::getenv("QUIZ_PROGRAM");
    words.emplace_back(program != nullptr && *program != '\0' ? program : QUIZ_PROGRAM);
    return words;
}

// In the child, before exec: only async-signal-safe calls. The program
// starts with every signal at its default action and none blocked, as it
// would from a shell, whatever the test runner set for itself.
void reset_signals()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &action, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Throws std::invalid_argument for what cannot be wired.
void check_wiring(const wiring& streams, live_program::start how)
{
    const bool on_terminal = streams.terminal != terminal_mode::none;
    const auto is_terminal = [](stream s) { return s == stream::terminal; };
    if (on_terminal != is_terminal(streams.out))
        throw std::invalid_argument("standard output is the terminal exactly when there is one");
    if (!on_terminal && (is_terminal(streams.in) || is_terminal(streams.err)))
        throw std::invalid_argument("a stream goes to the terminal only when there is one");
    if (streams.in == stream::dev_full || streams.in == stream::full_pipe) throw std::invalid_argument("that is for output");
    if (streams.out == stream::file || streams.out == stream::directory || streams.err == stream::file ||
        streams.err == stream::directory)
        throw std::invalid_argument("that is for input");
    if (on_terminal && (streams.err == stream::closed || streams.err == stream::dev_full))
        throw std::invalid_argument("on a terminal, standard error goes to the terminal or a pipe");
    if (how != live_program::start::session_leader && !on_terminal) throw std::invalid_argument("a job is started on a terminal");
    if (streams.in == stream::file && streams.input_file < 0) throw std::invalid_argument("stream::file needs input_file");
}

// Fills a pipe, made non-blocking, to the last byte it takes; returns how
// many bytes that was.
std::size_t fill_pipe(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const std::string bytes(1 << 16, 'x');
    std::size_t filled = 0;
    for (std::size_t size = bytes.size(); size > 0;) {
        const ssize_t done = ::write(fd, bytes.data(), size);
        if (done > 0) filled += static_cast<std::size_t>(done);
        else size /= 2;
    }
    return filled;
}

// Makes the pipe whose write end is fd hold one page, where the system can
// size a pipe, and puts that end in non-blocking mode: stream::small_pipe.
void make_small(int fd)
{
#ifdef F_SETPIPE_SZ
    ::fcntl(fd, F_SETPIPE_SZ, 4096);
#endif
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Opens a pseudo-terminal set up as `mode` says; returns its slave side.
int open_terminal(terminal_mode mode, int& master)
{
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) < 0) fail("openpty");
    close_on_exec(master);
    close_on_exec(slave);
    termios settings{};
    if (::tcgetattr(slave, &settings) < 0) fail("tcgetattr");
    if (mode == terminal_mode::raw) {
        // Bytes go through unchanged in both directions (no echo, no CR/LF
        // mapping, no line editing), but the interrupt character still
        // sends SIGINT, as Ctrl-C does.
        ::cfmakeraw(&settings);
        settings.c_lflag |= ISIG;
    } else {
        // Line editing with echo, Enter (CR) read as LF, and LF shown as
        // CR LF, whatever the pseudo-terminal started with.
        settings.c_lflag |= ICANON | ECHO | ISIG;
        settings.c_iflag |= ICRNL;
        settings.c_oflag |= OPOST | ONLCR;
        settings.c_cc[VEOF] = 0x04;
    }
    settings.c_cc[VINTR] = 0x03;
    if (::tcsetattr(slave, TCSANOW, &settings) < 0) fail("tcsetattr");
    return slave;
}

// Writes one byte; in a child, where failures have no one to tell.
void put_byte(int fd, char byte)
{
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

// Reads one byte, or gives 0 at the end of the stream.
char get_byte(int fd)
{
    char byte = 0;
    ssize_t got;
    while ((got = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
    }
    return got == 1 ? byte : 0;
}

// In the child that stands in for a shell with job control, after fork:
// leads a session with `slave` as its controlling terminal, starts the
// program (`start`, given the descriptors it still has to set up) in a
// process group of its own in the terminal's foreground, and a sibling in
// that group that only waits. Tells the test the two process ids on
// `report`; then, each time the program stops, says 's' there and takes a
// command from `command`: 'f' continues it in the foreground, 'b' in the
// background, 'B' in the background and then, at the next command,
// without waiting for another stop, in the foreground, as dash's fg does
// for a running job (with a SIGCONT). When the program ends, says 'x' if the sibling was ever
// stopped, '-' if not, and ends as the program ended.
template <typename Start>
[[noreturn]] void lead_job_session(int slave, int report, int command, Start start)
{
    if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) < 0) ::_exit(126);
    ::signal(SIGTTOU, SIG_IGN);  // to hand the terminal over from the background
    int go[2];
    if (::pipe(go) < 0) ::_exit(126);
    const pid_t program = ::fork();
    if (program == 0) {
        ::setpgid(0, 0);
        ::close(go[1]);
        get_byte(go[0]);  // until the program's group has the terminal
        ::close(go[0]);
        start();
    }
    ::close(go[0]);
    ::setpgid(program, program);
    const pid_t sibling = ::fork();
    if (sibling == 0) {
        ::setpgid(0, program);
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);  // no stream of the program's stays open here
        reset_signals();
        for (;;) ::pause();
    }
    ::setpgid(sibling, program);
    ::tcsetpgrp(slave, program);
    const pid_t ids[2] = {program, sibling};
    if (::write(report, ids, sizeof ids) != static_cast<ssize_t>(sizeof ids)) ::_exit(126);
    put_byte(go[1], 'g');
    ::close(go[1]);
    bool sibling_stopped = false;
    for (;;) {
        int status = 0;
        const pid_t who = ::waitpid(-1, &status, WUNTRACED);
        if (who < 0 && errno == EINTR) continue;
        if (who == sibling && WIFSTOPPED(status)) sibling_stopped = true;
        if (who != program) continue;
        if (WIFSTOPPED(status)) {
            put_byte(report, 's');
            const char how = get_byte(command);
            ::tcsetpgrp(slave, how == 'f' ? program : ::getpgrp());
            ::kill(program, SIGCONT);
            if (how == 'B' && get_byte(command) == 'f') {
                ::tcsetpgrp(slave, program);
                ::kill(program, SIGCONT);
            }
            continue;
        }
        put_byte(report, sibling_stopped ? 'x' : '-');
        ::kill(sibling, SIGKILL);
        if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
        reset_signals();
        ::kill(::getpid(), WTERMSIG(status));
        ::_exit(126);
    }
}

// Where `name` is found on the test's PATH, or "" when it is not; a name
// with a slash is its own path.
std::string find_program(const std::string& name)
{
    if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Starts the program with its streams wired as `streams` says (checked by
// check_wiring), started as `how` says; `directory`, an open directory,
// is its standard input for stream::directory. With `shell`, starts that
// shell (its words) in the program's place, its environment as
// live_program's constructor for a shell tells.
child_process spawn(const wiring& streams, live_program::start how, int directory,
                    const std::vector<std::string>* shell = nullptr)
{
    prepare_test_process();
    const bool on_terminal = streams.terminal != terminal_mode::none;
    // On a terminal, standard input may be a pipe of its own, and standard
    // error goes to the terminal or to a pipe of its own.
    const bool input_apart = on_terminal && streams.in == stream::pipe;
    const bool errors_on_terminal = streams.err == stream::terminal;
    const bool as_job = how != live_program::start::session_leader;
    // An open file for standard input, which the program shares with the
    // test, or -1.
    const int input_file = streams.in == stream::directory ? directory
                         : streams.in == stream::file      ? streams.input_file
                                                           : -1;

    // Everything the child needs is made before fork.
    std::vector<std::string> words = command_words();
    std::vector<std::string> environment;
    if (shell != nullptr) {
        if (words.size() != 1)
            throw std::invalid_argument(
                "the test should have been skipped: a shell starts the program without its launcher");
        const char* path = std::getenv("PATH");
        environment = {"PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"), "QUIZ=" + words[0],
                       "TERM=dumb", "PS1=$ ", "INPUTRC=/dev/null", "HISTFILE="};
        words = *shell;
        words[0] = find_program(words[0]);
        if (words[0].empty())
            throw std::invalid_argument("the test should have been skipped: " + unmet_shell((*shell)[0]));
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    int master = -1, slave = -1;
    if (on_terminal) {
        slave = open_terminal(streams.terminal, master);
        if (input_apart) make_pipe(in);
    } else {
        if (streams.in == stream::pipe) make_pipe(in);
        if (streams.out == stream::pipe || streams.out == stream::small_pipe) make_pipe(out);
        if (streams.out == stream::small_pipe) make_small(out[1]);
        if (streams.out == stream::dev_full) {
            if ((out[1] = ::open("/dev/full", O_WRONLY)) < 0) fail("open /dev/full");
            close_on_exec(out[1]);
        }
    }
    child_process child;
    if (!errors_on_terminal) {
        make_pipe(err);
        if (streams.err == stream::full_pipe) child.err_filler = fill_pipe(err[1]);
    }

    int report[2] = {-1, -1}, command[2] = {-1, -1};
    if (as_job) {
        make_pipe(report);
        make_pipe(command);
    }

    child.pid = ::fork();
    if (child.pid < 0) fail("fork");
    if (child.pid == 0 && as_job) {
        reset_signals();
        ::close(master);
        ::close(report[0]);
        ::close(command[1]);
        if (in[1] >= 0) ::close(in[1]);
        if (err[0] >= 0) ::close(err[0]);
        lead_job_session(slave, report[1], command[0], [&] {
            reset_signals();
            for (int fd = 0; fd <= 2; ++fd) ::dup2(slave, fd);
            if (in[0] >= 0) ::dup2(in[0], STDIN_FILENO);
            if (err[1] >= 0) ::dup2(err[1], STDERR_FILENO);
            if (how == live_program::start::job_ignoring_sigttin) ::signal(SIGTTIN, SIG_IGN);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        });
    }
    if (child.pid == 0) {
        reset_signals();
        if (on_terminal) {
            // A new session with the terminal as its controlling terminal,
            // so that the interrupt character reaches the program.
            if (::login_tty(slave) < 0) ::_exit(126);
            if (streams.in == stream::closed) ::close(STDIN_FILENO);
            if (in[0] >= 0) ::dup2(in[0], STDIN_FILENO);
        } else {
            if (in[0] >= 0) ::dup2(in[0], STDIN_FILENO);
            else if (input_file < 0) ::close(STDIN_FILENO);
            if (out[1] >= 0) ::dup2(out[1], STDOUT_FILENO);
            else ::close(STDOUT_FILENO);
        }
        if (input_file >= 0 && ::dup2(input_file, STDIN_FILENO) < 0) ::_exit(126);
        if (err[1] >= 0) ::dup2(err[1], STDERR_FILENO);
        if (shell != nullptr) ::execve(argv[0], argv.data(), envp.data());
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    close_fd(slave);
    if (input_apart) {
        child.unread = in[0];
        in[0] = -1;
    }
    close_fd(in[0]);
    close_fd(out[1]);
    close_fd(err[1]);
    if (as_job) {
        close_fd(report[1]);
        close_fd(command[0]);
        child.shell_report = report[0];
        child.shell_command = command[1];
        pid_t ids[2];
        if (::read(child.shell_report, ids, sizeof ids) != static_cast<ssize_t>(sizeof ids)) fail("the job did not start");
        child.program = ids[0];
        child.sibling = ids[1];
    }
    if (on_terminal) {
        child.to = input_apart ? in[1] : master;
        child.from = ::dup(master);
        if (child.from < 0) fail("dup");
        close_on_exec(child.from);
    } else {
        child.to = in[1];
        child.from = out[0];
    }
    child.err = err[0];
    return child;
}

// Starts the program with its streams wired as `streams` says, started as
// `how` says.
child_process start_program(const wiring& streams, live_program::start how)
{
    std::string why = unmet(streams);
    if (why.empty() && how == live_program::start::job_ignoring_sigttin) why = unmet_background_read();
    if (!why.empty()) throw std::invalid_argument("the test should have been skipped: " + why);
    check_wiring(streams, how);
    int directory = -1;
    if (streams.in == stream::directory) {
        directory = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory < 0) fail("open /");
    }
    try {
        child_process child = spawn(streams, how, directory);
        close_fd(directory);
        return child;
    } catch (...) {
        close_fd(directory);
        throw;
    }
}

int milliseconds_until(clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Reads what is ready on fd into `into`, at most `limit` bytes. Returns
// false at the end of the stream (EIO is how a terminal master says that
// the other side has closed).
bool read_some(int fd, std::string& into, std::size_t limit)
{
    char buffer[1 << 16];
    const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit));
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    return false;
}

// Standard input still to be sent while waiting, for a run with all of
// its input given at once.
struct pending_input {
    std::string_view bytes;
    bool repeat = false;  // start again from the first byte once all are sent
    std::size_t sent = 0;
};

// Waits up to `wait_ms` for the program's streams, then sends what it
// takes of `input` (if given) and reads what it has written, standard
// output up to `out_limit` bytes in all. Returns false when both output
// streams have ended, or when wait_ms is 0 and nothing was ready.
bool pump(child_process& child, run_result& got, int wait_ms, pending_input* input = nullptr,
          std::size_t out_limit = std::numeric_limits<std::size_t>::max())
{
    pollfd fds[3];
    nfds_t count = 0;
    const auto watch = [&](int fd, short events) {
        if (fd >= 0) fds[count++] = pollfd{fd, events, 0};
    };
    if (input != nullptr) watch(child.to, POLLOUT);
    watch(child.from, POLLIN);
    watch(child.err, POLLIN);
    if (child.from < 0 && child.err < 0) return false;
    const int ready = ::poll(fds, count, wait_ms);
    if (ready < 0 && errno != EINTR) fail("poll");
    if (ready <= 0) return wait_ms != 0;
    for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == child.to) {
            const std::size_t left = input->bytes.size() - input->sent;
            const ssize_t done = ::write(child.to, input->bytes.data() + input->sent, std::min<std::size_t>(left, 1 << 20));
            if (done > 0) {
                input->sent += static_cast<std::size_t>(done);
                if (input->sent == input->bytes.size()) {
                    if (input->repeat) input->sent = 0;
                    else close_fd(child.to);
                }
            } else if (!(done < 0 && (errno == EINTR || errno == EAGAIN))) {
                close_fd(child.to);  // the program has stopped reading
            }
        } else if (fds[i].fd == child.from) {
            if (!read_some(child.from, got.out, out_limit - got.out.size()) || got.out.size() == out_limit)
                close_fd(child.from);
        } else if (fds[i].fd == child.err && !read_some(child.err, got.err, 1 << 16)) {
            close_fd(child.err);
        }
    }
    return child.from >= 0 || child.err >= 0;
}

// Reaps the child, killing it if it has not ended by the deadline.
int reap(pid_t pid, clock::time_point deadline, bool& timed_out)
{
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) fail("waitpid");
        if (clock::now() >= deadline) break;
        ::poll(nullptr, 0, 1);
    }
    timed_out = true;
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

void close_all(child_process& child)
{
    close_fd(child.to);
    close_fd(child.from);
    close_fd(child.err);
    close_fd(child.unread);
    close_fd(child.shell_report);
    close_fd(child.shell_command);
}

}  // namespace

bool target_is_windows()
{
    const char* system = std::getenv("QUIZ_TARGET_SYSTEM");
    return system != nullptr && std::string_view(system) == "Windows";
}

namespace {

// Whether the program under test is the WebAssembly program under Node.js.
bool target_is_web()
{
    const char* system = std::getenv("QUIZ_TARGET_SYSTEM");
    return system != nullptr && std::string_view(system) == "Emscripten";
}

}  // namespace

std::string unmet(const wiring& streams)
{
    if (target_is_web()) {
        for (stream s : {streams.in, streams.out, streams.err})
            if (s == stream::closed)
                return "Node.js opens /dev/null in place of a closed standard descriptor before the WebAssembly program starts";
        if (streams.in == stream::file)
            return "the WebAssembly program reads bytes from Node.js, with no file offset of its own to leave after the last line used";
        return "";
    }
    if (!target_is_windows()) return "";
    if (streams.terminal != terminal_mode::none) return "a Windows program meets a console, not a pseudo-terminal";
    for (stream s : {streams.in, streams.out, streams.err})
        if (s == stream::dev_full) return "Windows has no /dev/full";
    return "";
}

std::string unmet_signals()
{
    return target_is_windows() ? "a Windows program is sent no POSIX signals and ends by none" : "";
}

std::string unmet_sigpipe()
{
    if (target_is_web())
        return "Node.js ignores SIGPIPE, so the WebAssembly program's write fails with EPIPE and is reported";
    return unmet_signals();
}

std::string unmet_shell(const std::string& name)
{
    return find_program(name).empty() ? name + " is not installed" : "";
}

std::string unmet_background_read()
{
    if (target_is_web())
        return "Node.js reads the terminal for the WebAssembly program, and its read in a background job does not fail";
    return "";
}

run_result run_program(std::string input)
{
    run_options options;
    options.input = std::move(input);
    return run_program(options);
}

run_result run_program(const run_options& options)
{
    // A reader of standard output that leaves early: the program is to end
    // by SIGPIPE.
    if (options.stdout_limit != std::numeric_limits<std::size_t>::max())
        if (const std::string why = unmet_sigpipe(); !why.empty())
            throw std::invalid_argument("the test should have been skipped: " + why);
    child_process child = start_program(options.streams, live_program::start::session_leader);
    if (child.to >= 0) {
        ::fcntl(child.to, F_SETFL, ::fcntl(child.to, F_GETFL) | O_NONBLOCK);
        if (options.input.empty()) close_fd(child.to);
    }
    run_result got;
    pending_input input{options.input, options.repeat_input};
    const auto deadline = clock::now() + options.time_limit;
    if (child.err_filler > 0) {
        // A full standard error is left full for held_output, and then
        // emptied as any other.
        const int err = std::exchange(child.err, -1);
        const auto release = std::min(deadline, clock::now() + held_output);
        for (int left; (left = milliseconds_until(release)) > 0 && pump(child, got, left, &input, options.stdout_limit);) {
        }
        child.err = err;
    }
    // Input and output go on together until both outputs end or time runs
    // out; reap() then kills a program still running.
    for (int left; (left = milliseconds_until(deadline)) > 0 && pump(child, got, left, &input, options.stdout_limit);) {
        if (options.streams.out == stream::small_pipe) ::poll(nullptr, 0, 1);
    }
    close_all(child);
    got.status = reap(child.pid, deadline, got.timed_out);
    got.err.erase(0, child.err_filler);
    return got;
}

int end_signal(int status) { return WIFSIGNALED(status) ? WTERMSIG(status) : 0; }

std::string describe(int status)
{
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
    return "wait status " + std::to_string(status);
}

void expect_exit(const run_result& result, std::string_view out, std::string_view err, int code)
{
    EXPECT_FALSE(result.timed_out) << "the program did not end by itself";
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(describe(result.status), "exited with status " + std::to_string(code));
}

std::string line_fault(std::string_view text)
{
    if (text.empty() || text.back() != '\n') return "does not end with a line end";
    const auto at = [&](std::size_t i) { return " at byte " + std::to_string(i); };
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t end = text.size() - 1;
    for (std::size_t i = 0; i < end;) {
        const unsigned char b0 = byte(i);
        if (b0 < 0x20 || b0 == 0x7F) return "raw control byte " + std::to_string(b0) + at(i);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        // Strict UTF-8: no stray continuation bytes, overlong forms,
        // surrogates, values above U+10FFFF or cut sequences.
        const std::size_t len = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
        if (len == 0 || end - i < len) return "invalid UTF-8" + at(i);
        char32_t cp = b0 & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return "invalid UTF-8" + at(i);
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return "invalid UTF-8" + at(i);
        if (cp < 0xA0 || cp == 0x2028 || cp == 0x2029) return "raw control or line separator U+" + std::to_string(cp) + at(i);
        i += len;
    }
    return "";
}

live_program::live_program(const wiring& streams, start how)
    : streams_(streams), child_(start_program(streams, how))
{
}

live_program::live_program(const std::vector<std::string>& shell)
    : streams_{stream::terminal, stream::terminal, stream::terminal, terminal_mode::cooked}
{
    if (const std::string why = unmet(streams_); !why.empty())
        throw std::invalid_argument("the test should have been skipped: " + why);
    child_ = spawn(streams_, start::session_leader, -1, &shell);
}

void live_program::take_foreground_job()
{
    const pid_t group = ::tcgetpgrp(child_.from);
    if (group < 0) fail("tcgetpgrp");
    if (group == child_.pid) throw std::runtime_error("the shell has started no job in the foreground");
    child_.program = group;
}

live_program::~live_program()
{
    // A shell's job only while it is still in the shell's session: once
    // it has ended, its number may be another process's.
    const bool shell_job = child_.program > 0 && child_.shell_report < 0;
    if (!shell_job || ::getsid(child_.program) == child_.pid)
        for (const pid_t pid : {child_.program, child_.sibling})
            if (pid > 0) ::kill(pid, SIGKILL);
    if (child_.pid > 0) {
        ::kill(child_.pid, SIGKILL);
        while (::waitpid(child_.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close_all(child_);
}

void live_program::send(std::string_view bytes)
{
    while (!bytes.empty() && child_.to >= 0) {
        const ssize_t done = ::write(child_.to, bytes.data(), bytes.size());
        if (done > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(done));
        } else if (!(done < 0 && errno == EINTR)) {
            close_fd(child_.to);  // the program has gone; the output will tell
        }
    }
}

const std::string& live_program::output_until(std::size_t size, std::chrono::milliseconds time_limit)
{
    const auto deadline = clock::now() + time_limit;
    while (got_.out.size() < size && child_.from >= 0) {
        const int left = milliseconds_until(deadline);
        if (left == 0) {
            got_.timed_out = true;
            break;
        }
        pump(child_, got_, left);
    }
    return got_.out;
}

void live_program::interrupt()
{
    if (const std::string why = unmet_signals(); !why.empty())
        throw std::invalid_argument("the test should have been skipped: " + why);
    if (streams_.in == stream::terminal) send("\x03");
    else ::kill(child_.pid, SIGINT);
}

void live_program::stop_and_continue()
{
    if (const std::string why = unmet_signals(); !why.empty())
        throw std::invalid_argument("the test should have been skipped: " + why);
    if (::kill(child_.pid, SIGSTOP) < 0) fail("kill SIGSTOP");
    int status = 0;
    while (::waitpid(child_.pid, &status, WUNTRACED) < 0)
        if (errno != EINTR) fail("waitpid");
    if (!WIFSTOPPED(status)) throw std::runtime_error("the program " + describe(status) + " instead of stopping");
    if (::kill(child_.pid, SIGCONT) < 0) fail("kill SIGCONT");
}

void live_program::end_input() { close_fd(child_.to); }

void live_program::await_input_read()
{
    const auto deadline = clock::now() + default_time_limit;
    for (int unread = 1; unread > 0;) {
        if (::ioctl(child_.unread, FIONREAD, &unread) < 0) fail("FIONREAD");
        if (clock::now() >= deadline) throw std::runtime_error("the program did not read its input");
        if (unread > 0) ::poll(nullptr, 0, 1);
    }
}

void live_program::hold_output(bool held)
{
    // The terminal's own side, opened anew: tcflow(3) there stops and
    // restarts its output at once, as the typed Ctrl-S and Ctrl-Q do later.
    const int terminal = ::open(::ptsname(child_.from), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) fail("open the terminal");
    const int done = ::tcflow(terminal, held ? TCOOFF : TCOON);
    ::close(terminal);
    if (done < 0) fail("tcflow");
}

void live_program::signal(int signal)
{
    if (const std::string why = unmet_signals(); !why.empty())
        throw std::invalid_argument("the test should have been skipped: " + why);
    if (::kill(child_.program > 0 ? child_.program : child_.pid, signal) < 0) fail("kill");
}

void live_program::await_stop()
{
    pollfd p{child_.shell_report, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(default_time_limit.count())) <= 0 || get_byte(child_.shell_report) != 's')
        throw std::runtime_error("the program did not stop");
}

void live_program::continue_after_stop(bool in_foreground, bool fg_follows)
{
    await_stop();
    put_byte(child_.shell_command, in_foreground ? 'f' : fg_follows ? 'B' : 'b');
}

void live_program::continue_in_foreground() { put_byte(child_.shell_command, 'f'); }

void live_program::await_continue_taken()
{
    const pid_t pid = child_.program > 0 ? child_.program : child_.pid;
    const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
    if (::access(status_file.c_str(), R_OK) != 0) {
        ::poll(nullptr, 0, static_cast<int>(held_output.count()));
        return;
    }
    // The fields' masks are hexadecimal, bit n - 1 for signal n.
    const auto pending = [](const std::string& mask) {
        return (std::stoull(mask, nullptr, 16) >> (SIGCONT - 1) & 1) != 0;
    };
    const auto deadline = clock::now() + default_time_limit;
    for (;;) {
        std::ifstream in(status_file);
        std::string line;
        bool sleeping = false;
        bool continue_pending = false;
        while (std::getline(in, line)) {
            if (line.rfind("State:", 0) == 0) sleeping = line.find_first_not_of(" \t", 6) == line.find('S', 6);
            if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
                continue_pending = continue_pending || pending(line.substr(line.find(':') + 1));
        }
        if (sleeping && !continue_pending) return;
        if (clock::now() >= deadline) throw std::runtime_error("the program did not take the continue");
        ::poll(nullptr, 0, 1);
    }
}

void live_program::discard_typed_input()
{
    const int terminal = ::open(::ptsname(child_.from), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) fail("open the terminal");
    const int done = ::tcflush(terminal, TCIFLUSH);
    ::close(terminal);
    if (done < 0) fail("tcflush");
}

bool live_program::sibling_was_stopped() { return get_byte(child_.shell_report) == 'x'; }

int live_program::wait(std::chrono::milliseconds time_limit)
{
    const auto deadline = clock::now() + time_limit;
    for (int left; (left = milliseconds_until(deadline)) > 0 && pump(child_, got_, left);) {
    }
    got_.status = reap(child_.pid, deadline, got_.timed_out);
    child_.pid = -1;
    // After a kill, whatever the program had written is still to be read.
    while (pump(child_, got_, 0)) {
    }
    return got_.status;
}

}  // namespace quiz_test
