// What the quiz says, piece by piece, written out once for the end-to-end
// tests and the dialogue fuzzer.
#pragma once

#include <string>
#include <string_view>

namespace quiz_test {

// The two lines that open every turn.
inline const std::string header =
    "It is the time to see if we could do better 😃\n"
    "--------------------\n";
inline const std::string ask_number = "Enter the number: ";
inline const std::string right_verdict = "Bravoooo!!! 🥳🥳🥳\n";
inline const std::string wrong_verdict = "wrong 😨, No problem, let's try again 😀\n";
inline const std::string ask_again = "-> do you want to perform another password? (y/n)";
inline const std::string goodbye = "program exited\n";

// The question about a number whose display form is `display`, e.g. "4.0".
inline std::string ask_guess(std::string_view display) { return std::string(display) + " is even or odd? 🤔🤔\n"; }

// One whole turn up to the play-again question: the number written back
// as `display`, and the verdict on a `right` or wrong guess.
inline std::string turn(std::string_view display, bool right)
{
    return header + ask_number + ask_guess(display) + (right ? right_verdict : wrong_verdict) + ask_again;
}

}  // namespace quiz_test
