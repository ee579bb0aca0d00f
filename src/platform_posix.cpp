// The quiz's standard streams on POSIX systems: read(2), write(2),
// lseek(2) and poll(2) on descriptors 0, 1 and 2, and SIGCONT for a
// program continued after a stop.
#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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

// A continued program is noticed in the one place where it waits for the
// player: SIGCONT stays blocked, and only pselect(2), waiting for input,
// lets it in, atomically. So a continue, whether the program stopped in
// that wait or anywhere else, ends the next wait that has to block, or
// comes right out of the one it stopped in; with the signal let in
// everywhere, one that came between a check of the flag and a blocking
// read(2) would be missed until the next line.
bool noticing_continue = false;
sigset_t mask_while_waiting;  // the program's signal mask, SIGCONT let in
volatile std::sig_atomic_t was_continued = 0;

void on_continue(int) { was_continued = 1; }

// Waits until standard input has something to read (bytes, its end or an
// error). Returns false when the program was continued in the terminal's
// foreground meanwhile.
bool wait_for_input()
{
    for (;;) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(STDIN_FILENO, &ready);
        // Any error but EINTR (a closed descriptor) is for read(2) to tell.
        if (::pselect(STDIN_FILENO + 1, &ready, nullptr, nullptr, nullptr, &mask_while_waiting) >= 0 || errno != EINTR)
            return true;
        if (!was_continued) return true;
        was_continued = 0;
        if (::tcgetpgrp(STDOUT_FILENO) == ::getpgrp()) return false;
        // Continued in the background (bg): the job stops, as the terminal
        // stops a reader in the background, so that a later fg continues
        // it once more, now in the foreground; fg sends no SIGCONT to a job
        // that runs. Where nothing stops it (a job no shell controls),
        // read(2) has its say.
        ::kill(0, SIGTTIN);
        sigset_t pending;
        if (::sigpending(&pending) != 0 || !sigismember(&pending, SIGCONT)) return true;
    }
}

}  // namespace

namespace platform {

void open_streams() {}

void notice_continue()
{
    if (noticing_continue) return;
    struct sigaction action {};
    action.sa_handler = on_continue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigset_t cont;
    sigemptyset(&cont);
    sigaddset(&cont, SIGCONT);
    if (::sigprocmask(SIG_BLOCK, &cont, &mask_while_waiting) != 0) return;
    sigdelset(&mask_while_waiting, SIGCONT);
    ::sigaction(SIGCONT, &action, nullptr);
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

void write_report(std::string_view line) { write_all(STDERR_FILENO, line.data(), line.size()); }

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
