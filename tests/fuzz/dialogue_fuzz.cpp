// Fuzzes the whole dialogue: quiz_main, the body of the program's main,
// reads the input from a memfd on descriptor 0 and writes to memfds on
// descriptors 1 and 2. A small model of the dialogue,
// written here independently of the loop, says what the input implies:
// the exact bytes on standard output, the exit status, and the one line on
// standard error when the run fails.
//
// Inputs are the bytes fed to the program, except that an input starting
// with byte 0xFF is a compact form of a long stream: after the 0xFF, the
// three bytes 0xFE k b stand for byte b repeated (k + 1) * 4096 times, and
// every other byte stands for itself, up to 1.25 MiB in all. Lines longer
// than a MiB, and line ends at the edges of the loop's 64 KiB reads, are
// reachable that way; longer streams would only make every run slower.
#include <sanitizer/common_interface_defs.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "dialogue_texts.h"
#include "failure.h"
#include "fuzz_text.h"
#include "number_text.h"
#include "quiz_loop.h"

namespace {

using namespace quiz_test;

constexpr std::size_t max_stream = 5 << 18;

std::string expand(std::string_view data)
{
    if (data.empty() || static_cast<unsigned char>(data[0]) != 0xFF) return std::string(data);
    std::string stream;
    for (std::size_t i = 1; i < data.size() && stream.size() < max_stream; ++i) {
        if (static_cast<unsigned char>(data[i]) == 0xFE && i + 2 < data.size()) {
            const std::size_t count = (static_cast<unsigned char>(data[i + 1]) + 1u) * 4096u;
            stream.append(std::min(count, max_stream - stream.size()), data[i + 2]);
            i += 2;
        } else {
            stream += data[i];
        }
    }
    return stream;
}

// Lines end at LF, CR LF or a lone CR; a last line without an end counts.
struct line_reader {
    std::string_view text;
    std::size_t pos = 0;

    std::optional<std::string_view> next()
    {
        if (pos == text.size()) return std::nullopt;
        const std::size_t stop = text.find_first_of("\r\n", pos);
        if (stop == std::string_view::npos) {
            const std::string_view line = text.substr(pos);
            pos = text.size();
            return line;
        }
        const std::string_view line = text.substr(pos, stop - pos);
        pos = stop + 1;
        if (text[stop] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        return line;
    }
};

// Even: a finite whole number divisible by 2. Every double from 2^53 up is
// a whole even number.
bool is_even(double num)
{
    if (!std::isfinite(num) || std::trunc(num) != num) return false;
    const double magnitude = std::fabs(num);
    return magnitude >= 0x1p53 || static_cast<std::int64_t>(magnitude) % 2 == 0;
}

struct model_result {
    int status = 0;
    std::string out;
    std::string err;
};

model_result model(std::string_view input)
{
    model_result r;
    line_reader lines{input};
    const auto failure = [&](std::string_view cause) {
        r.status = 1;
        r.err = report_line(cause);
        return r;
    };
    for (;;) {
        r.out += header;
        r.out += ask_number;
        const auto number = lines.next();
        if (!number) return failure(failure_cause(failure_kind::end_of_input));
        double num;
        try {
            num = parse_number(*number);
        } catch (const quiz_failure& e) {
            return failure(e.what());
        }
        char display[max_display_length];
        r.out += ask_guess({display, format_number(num, display)});

        const auto guess = lines.next();
        if (!guess) return failure(failure_cause(failure_kind::end_of_input));
        r.out += fuzz_model::equals_folded(*guess, is_even(num) ? "even" : "odd") ? right_verdict : wrong_verdict;

        r.out += ask_again;
        const auto again = lines.next();
        if (!again) return failure(failure_cause(failure_kind::end_of_input));
        if (*again == "n" || *again == "N") {
            r.out += goodbye;
            return r;
        }
    }
}

[[noreturn]] void fail(const char* what, std::string_view input, std::string_view expected, std::string_view got)
{
    std::size_t at = 0;
    while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
    const std::size_t from = at > 60 ? at - 60 : 0;
    std::fprintf(stderr,
                 "dialogue_fuzz: %s\n  input:    \"%s\"\n  first difference at byte %zu\n"
                 "  expected: \"%s\"\n  got:      \"%s\"\n",
                 what, escaped(input, 400).c_str(), at, escaped(expected.substr(from), 160).c_str(),
                 escaped(got.substr(from), 160).c_str());
    std::abort();
}

[[noreturn]] void system_failure(const char* what)
{
    std::perror(what);
    std::abort();
}

int input_fd, output_fd, error_fd;
int saved_fd[3];

void rewrite(int fd, std::string_view content)
{
    if (::ftruncate(fd, 0) != 0) system_failure("ftruncate");
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t n = ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (n <= 0) system_failure("pwrite");
        done += static_cast<std::size_t>(n);
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) system_failure("lseek");
}

std::string contents(int fd)
{
    std::string text;
    char buffer[1 << 16];
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0) system_failure("pread");
        if (n == 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
}

void redirect(int from, int to)
{
    if (::dup2(from, to) != to) system_failure("dup2");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    input_fd = ::memfd_create("quiz-stdin", MFD_CLOEXEC);
    output_fd = ::memfd_create("quiz-stdout", MFD_CLOEXEC);
    error_fd = ::memfd_create("quiz-stderr", MFD_CLOEXEC);
    if (input_fd < 0 || output_fd < 0 || error_fd < 0) system_failure("memfd_create");
    for (int fd = 0; fd < 3; ++fd) {
        saved_fd[fd] = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (saved_fd[fd] < 0) system_failure("fcntl(F_DUPFD_CLOEXEC)");
    }
    // Sanitizer reports go to the real standard error even while the loop
    // runs with descriptor 2 on a memfd.
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(saved_fd[2])));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = expand({reinterpret_cast<const char*>(data), size});
    rewrite(input_fd, input);
    rewrite(output_fd, {});
    rewrite(error_fd, {});

    std::fflush(nullptr);
    redirect(input_fd, 0);
    redirect(output_fd, 1);
    redirect(error_fd, 2);
    reset_streams();
    const int status = quiz_main();
    for (int fd = 0; fd < 3; ++fd) redirect(saved_fd[fd], fd);

    const model_result expected = model(input);
    const std::string out = contents(output_fd), err = contents(error_fd);
    if (out != expected.out) fail("standard output differs", input, expected.out, out);
    if (err != expected.err) fail("standard error differs", input, expected.err, err);
    if (status != expected.status)
        fail(status == 0 ? "exit status 0 for a failed run" : "nonzero exit status", input,
             std::to_string(expected.status), std::to_string(status));
    return 0;
}
