// The ways a run of the quiz can end in failure, and what the report on
// standard error says of each. Every failure travels as a quiz_failure
// (or std::bad_alloc, which the entry point reports as out_of_memory) from
// where it is found to the entry point, which writes report_line and exits
// with status 1.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

enum class failure_kind {
    unreadable_number,  // the answer to "Enter the number: " is not a number
    end_of_input,       // standard input ended before an answer began
    input_error,        // reading standard input failed
    output_error,       // writing standard output failed
    out_of_memory,      // no memory left for a long answer
};

// What the report says of a failure of this kind.
constexpr std::string_view failure_wording(failure_kind kind)
{
    switch (kind) {
    case failure_kind::unreadable_number: return "unreadable number";
    case failure_kind::end_of_input: return "end of input";
    case failure_kind::input_error: return "cannot read standard input";
    case failure_kind::output_error: return "cannot write to standard output";
    case failure_kind::out_of_memory: return "out of memory";
    }
    return "failed";
}

// The cause of a failure in words: the wording, then the detail when there
// is one (the quoted answer, the system's reason), as in
// `unreadable number: "abc"`.
inline std::string failure_cause(failure_kind kind, std::string_view detail = {})
{
    std::string cause(failure_wording(kind));
    if (!detail.empty()) cause.append(": ").append(detail);
    return cause;
}

// The report, one line on standard error: the program's name and the cause.
inline std::string report_line(std::string_view cause) { return "even-odd-quiz: " + std::string(cause) + "\n"; }
inline std::string report_line(failure_kind kind, std::string_view detail = {})
{
    return report_line(failure_cause(kind, detail));
}

// A failure on its way to the entry point; what() is its cause.
struct quiz_failure : std::runtime_error {
    failure_kind kind;
    explicit quiz_failure(failure_kind kind, std::string_view detail = {})
        : std::runtime_error(failure_cause(kind, detail)), kind(kind)
    {
    }
};
