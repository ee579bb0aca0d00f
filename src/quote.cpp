// Quoting an answer for the error report.

#include "quote.h"

#include <charconv>
#include <cstddef>
#include <string>

#include "unicode_table.h"
#include "utf8.h"

std::string quote_answer(std::string_view text)
{
    constexpr int shown = 64;
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    const char* p = text.data();
    const char* const end = p + text.size();
    for (int count = 0; p != end && count < shown; ++count) {
        char32_t cp;
        const int len = decode_utf8(p, end, cp);
        if (len == 0) {
            const auto b = static_cast<unsigned char>(*p++);
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
            continue;
        }
        if (cp == '"' || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || cp == 0x7F) {
            out += "\\x";
            out += hex[cp >> 4];
            out += hex[cp & 15];
        } else if (unicode::is_unprinted(cp)) {
            out += "\\u{";
            char digits[8];
            const auto stop = std::to_chars(digits, digits + sizeof digits, cp, 16).ptr;
            out.append(digits, stop);
            out += '}';
        } else {
            out.append(p, static_cast<std::size_t>(len));
        }
        p += len;
    }
    out += '"';
    if (p != end) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}
