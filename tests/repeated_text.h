// Long answers for the tests, built from a repeated piece.
#pragma once

#include <string>
#include <string_view>

namespace quiz_test {

// `piece` written `times` times in a row.
inline std::string repeated(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

}  // namespace quiz_test
