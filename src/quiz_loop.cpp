// The entry point and the turn loop: the whole dialogue with the player.
#include "quiz_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <string>

#include "failure.h"
#include "number_text.h"
#include "platform.h"

namespace {

// ---------------------------------------------------------------------------
// Buffers of standard input and output
// ---------------------------------------------------------------------------

// Standard output, collected here and written out when full and
// right before the program reads or ends, so that every prompt is on the
// screen while the program waits and a long script costs few writes.
struct output_buffer {
    char data[io_chunk];
    std::size_t size = 0;
};

// Standard input as read. The current answer is a span of
// data[begin, ...), read in place, without a second copy. The buffer grows
// to hold the longest line read so far, up to max_read bytes: a longer
// answer is handed out in pieces of max_read bytes, each read before the
// next comes into the buffer.
struct input_buffer {
    char* data = nullptr;
    std::size_t capacity = 0;
    std::size_t begin = 0;  // start of what has not been answered yet
    std::size_t end = 0;    // end of what has been read
    bool at_end = false;    // the input has ended: platform::read_input returned 0
    bool after_cr = false;  // the last answer ended at a CR: an LF next belongs to it
    bool answer_goes_on = false;  // the piece handed out last is not the end of its answer
};

output_buffer out;
input_buffer in;

// Whether standard output is a terminal, where the player reads the
// dialogue. Set once, at the start.
bool screen = false;

// Whether the keys the player types are echoed among the dialogue: standard
// input and standard output are both terminals. A piped answer is not
// echoed, so no line end of it is missing there. Set once, at the start.
bool echoed = false;

// Whether the dialogue left the terminal's cursor in the middle of a line
// when standard input ended or reading it failed: after a prompt without a
// line end, where the report must not start. A terminal echoes nothing for
// Ctrl-D, so that is where the cursor stays when the input ends there;
// where the keys are not echoed, it stays there whatever came. Where they
// are, a read fails once the player ends a line, which Enter echoes: the
// report then starts at once. Set only where the input ends or fails, so
// that reading an answer costs no more.
bool cursor_mid_line = false;

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

void flush_output()
{
    const std::size_t size = out.size;
    out.size = 0;  // dropped even if the write fails, so it is never tried twice
    platform::write_output(out.data, size);
}

void put(std::string_view text)
{
    if (text.size() > io_chunk - out.size) {
        flush_output();
        if (text.size() > io_chunk) return platform::write_output(text.data(), text.size());
    }
    std::memcpy(out.data + out.size, text.data(), text.size());
    out.size += text.size();
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

// Reads more of standard input after data[begin, end), which moves to the
// front of the buffer. Flushes standard output first, since reading may
// wait for the player: whatever the program has written, the prompt above
// all, is then on the screen while it waits, and is shown again when the
// program is continued after a stop from the terminal. Returns false at
// the end of input. `prompt` waits for its answer.
bool read_more(std::string_view prompt)
{
    if (in.at_end) return false;
    if (in.begin > 0) {
        std::memmove(in.data, in.data + in.begin, in.end - in.begin);
        in.end -= in.begin;
        in.begin = 0;
    }
    if (in.end == in.capacity) {
        // Doubling: however long the line, all the growths together move
        // fewer than twice its bytes. What is pending is less than max_read
        // (take_piece hands out a full buffer of max_read bytes before it
        // reads more), so a full buffer is less than max_read, and doubled
        // it is at most max_read, both being io_chunk times a power of two.
        const std::size_t capacity = in.capacity == 0 ? io_chunk : in.capacity * 2;
        char* data = static_cast<char*>(std::realloc(in.data, capacity));
        if (data == nullptr) throw std::bad_alloc();
        in.data = data;
        in.capacity = capacity;
    }
    std::size_t got;
    for (;;) {
        flush_output();
        try {
            got = platform::read_input(in.data + in.end, std::min(in.capacity - in.end, max_read));
        } catch (const quiz_failure&) {
            // The report of a failed read is placed as at the end of input.
            cursor_mid_line = !echoed && !prompt.ends_with('\n');
            throw;
        }
        if (got != platform::continued) break;
        // Continued after a stop from the terminal (Ctrl-Z, then fg): the
        // shell has written its own lines meanwhile and left the cursor at
        // the start of a line, so the prompt, the whole question line for
        // the question, is shown again there. A CR first puts it at the line's start if
        // nothing moved the cursor, over the same prompt. What the player
        // had typed and handed over with one Ctrl-D is not shown again.
        put("\r");
        put(prompt);
    }
    in.end += got;
    in.at_end = got == 0;
    return got > 0;
}

// The first LF or CR in [p, end), or end. Most answers are short and end
// within a few bytes, looked at one by one; the rest of a long line, past
// short_line bytes, is left to memchr, which outruns anything simpler over
// many bytes.
const char* find_line_end(const char* p, const char* end)
{
    for (const char* const first = end - p > short_line ? p + short_line : end; p != first; ++p)
        if (*p == '\n' || *p == '\r') return p;
    if (p == end) return end;
    const auto size = [&](const char* stop) { return static_cast<std::size_t>(stop - p); };
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', size(end)));
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', size(lf ? lf : end)));
    return cr ? cr : lf ? lf : end;
}

// The next piece of the answer being read, in the input buffer: the rest of
// the answer when its line end comes within max_read bytes, or when the
// input ends; else its next max_read bytes, and in.answer_goes_on is set.
// It stays valid until the next read. `prompt` waits for the answer.
// Always inlined, as ask_bytes is: each question of the dialogue then has
// its own copy, its prompt known there, and the usual short answer is
// read without a call.
[[gnu::always_inline]] inline std::span<char> take_piece(std::string_view prompt)
{
    std::size_t scanned = 0;  // bytes after begin that hold no line end
    for (;;) {
        char* const begin = in.data + in.begin;
        const char* const stop = find_line_end(begin + scanned, in.data + in.end);
        if (stop != in.data + in.end) {
            const std::span<char> piece(begin, static_cast<std::size_t>(stop - begin));
            in.begin = static_cast<std::size_t>(stop - in.data) + 1;
            in.answer_goes_on = false;
            if (*stop == '\r') {
                // Answer at once: waiting to see whether an LF follows
                // would stall a script that answers prompt by prompt.
                if (in.begin == in.end)
                    in.after_cr = true;
                else if (in.data[in.begin] == '\n')
                    ++in.begin;
            }
            return piece;
        }
        scanned = in.end - in.begin;
        if (scanned == max_read) {
            in.begin = in.end;
            in.answer_goes_on = true;
            return {begin, scanned};
        }
        if (!read_more(prompt)) {
            if (scanned == 0 && !in.answer_goes_on) {
                cursor_mid_line = !prompt.ends_with('\n');
                throw quiz_failure(failure_kind::end_of_input);
            }
            // The answer ends with the input: the last line without a line
            // end, or at a terminal keys ended by Ctrl-D twice. Only now is
            // it complete; a single Ctrl-D hands over what was typed and
            // the answer goes on. Where the keys are echoed, the terminal's
            // cursor is still after the answer, and the line end that was
            // never typed goes out here, so that what follows does not run
            // on from the answer ("55.0 is even or odd?" after an answer of
            // 5). A piped answer leaves nothing on the screen to end.
            if (echoed) put("\n");
            const std::span<char> piece(in.data + in.begin, scanned);
            in.begin = in.end;
            in.answer_goes_on = false;
            return piece;
        }
    }
}

// ask, for the bytes of the answer, which may be read over: nothing looks
// at an answer again once it is read. Returns the whole answer, or its
// first piece when in.answer_goes_on.
[[gnu::always_inline]] inline std::span<char> ask_bytes(std::string_view prompt)
{
    put(prompt);
    if (in.after_cr) {
        in.after_cr = false;
        if ((in.begin != in.end || read_more(prompt)) && in.data[in.begin] == '\n') ++in.begin;
    }
    return take_piece(prompt);
}

// The number of an answer too long to hold, whose first piece is `first`,
// read piece by piece as they come, in memory of a fixed size. Kept out of
// line, so that the usual answer's path carries none of it.
[[gnu::noinline]] double read_number_in_pieces(std::span<char> first, std::string_view prompt)
{
    number_in_pieces reader;
    read_number_piece(reader, {first.data(), first.size()});
    while (in.answer_goes_on) {
        const std::span<char> piece = take_piece(prompt);
        read_number_piece(reader, {piece.data(), piece.size()});
    }
    return finish_number(reader);
}

// The number answered to `prompt`: read where it stands when it is held
// whole, else piece by piece.
double ask_number(std::string_view prompt)
{
    const std::span<char> answer = ask_bytes(prompt);
    if (!in.answer_goes_on) return parse_number_in_place(answer);
    return read_number_in_pieces(answer, prompt);
}

// How much of an answer too long to hold ask keeps: more than the longest
// word the quiz compares an answer with ("even"), so that a long answer is
// none of them.
constexpr std::size_t long_answer_kept = 8;
char long_answer_start[long_answer_kept];

// For ask: keeps the first bytes of an answer too long to hold, whose first
// piece is `first`, reads the rest and drops it. Returns what it kept.
[[gnu::noinline]] std::string_view drop_long_answer(std::span<char> first, std::string_view prompt)
{
    std::memcpy(long_answer_start, first.data(), long_answer_kept);
    while (in.answer_goes_on) take_piece(prompt);
    return {long_answer_start, long_answer_kept};
}

// When the last line used ended with a CR that was the last byte read, the
// byte after it is still unread, and an LF there belongs to that line. A
// file never keeps a reader waiting, so from a file it is read now, and
// used if it is an LF; returns how many bytes were read and not used (0
// or 1). Elsewhere reading on could wait for the player: nothing is read.
std::size_t unused_after_last_cr()
{
    if (!in.after_cr || !platform::input_can_seek()) return 0;
    char next;
    std::size_t got = 0;
    try {
        got = platform::read_input(&next, 1);
    } catch (const quiz_failure&) {
        return 0;  // the run is over; a failure to look further changes nothing
    }
    return got == 1 && next != '\n' ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Error report
// ---------------------------------------------------------------------------

// Writes the report, one line, to standard error. Where the dialogue left
// the cursor of its terminal in the middle of a line (cursor_mid_line:
// after a prompt without a line end that nothing echoed ended) and the
// report goes to a terminal too, a line end goes first, so that the
// report starts a line of its own; but not where the terminal tells that
// its cursor is at a line's start already (the Windows console). Through
// pipes and files the report is the line alone.
void report(std::string_view cause)
{
    std::string line = report_line(cause);
    if (screen && cursor_mid_line && platform::error_is_terminal() && !platform::error_at_line_start())
        line.insert(0, 1, '\n');
    platform::write_error(line.data(), line.size());
}

// Shows what the player has been shown so far, then says why the run
// failed. Returns the exit status of a failed run.
int fail(std::string_view cause)
{
    try {
        flush_output();
    } catch (const quiz_failure& output_failure) {
        report(output_failure.what());
        return 1;
    }
    report(cause);
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// The dialogue
// ---------------------------------------------------------------------------

std::string_view ask(std::string_view prompt)
{
    const std::span<char> answer = ask_bytes(prompt);
    if (!in.answer_goes_on) return {answer.data(), answer.size()};
    return drop_long_answer(answer, prompt);
}

bool judge_guess(double num, std::string_view guess)
{
    // Even means num % 2 == 0, zero of either sign included. Rather than
    // fmod, which loops over the exponent: halving is exact from 2 up, and
    // an even number's half is whole. Infinities and NaN fail the
    // comparisons, and so does every fraction below 2 but zero: all odd.
    const double a = std::fabs(num);
    const bool even = a == 0 || (a >= 2 && a <= std::numeric_limits<double>::max() && std::trunc(a * 0.5) == a * 0.5);
    return equals_folded(guess, even ? "even" : "odd");
}

// ---------------------------------------------------------------------------
// The turn loop and the entry point
// ---------------------------------------------------------------------------

void reset_streams()
{
    in.begin = in.end = 0;
    in.at_end = in.after_cr = in.answer_goes_on = false;
    out.size = 0;
    cursor_mid_line = false;
}

int run_quiz()
{
    for (;;) {
        put("It is the time to see if we could do better 😃\n");
        put("--------------------\n");
        const double num = ask_number("Enter the number: ");

        constexpr std::string_view question_tail = " is even or odd? 🤔🤔\n";
        char question[max_display_length + question_tail.size()];
        const char* const question_end =
            std::copy(question_tail.begin(), question_tail.end(), format_number(num, question));
        const std::string_view guess = ask({question, static_cast<std::size_t>(question_end - question)});
        if (judge_guess(num, guess))
            put("Bravoooo!!! 🥳🥳🥳\n");
        else
            put("wrong 😨, No problem, let's try again 😀\n");

        const std::string_view repeat = ask("-> do you want to perform another password? (y/n)");
        if (equals_folded(repeat, "n")) break;
    }
    put("program exited\n");
    return 0;
}

int quiz_main()
{
    platform::open_streams();
    screen = platform::output_is_terminal();
    echoed = screen && platform::input_is_terminal();
    if (screen) platform::notice_continue();
    int status;
    try {
        status = run_quiz();
        flush_output();
    } catch (const quiz_failure& failure) {
        status = fail(failure.what());
    } catch (const std::bad_alloc&) {
        status = fail(failure_cause(failure_kind::out_of_memory));
    }
    // Input is read in big blocks, beyond the last line used. From a file,
    // what is left after that line goes back, so that a command after the
    // quiz reads on from there, as `{ even-odd-quiz; cat; } < answers.txt`
    // does. The last line used is the last answer, the unreadable number
    // included, with its line end.
    platform::give_back_input(in.end - in.begin + unused_after_last_cr());
    return status;
}
