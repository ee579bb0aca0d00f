// The quiz's turn loop and its dialogue on standard input and output.
#pragma once

#include <cstddef>
#include <string_view>

// The program: plays the quiz, and when it fails writes one line saying why
// to standard error. At a terminal where the input ended, or reading it
// failed, on a prompt's line, a line end comes first, so that the report
// starts a line of its own. When standard input is a file that can seek,
// its position is left just after the last line used, for whoever reads
// it next. Returns the exit status, 0 after "program exited" and 1 after
// a failure.
// main() only calls it.
int quiz_main();

// Plays turns until the player answers n to the play-again question, then
// says goodbye and returns the exit status 0. Throws quiz_failure (an
// unreadable number, the end of input, a failure to read or write) or
// std::bad_alloc.
int run_quiz();

// The loop's sizes, each with its reason.
//
// 64 KiB, a pipe's capacity on Linux: the output buffer fills a pipe in one
// write, and the input buffer starts this large, so that the first read of
// a file takes this much.
constexpr std::size_t io_chunk = std::size_t{1} << 16;

// 1 MiB, about a core's own (second-level) cache: a long line is read at
// most this much at a time, so that its end is searched for while the
// bytes just read are still in the cache. It is also the most the input
// buffer holds: an answer up to this long is held whole and read at once,
// and a longer one is read in pieces of this size as they come, so that
// memory stays the same whatever the answer's length.
constexpr std::size_t max_read = std::size_t{1} << 20;

// The end of an answer is looked for byte by byte in its first short_line
// bytes, and in bigger steps after them: most answers end within a few
// bytes, before a call to memchr would have paid for itself.
constexpr long short_line = 32;

// Writes the prompt, makes all output visible, and reads one line of
// standard input. The line ends at LF, CR LF or a lone CR, none of which
// belongs to the answer; the last line may also end with the input. When
// standard input and output are terminals, where the keys are echoed, an
// answer that ends with the input is followed by the line end the player
// never typed. When standard output is a terminal, a program stopped from
// the terminal (Ctrl-Z) and brought back to its foreground (fg, after bg
// too) while it waits shows the prompt again. The answer stays valid until the next
// call. An answer longer than max_read is not held: what is returned is
// then its first bytes, more than any word the quiz compares it with.
std::string_view ask(std::string_view prompt);

// Whether the guess is right: "even" for a finite whole multiple of 2, zero
// of either sign included, and "odd" for every other value, in any case.
bool judge_guess(double num, std::string_view guess);

// Forgets what the input and output buffers hold, as at the start of the
// process. For the dialogue fuzzer, which plays a whole game per input in
// one process; the program itself never needs it.
void reset_streams();
