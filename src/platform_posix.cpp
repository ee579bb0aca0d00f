// The quiz's standard streams on POSIX systems: read(2), write(2) and
// poll(2) on descriptors 0, 1 and 2.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

namespace platform {

void open_streams() {}

std::size_t read_input(char* into, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, into, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            wait_for(STDIN_FILENO, POLLIN);
        else if (errno != EINTR)
            throw quiz_failure(failure_kind::input_error, reason(errno));
    }
}

void write_output(const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(STDOUT_FILENO, bytes, size);
        if (done > 0) {
            bytes += done;
            size -= static_cast<std::size_t>(done);
        } else if (done < 0 && errno == EINTR) {
        } else if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            wait_for(STDOUT_FILENO, POLLOUT);
        } else {
            throw quiz_failure(failure_kind::output_error, reason(done < 0 ? errno : EIO));
        }
    }
}

void write_report(std::string_view line)
{
    while (::write(STDERR_FILENO, line.data(), line.size()) < 0 && errno == EINTR) {
    }
}

bool output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }
bool error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace platform
