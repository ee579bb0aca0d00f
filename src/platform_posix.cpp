// The quiz's standard streams on POSIX systems: read(2), write(2),
// lseek(2) and poll(2) on descriptors 0, 1 and 2, and the terminal's stop
// signals, SIGCONT and the terminal's foreground (tcgetpgrp(3)) for a
// program stopped and continued by its shell.
#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <limits>
#include <string>
#include <system_error>

#include "failure.h"
#include "platform.h"

namespace {

std::string reason(int error) { return std::generic_category().message(error); }

// Waits until fd is ready, for a descriptor left in non-blocking mode.
void wait_for(int fd, short events)
{
    pollfd p{fd, events, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

// Writes all `size` bytes to fd, going on after a partial write, and
// waits while fd is full: a pipe, or a terminal stopped with Ctrl-S, left
// in non-blocking mode by whoever shares it. Returns 0, or the error that
// stopped it.
int write_all(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, bytes, size);
        if (done > 0) {
            bytes += done;
            size -= static_cast<std::size_t>(done);
        } else if (done < 0 && errno == EINTR) {
        } else if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            wait_for(fd, POLLOUT);
        } else {
            return done < 0 ? errno : EIO;
        }
    }
    return 0;
}

// Job control. A stop from the terminal (Ctrl-Z; and SIGTTIN or SIGTTOU,
// sent to a program in the background that reads or writes it) is caught:
// the program notes it and stops itself with the signal's default action,
// signalling only its own process, so that its shell sees the same stop.
// Only coming back to the terminal's foreground after such a stop shows
// the waiting prompt again: the shell has written its lines and the
// terminal discarded a half-typed answer there. The SIGCONT of fg brings
// the program back; so does bash's fg of a job that bg has continued
// already, with no signal, which the wait sees by looking at the
// terminal's foreground now and then meanwhile. A SIGCONT after
// anything else (kill -CONT, a tool that stops and continues programs to
// throttle them) changes nothing on the screen, so it redraws nothing.
// A stop signal ignored at the start stays ignored, as the terminal's
// rules for such a program assume (SIGTTIN ignored: reading in the
// background fails with EIO).
//
// The continue is noticed in the one place where the program waits for the
// player: SIGCONT stays blocked, and only pselect(2), waiting for input,
// lets it in, atomically. So a continue, whether the program stopped in
// that wait or anywhere else, ends the next wait that has to block, or
// comes right out of the one it stopped in; with the signal let in
// everywhere, one that came between a check of the flag and a blocking
// read(2) would be missed until the next line.
bool noticing_continue = false;
sigset_t mask_while_waiting;  // the program's signal mask, SIGCONT let in
volatile std::sig_atomic_t was_continued = 0;
volatile std::sig_atomic_t stopped_from_terminal = 0;

void on_continue(int) { was_continued = 1; }

// Stops as the default action of `signal` does, and notes the stop once
// the program is continued after it. SIGCONT is blocked here (the
// handler's mask), so a continue leaves it pending; where the system drops
// the stop (a process group with no shell left to continue it), nothing
// is pending and nothing is noted.
void on_terminal_stop(int signal)
{
    const int saved_errno = errno;
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    struct sigaction own {};
    ::sigaction(signal, &default_action, &own);
    sigset_t just_it;
    sigemptyset(&just_it);
    sigaddset(&just_it, signal);
    ::sigprocmask(SIG_UNBLOCK, &just_it, nullptr);
    ::kill(::getpid(), signal);  // stops here, until SIGCONT
    ::sigprocmask(SIG_BLOCK, &just_it, nullptr);
    ::sigaction(signal, &own, nullptr);
    sigset_t pending;
    if (::sigpending(&pending) == 0 && sigismember(&pending, SIGCONT)) stopped_from_terminal = 1;
    errno = saved_errno;
}

// While the program waits, continued in the background after a stop from
// the terminal, how often it looks whether it has the terminal's
// foreground again. bash's fg brings a job that is running (continued by
// bg, on the same command line, `bg; sleep 1; fg`, or on one before) to
// the foreground with no signal at all, so no continue comes to tell.
constexpr timespec foreground_check{0, 100'000'000};

// Whether SIGTTIN stops the program: it was not ignored at the start.
bool stopped_by_background_read = false;

bool in_foreground() { return ::tcgetpgrp(STDOUT_FILENO) == ::getpgrp(); }

// Whether reading standard input now would have the terminal stop the
// program: standard input is its terminal, whose foreground is another
// process group's, and SIGTTIN stops the program.
bool read_would_stop()
{
    if (!stopped_by_background_read) return false;
    const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
    return foreground >= 0 && foreground != ::getpgrp();
}

// Waits until standard input has something to read (bytes, its end or an
// error). Returns false when the program was stopped from the terminal and
// has the terminal's foreground again since: continued there (fg), or
// continued in the background (bg) and then given the foreground.
bool wait_for_input()
{
    for (;;) {
        // Continued in the background after a stop, the program keeps the
        // note of the stop and looks at the terminal's foreground now and
        // then. Meanwhile it leaves the terminal's keys to the shell, which
        // reads them: reading there would stop the program, and at the
        // moment the shell, having read `fg`, may take it for running and
        // send no continue. A pipe it reads as ever. Else it waits for
        // input for as long as it takes.
        const bool in_background = stopped_from_terminal;
        const bool look_at_input = !in_background || !read_would_stop();
        fd_set ready;
        FD_ZERO(&ready);
        if (look_at_input) FD_SET(STDIN_FILENO, &ready);
        const int got = ::pselect(look_at_input ? STDIN_FILENO + 1 : 0, &ready, nullptr, nullptr,
                                  in_background ? &foreground_check : nullptr, &mask_while_waiting);
        // Any error but EINTR (a closed descriptor) is for read(2) to tell.
        if (got > 0 || (got < 0 && errno != EINTR)) return true;
        if (got < 0) {
            if (!was_continued) continue;
            was_continued = 0;
            if (!stopped_from_terminal) continue;  // a continue after no stop of the terminal's
        }
        // Continued in the background (bg), the program goes on waiting
        // and redraws nothing until it is in the foreground: brought there
        // by fg, with a continue or without one.
        if (!in_foreground()) continue;
        stopped_from_terminal = 0;
        return false;
    }
}

}  // namespace

namespace platform {

void open_streams() {}

void notice_continue()
{
    if (noticing_continue) return;
    sigset_t cont;
    sigemptyset(&cont);
    sigaddset(&cont, SIGCONT);
    if (::sigprocmask(SIG_BLOCK, &cont, &mask_while_waiting) != 0) return;
    sigdelset(&mask_while_waiting, SIGCONT);
    struct sigaction action {};
    action.sa_handler = on_continue;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGCONT, &action, nullptr);
    // A stop's handler runs with SIGCONT blocked, wherever it came.
    action.sa_handler = on_terminal_stop;
    action.sa_mask = cont;
    for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        struct sigaction before {};
        if (::sigaction(stop, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            ::sigaction(stop, &action, nullptr);
            if (stop == SIGTTIN) stopped_by_background_read = true;
        }
    }
    noticing_continue = true;
}

std::size_t read_input(char* into, std::size_t size)
{
    for (;;) {
        if (noticing_continue && !wait_for_input()) return continued;
        const ssize_t got = ::read(STDIN_FILENO, into, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!noticing_continue) wait_for(STDIN_FILENO, POLLIN);
        } else if (errno != EINTR) {
            throw quiz_failure(failure_kind::input_error, reason(errno));
        }
    }
}

void write_output(const char* bytes, std::size_t size)
{
    if (const int error = write_all(STDOUT_FILENO, bytes, size))
        throw quiz_failure(failure_kind::output_error, reason(error));
}

void write_error(const char* bytes, std::size_t size) { write_all(STDERR_FILENO, bytes, size); }

// A terminal here does not tell where its cursor is.
bool error_at_line_start() { return false; }

void give_back_input(std::size_t unused)
{
    if (unused > 0 && unused <= static_cast<std::size_t>(std::numeric_limits<off_t>::max()))
        ::lseek(STDIN_FILENO, -static_cast<off_t>(unused), SEEK_CUR);
}

bool input_can_seek() { return ::lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0; }

bool input_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }
bool output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }
bool error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace platform
