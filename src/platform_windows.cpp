// The quiz's standard streams on Windows, through the Win32 handles of
// standard input, output and error, with no C runtime in between.
//
// - Pipes and files carry the program's bytes unchanged, both ways: no CR
//   is added before an LF written, and 0x1A read is an ordinary byte, not
//   the end of the input. The bytes are the ones the POSIX build reads and
//   writes.
// - At a console (a handle that GetConsoleMode accepts), the dialogue goes
//   through the console's wide-character calls, ReadConsoleW and
//   WriteConsoleW, converted from and to UTF-8 (utf16.h). The pictographs and
//   the Unicode digits then reach the player and the program whatever the
//   console's code page.
// - A line that is Ctrl-Z alone, typed at the start of a line at the
//   console, ends the input, as in other Windows console programs.
// - Ctrl-C at the console ends the run at once.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "console_read.h"
#include "failure.h"
#include "platform.h"
#include "utf16.h"

namespace {

// ---------------------------------------------------------------------------
// The three streams
// ---------------------------------------------------------------------------

// A standard stream: its handle, and whether that is a console.
struct stream {
    HANDLE handle = nullptr;
    bool console = false;
};

stream input;
stream output;
stream error;

stream open_stream(DWORD which)
{
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    return {handle, handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0};
}

// The status of a program that Ctrl-C ended (STATUS_CONTROL_C_EXIT), as
// the console's default handler gives it.
constexpr UINT interrupted_status = 0xC000013A;

// ---------------------------------------------------------------------------
// The system's reason for a failure
// ---------------------------------------------------------------------------

// The system's message for an error code, in UTF-8 and without the
// trailing period and line end it comes with: "The pipe is being closed".
std::string reason(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD size =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    utf16_decoder d;
    for (DWORD i = 0; i < size; ++i) {
        const auto unit = static_cast<char16_t>(text[i]);
        char bytes[utf8_room(1)];
        message.append(bytes, utf16_to_utf8(d, &unit, 1, bytes));
    }
    ::LocalFree(text);
    while (!message.empty() && std::strchr(" \t\r\n.", message.back()) != nullptr) message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

// ---------------------------------------------------------------------------
// Pipes and files
// ---------------------------------------------------------------------------

// The most one ReadFile or WriteFile call is asked to move: their counts
// are 32-bit.
constexpr std::size_t most_per_call = std::size_t{1} << 30;

std::size_t read_file(char* into, std::size_t size)
{
    for (;;) {
        DWORD got = 0;
        if (::ReadFile(input.handle, into, static_cast<DWORD>(std::min(size, most_per_call)), &got, nullptr))
            return got;
        const DWORD code = ::GetLastError();
        // The writing end of a pipe closed: the end of the input.
        if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
        // An empty pipe in non-blocking mode: wait for the writer.
        if (code == ERROR_NO_DATA)
            ::Sleep(1);
        else
            throw quiz_failure(failure_kind::input_error, reason(code));
    }
}

// Writes all of bytes[0, size) to a pipe or file; returns the error code
// of a failure, or 0.
DWORD write_file(HANDLE handle, const char* bytes, std::size_t size)
{
    while (size > 0) {
        DWORD done = 0;
        if (!::WriteFile(handle, bytes, static_cast<DWORD>(std::min(size, most_per_call)), &done, nullptr))
            return ::GetLastError();
        // Nothing written: a full pipe in non-blocking mode. Wait for the reader.
        if (done == 0) ::Sleep(1);
        bytes += done;
        size -= done;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The console
// ---------------------------------------------------------------------------

// UTF-16 units read or written per console call. A typed line longer than
// this arrives in several reads.
constexpr std::size_t console_units = 4096;

// Console input converted to UTF-8 but not yet taken by read_input: one
// read's worth, as utf8_room counts it (utf16.h).
struct console_input {
    char bytes[utf8_room(console_units)];
    std::size_t begin = 0;
    std::size_t end = 0;
    utf16_decoder decoder;
    bool line_start = true;  // nothing read yet, or the last read ended a line
};

console_input typed;

std::size_t read_console(char* into, std::size_t size)
{
    while (typed.begin == typed.end) {
        char16_t units[console_units];
        DWORD got = 0;
        if (!::ReadConsoleW(input.handle, units, console_units, &got, nullptr))
            throw quiz_failure(failure_kind::input_error, reason(::GetLastError()));
        switch (take_console_read(units, got, typed.line_start)) {
        case console_read::interrupted:
            // The console's handler ends the process on another thread;
            // this one does not go on meanwhile.
            ::ExitProcess(interrupted_status);
        case console_read::end_of_input:
            return 0;
        case console_read::text:
            break;
        }
        typed.end = static_cast<std::size_t>(utf16_to_utf8(typed.decoder, units, got, typed.bytes) - typed.bytes);
        typed.begin = 0;
    }
    const std::size_t n = std::min(size, typed.end - typed.begin);
    std::memcpy(into, typed.bytes + typed.begin, n);
    typed.begin += n;
    return n;
}

// Writes UTF-8 to a console as UTF-16, through `d`, which holds a sequence
// left incomplete at the end of the previous call. Returns the error code
// of a failure, or 0.
DWORD write_console(HANDLE handle, utf8_feeder& d, const char* bytes, std::size_t size)
{
    char16_t units[console_units];
    std::size_t count = 0;
    DWORD failure = 0;
    const auto flush = [&] {
        for (std::size_t at = 0; at < count && failure == 0;) {
            DWORD done = 0;
            // Windows' wchar_t is its UTF-16 unit.
            if (!::WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(units + at), static_cast<DWORD>(count - at),
                                 &done, nullptr))
                failure = ::GetLastError();
            at += done;
        }
        count = 0;
    };
    const auto emit = [&](char32_t c) {
        count = static_cast<std::size_t>(put_utf16(c, units + count) - units);
        if (count > console_units - 2) flush();  // room kept for a whole pair
    };
    for (std::size_t i = 0; i < size && failure == 0; ++i) feed_utf8(d, static_cast<unsigned char>(bytes[i]), emit);
    flush();
    return failure;
}

// Standard output's sequence left incomplete by the last write_output.
utf8_feeder output_feeder;

// Whether the console's cursor is at the start of a line.
bool cursor_at_line_start(HANDLE handle)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    return ::GetConsoleScreenBufferInfo(handle, &info) != 0 && info.dwCursorPosition.X == 0;
}

}  // namespace

namespace platform {

void open_streams()
{
    input = open_stream(STD_INPUT_HANDLE);
    output = open_stream(STD_OUTPUT_HANDLE);
    error = open_stream(STD_ERROR_HANDLE);
}

std::size_t read_input(char* into, std::size_t size)
{
    return input.console ? read_console(into, size) : read_file(into, size);
}

void write_output(const char* bytes, std::size_t size)
{
    const DWORD failure = output.console ? write_console(output.handle, output_feeder, bytes, size)
                                         : write_file(output.handle, bytes, size);
    if (failure != 0) throw quiz_failure(failure_kind::output_error, reason(failure));
}

void write_error(const char* bytes, std::size_t size)
{
    if (!error.console) {
        write_file(error.handle, bytes, size);
        return;
    }
    utf8_feeder d;
    write_console(error.handle, d, bytes, size);
    if (d.missing > 0) {
        utf8_feeder fresh;  // the bytes end inside a sequence
        write_console(error.handle, fresh, "\xEF\xBF\xBD", 3);
    }
}

// The console echoes the Enter that ends every typed line, Ctrl-Z
// included, so after a typed answer the cursor is not left on the
// prompt's line, and the console can tell.
bool error_at_line_start() { return error.console && cursor_at_line_start(error.handle); }

bool input_is_terminal() { return input.console; }
bool output_is_terminal() { return output.console; }
bool error_is_terminal() { return error.console; }

// Windows has no job control: a program is never stopped and continued.
void notice_continue() {}

// Only a file on disk can take bytes back; pipes and the console cannot.
bool input_can_seek() { return !input.console && ::GetFileType(input.handle) == FILE_TYPE_DISK; }

void give_back_input(std::size_t count)
{
    if (count == 0 || !input_can_seek()) return;
    LARGE_INTEGER back;
    back.QuadPart = -static_cast<LONGLONG>(count);
    ::SetFilePointerEx(input.handle, back, nullptr, FILE_CURRENT);
}

}  // namespace platform
