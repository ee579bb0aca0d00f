// What the quiz says, piece by piece, for the end-to-end tests and the
// dialogue fuzzer: cut from the pinned turn (tests/pinned_turn/, through
// the generated pinned_turn.h), the one place the tests and the release
// take the dialogue from.
#pragma once

#include <string>
#include <string_view>

#include "pinned_turn.h"

namespace quiz_test {

// The two lines that open every turn.
inline const std::string& header = pinned::header;
inline const std::string& ask_number = pinned::ask_number;
inline const std::string& right_verdict = pinned::right_verdict;
inline const std::string& wrong_verdict = pinned::wrong_verdict;
inline const std::string& ask_again = pinned::ask_again;
inline const std::string& goodbye = pinned::goodbye;

// The question about a number whose display form is `display`, e.g. "4.0".
inline std::string ask_guess(std::string_view display) { return std::string(display) + pinned::ask_guess; }

// One whole turn up to the play-again question: the number written back
// as `display`, and the verdict on a `right` or wrong guess.
inline std::string turn(std::string_view display, bool right)
{
    return header + ask_number + ask_guess(display) + (right ? right_verdict : wrong_verdict) + ask_again;
}

}  // namespace quiz_test
