// The quiz's standard streams in WebAssembly (Emscripten), in a web page or
// under Node.js. The host that runs the program gives it these hooks, as
// properties of the object it makes the module with:
// - quizRead(max): a Promise of a Uint8Array of 1 to max bytes of standard
//   input, or of an empty one at its end. The program waits for it without
//   returning to the host's event loop: Asyncify unwinds the WebAssembly
//   stack while the promise is pending and rewinds it when it settles, so
//   the loop reads as it does everywhere else;
// - quizWrite(fd, bytes): writes the bytes, a view of the module's memory,
//   to standard output (fd 1) or standard error (fd 2) before it returns;
// - quizInputIsTerminal, quizOutputIsTerminal, quizErrorIsTerminal: whether
//   the player reads and types at a terminal.
// A hook that fails throws (or rejects) with an Error whose message is the
// reason, as the system words it. Nothing here stops or continues, and
// nothing can be given back to a stream.
#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>

#include "failure.h"
#include "platform.h"

namespace {

// Room for the reason a hook gives when it fails.
constexpr int reason_size = 256;

// Waits for the next bytes of standard input and copies them to `into`.
// Returns how many, 0 at the end of input, or -1 with the reason in
// `reason` when the hook failed.
EM_ASYNC_JS(int, quiz_read, (char* into, int size, char* reason, int reason_room), {
    try {
        const bytes = await Module['quizRead'](size);
        if (!(bytes instanceof Uint8Array) || bytes.length > size) throw new Error('quizRead gave no Uint8Array of at most ' + size + ' bytes');
        HEAPU8.set(bytes, into);
        return bytes.length;
    } catch (e) {
        stringToUTF8(String(e && e.message || e), reason, reason_room);
        return -1;
    }
});

// Writes `size` bytes to fd 1 or 2. Returns 0, or -1 with the reason in
// `reason` when the hook failed.
EM_JS(int, quiz_write, (int fd, const char* bytes, std::size_t size, char* reason, int reason_room), {
    try {
        Module['quizWrite'](fd, HEAPU8.subarray(bytes, bytes + size));
        return 0;
    } catch (e) {
        stringToUTF8(String(e && e.message || e), reason, reason_room);
        return -1;
    }
});

EM_JS(bool, quiz_is_terminal, (int fd), {
    return !!Module[['quizInputIsTerminal', 'quizOutputIsTerminal', 'quizErrorIsTerminal'][fd]];
});

// Writes all of `bytes` to fd; returns the reason it failed, or "".
std::string write_all(int fd, const char* bytes, std::size_t size)
{
    char reason[reason_size] = "";
    if (size > 0 && quiz_write(fd, bytes, size, reason, reason_size) != 0) return reason[0] != '\0' ? reason : "?";
    return {};
}

}  // namespace

namespace platform {

void open_streams() {}

void notice_continue() {}

std::size_t read_input(char* into, std::size_t size)
{
    char reason[reason_size] = "";
    const int got = quiz_read(into, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), reason, reason_size);
    if (got < 0) throw quiz_failure(failure_kind::input_error, reason[0] != '\0' ? reason : "?");
    return static_cast<std::size_t>(got);
}

void write_output(const char* bytes, std::size_t size)
{
    if (const std::string reason = write_all(1, bytes, size); !reason.empty())
        throw quiz_failure(failure_kind::output_error, reason);
}

void write_error(const char* bytes, std::size_t size) { write_all(2, bytes, size); }

// The page's line does not tell where its cursor is.
bool error_at_line_start() { return false; }

void give_back_input(std::size_t) {}

bool input_can_seek() { return false; }

bool input_is_terminal() { return quiz_is_terminal(0); }
bool output_is_terminal() { return quiz_is_terminal(1); }
bool error_is_terminal() { return quiz_is_terminal(2); }

}  // namespace platform
