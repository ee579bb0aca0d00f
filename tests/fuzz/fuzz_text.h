// Text helpers of the fuzz targets: bytes escaped for a failure report, and
// the ASCII case folding that the models compare words with.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Bytes shown in a fuzz target's failure report: printable ASCII as it is,
// everything else as \xHH, at most `limit` bytes of it.
inline std::string escaped(std::string_view text, std::size_t limit = 300)
{
    std::string out;
    for (unsigned char c : text.substr(0, limit)) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (text.size() > limit) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

// The models' own reading of text, written apart from the program's so that
// a fault there cannot hide in both. The namespace keeps a call from reaching
// the program's equals_folded by mistake.
namespace fuzz_model {

// Whether `text` with A-Z folded to a-z is `word`, which is lower-case ASCII.
inline bool equals_folded(std::string_view text, std::string_view word)
{
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != word[i]) return false;
    }
    return true;
}

}  // namespace fuzz_model
