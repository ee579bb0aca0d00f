// Spawning the quiz for the end-to-end tests: pipes, /dev/full, closed
// descriptors and a pseudo-terminal, always with a time limit.
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <system_error>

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

void make_pipe(int (&fds)[2])
{
    if (::pipe2(fds, O_CLOEXEC) < 0) fail("pipe2");
}

void close_fd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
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

[[noreturn]] void exec_program()
{
    char* const argv[] = {const_cast<char*>(QUIZ_PROGRAM), nullptr};
    ::execv(QUIZ_PROGRAM, argv);
    ::_exit(127);
}

int milliseconds_until(clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Reads what is ready on fd into `into`, at most `limit` bytes. Returns
// false at the end of the stream (EIO is how a terminal master says that
// the other side has closed).
bool read_some(int fd, std::string& into, std::size_t limit = 1 << 16)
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

}  // namespace

std::string turn(std::string_view shown, bool right)
{
    return header + ask_number + ask_guess(shown) + (right ? right_verdict : wrong_verdict) + ask_again;
}

run_result run_program(std::string input)
{
    run_options options;
    options.input = std::move(input);
    return run_program(options);
}

run_result run_program(const run_options& options)
{
    prepare_test_process();
    if (options.stdin_kind == stream::dev_full) throw std::invalid_argument("/dev/full is for output");

    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (options.stdin_kind == stream::pipe) make_pipe(in);
    if (options.stdout_kind == stream::pipe) make_pipe(out);
    if (options.stdout_kind == stream::dev_full && (out[1] = ::open("/dev/full", O_WRONLY | O_CLOEXEC)) < 0)
        fail("open /dev/full");
    make_pipe(err);
    // The bytes that fill a full_pipe, left out of result.err.
    std::size_t filler = 0;
    if (options.stderr_kind == stream::full_pipe) {
        ::fcntl(err[1], F_SETFL, ::fcntl(err[1], F_GETFL) | O_NONBLOCK);
        const std::string bytes(1 << 16, 'x');
        for (std::size_t size = bytes.size(); size > 0;) {
            const ssize_t done = ::write(err[1], bytes.data(), size);
            if (done > 0) filler += static_cast<std::size_t>(done);
            else size /= 2;
        }
    }

    const pid_t pid = ::fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        reset_signals();
        if (options.stdin_kind == stream::pipe) ::dup2(in[0], STDIN_FILENO);
        else if (options.stdin_kind == stream::file) ::dup2(options.input_file, STDIN_FILENO);
        else ::close(STDIN_FILENO);
        if (options.stdout_kind == stream::closed) ::close(STDOUT_FILENO);
        else ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        exec_program();
    }
    close_fd(in[0]);
    close_fd(out[1]);
    close_fd(err[1]);

    int& to_program = in[1];
    int& from_program = out[0];
    int& err_from_program = err[0];
    if (to_program >= 0) {
        ::fcntl(to_program, F_SETFL, ::fcntl(to_program, F_GETFL) | O_NONBLOCK);
        if (options.input.empty()) close_fd(to_program);
    }

    run_result result;
    const auto deadline = clock::now() + options.time_limit;
    const auto err_release = clock::now() + (filler > 0 ? held_output : std::chrono::milliseconds{0});
    std::size_t sent = 0;
    while (from_program >= 0 || err_from_program >= 0) {
        pollfd fds[3];
        nfds_t count = 0;
        const auto watch = [&](int fd, short events) {
            if (fd >= 0) fds[count++] = pollfd{fd, events, 0};
        };
        watch(to_program, POLLOUT);
        watch(from_program, POLLIN);
        const bool held = clock::now() < err_release;
        if (!held) watch(err_from_program, POLLIN);
        const int ready = ::poll(fds, count, milliseconds_until(held ? std::min(deadline, err_release) : deadline));
        if (ready < 0 && errno != EINTR) fail("poll");
        if (ready == 0 && !held) break;  // out of time: reap() kills it
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == to_program) {
                const std::size_t left = options.input.size() - sent;
                const ssize_t done = ::write(to_program, options.input.data() + sent, std::min<std::size_t>(left, 1 << 20));
                if (done > 0) {
                    sent += static_cast<std::size_t>(done);
                    if (sent == options.input.size()) {
                        if (options.repeat_input) sent = 0;
                        else close_fd(to_program);
                    }
                } else if (!(done < 0 && (errno == EINTR || errno == EAGAIN))) {
                    close_fd(to_program);  // the program has stopped reading
                }
            } else if (fds[i].fd == from_program) {
                const std::size_t limit = options.stdout_limit - result.out.size();
                if (!read_some(from_program, result.out, limit) || result.out.size() == options.stdout_limit)
                    close_fd(from_program);
            } else if (fds[i].fd == err_from_program && !read_some(err_from_program, result.err)) {
                close_fd(err_from_program);
            }
        }
    }
    close_fd(to_program);
    close_fd(from_program);
    close_fd(err_from_program);
    result.status = reap(pid, deadline, result.timed_out);
    result.err.erase(0, filler);
    return result;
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

live_program::live_program(channel kind, error_stream errors_to, input_stream input) : kind_(kind)
{
    prepare_test_process();
    if (kind == channel::pipe && errors_to == error_stream::terminal)
        throw std::invalid_argument("standard error goes to a terminal only on a terminal channel");
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    int master = -1, slave = -1;
    const bool on_terminal = kind != channel::pipe;
    if (on_terminal) {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) < 0) fail("openpty");
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave, F_SETFD, FD_CLOEXEC);
        termios settings{};
        if (::tcgetattr(slave, &settings) < 0) fail("tcgetattr");
        if (kind == channel::terminal) {
            // Bytes go through unchanged in both directions (no echo, no
            // CR/LF mapping, no line editing), but the interrupt character
            // still sends SIGINT, as Ctrl-C does.
            ::cfmakeraw(&settings);
            settings.c_lflag |= ISIG;
        } else {
            // Line editing with echo, Enter (CR) read as LF, and LF shown
            // as CR LF, whatever the pseudo-terminal started with.
            settings.c_lflag |= ICANON | ECHO | ISIG;
            settings.c_iflag |= ICRNL;
            settings.c_oflag |= OPOST | ONLCR;
            settings.c_cc[VEOF] = 0x04;
        }
        settings.c_cc[VINTR] = 0x03;
        if (::tcsetattr(slave, TCSANOW, &settings) < 0) fail("tcsetattr");
    } else {
        make_pipe(in);
        make_pipe(out);
    }
    if (errors_to == error_stream::pipe) make_pipe(err);

    pid_ = ::fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
        reset_signals();
        if (on_terminal) {
            // A new session with the terminal as its controlling terminal,
            // so that the interrupt character reaches the program.
            if (::login_tty(slave) < 0) ::_exit(126);
        } else {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
        }
        if (errors_to == error_stream::pipe) ::dup2(err[1], STDERR_FILENO);
        if (input == input_stream::directory) {
            const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
            if (directory < 0 || ::dup2(directory, STDIN_FILENO) < 0) ::_exit(126);
            ::close(directory);
        } else if (input == input_stream::closed) {
            ::close(STDIN_FILENO);
        }
        exec_program();
    }
    close_fd(slave);
    close_fd(in[0]);
    close_fd(out[1]);
    close_fd(err[1]);
    if (on_terminal) {
        to_program_ = master;
        from_program_ = ::dup(master);
        if (from_program_ < 0) fail("dup");
        ::fcntl(from_program_, F_SETFD, FD_CLOEXEC);
    } else {
        to_program_ = in[1];
        from_program_ = out[0];
    }
    err_from_program_ = err[0];
}

live_program::~live_program()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close_fd(to_program_);
    close_fd(from_program_);
    close_fd(err_from_program_);
}

void live_program::send(std::string_view bytes)
{
    while (!bytes.empty() && to_program_ >= 0) {
        const ssize_t done = ::write(to_program_, bytes.data(), bytes.size());
        if (done > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(done));
        } else if (!(done < 0 && errno == EINTR)) {
            close_fd(to_program_);  // the program has gone; the output will tell
        }
    }
}

bool live_program::pump(int wait_ms)
{
    pollfd fds[2];
    nfds_t count = 0;
    if (from_program_ >= 0) fds[count++] = pollfd{from_program_, POLLIN, 0};
    if (err_from_program_ >= 0) fds[count++] = pollfd{err_from_program_, POLLIN, 0};
    if (count == 0) return false;
    const int ready = ::poll(fds, count, wait_ms);
    if (ready < 0 && errno != EINTR) fail("poll");
    if (ready <= 0) return wait_ms != 0;
    for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == from_program_) {
            if (!read_some(from_program_, out_)) close_fd(from_program_);
        } else if (fds[i].fd == err_from_program_ && !read_some(err_from_program_, err_)) {
            close_fd(err_from_program_);
        }
    }
    return from_program_ >= 0 || err_from_program_ >= 0;
}

const std::string& live_program::output_until(std::size_t size, std::chrono::milliseconds time_limit)
{
    const auto deadline = clock::now() + time_limit;
    while (out_.size() < size && from_program_ >= 0) {
        const int left = milliseconds_until(deadline);
        if (left == 0) {
            timed_out_ = true;
            break;
        }
        pump(left);
    }
    return out_;
}

void live_program::interrupt()
{
    if (kind_ != channel::pipe) send("\x03");
    else ::kill(pid_, SIGINT);
}

void live_program::stop_and_continue()
{
    if (::kill(pid_, SIGSTOP) < 0) fail("kill SIGSTOP");
    int status = 0;
    while (::waitpid(pid_, &status, WUNTRACED) < 0)
        if (errno != EINTR) fail("waitpid");
    if (!WIFSTOPPED(status)) throw std::runtime_error("the program " + describe(status) + " instead of stopping");
    if (::kill(pid_, SIGCONT) < 0) fail("kill SIGCONT");
}

int live_program::wait(std::chrono::milliseconds time_limit)
{
    const auto deadline = clock::now() + time_limit;
    for (int left; (left = milliseconds_until(deadline)) > 0 && pump(left);) {
    }
    const int status = reap(pid_, deadline, timed_out_);
    pid_ = -1;
    // After a kill, whatever the program had written is still to be read.
    while (pump(0)) {
    }
    return status;
}

}  // namespace quiz_test
