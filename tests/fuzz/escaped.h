// Bytes shown in a fuzz target's failure report: printable ASCII as it is,
// everything else as \xHH, at most `limit` bytes of it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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
