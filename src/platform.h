// What the quiz asks of the operating system, and nothing more: reading
// standard input and giving back to a file what was read beyond the last
// line used, writing standard output and the report on standard error,
// whether the player reads them on a terminal, and when the program was
// continued after a stop. Each kind of system has one implementation of
// it: platform_posix.cpp, platform_windows.cpp, and platform_web.cpp for
// WebAssembly; the rest of the program is plain C++.
#pragma once

#include <cstddef>

namespace platform {

// Readies the standard streams for the quiz's bytes; called once, first.
void open_streams();

// Reads at most `size` bytes of standard input into `into`, waiting until
// there are some. Returns how many, or 0 at the end of input, or
// `continued` (see notice_continue). Throws quiz_failure (input_error) when
// reading fails.
std::size_t read_input(char* into, std::size_t size);

// What read_input returns, having read nothing, when the program has been
// stopped from the terminal (Ctrl-Z) and is in the terminal's foreground
// again (fg) since it last returned `continued`, whether a continue
// brought it there or, after bg, the shell gave it the foreground with no
// signal: at the latest when it would wait for input (after the latter,
// within a moment). Meanwhile others (the shell) may have written to
// the screen, and the caller shows again what waits for an answer. A
// continue after any other stop, or after none, is not told. Only after
// notice_continue.
inline constexpr std::size_t continued = static_cast<std::size_t>(-1);

// From now on, the program stops as before when the terminal stops it, and
// read_input returns `continued` as told there; called once, when standard
// output is a terminal. It never stops or signals other programs. Where the
// system does not stop and continue programs, it does nothing.
void notice_continue();

// Writes all `size` bytes to standard output, waiting while it is full.
// Throws quiz_failure (output_error) when writing fails.
void write_output(const char* bytes, std::size_t size);

// Writes all `size` bytes to standard error, waiting while it is full, as
// write_output does; at a console, as one text of its own. A failure there
// has nowhere left to be told, so it is ignored.
void write_error(const char* bytes, std::size_t size);

// Whether standard error is a terminal whose cursor is known to be at the
// start of a line: only where the terminal can tell where its cursor is
// (the Windows console). Elsewhere false.
bool error_at_line_start();

// Moves standard input's position back over the last `unused` bytes read,
// so that whoever reads the input next starts with them, when standard
// input is a file that can seek. A pipe or a terminal cannot take bytes
// back: there it does nothing, and so it does when moving fails.
void give_back_input(std::size_t unused);

// Whether standard input is a file that can seek: one that takes bytes
// back, and whose reads never wait.
bool input_can_seek();

// Whether standard input, standard output, and standard error is a
// terminal.
bool input_is_terminal();
bool output_is_terminal();
bool error_is_terminal();

}  // namespace platform
