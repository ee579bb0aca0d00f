// Quoting an answer for the error report.
//
// The quote shows the answer's first 64 characters (code points, and bytes
// that are no UTF-8), escaping what would not show as what was typed:
//   - invalid bytes as \xHH; the quote mark and the backslash with a
//     backslash; tab as \t; the other ASCII controls as \xHH;
//   - what prints nothing visible as \u{...};
//   - a combining mark with no character shown as typed before it: at the
//     start it would sit on the opening quote mark, after an escape on the
//     escape's last character. It is written as \u{...} too.
// The cut after the 64th character never parts a character shown as typed
// from the combining marks after it: they are shown with it, past the 64.

#include "quote.h"

#include <charconv>
#include <cstddef>
#include <string>

#include "unicode_table.h"
#include "utf8.h"

namespace {

// The characters shown before the cut.
constexpr int shown = 64;

// The most marks shown past the cut with the character before it. Text has
// no more than a few marks on one character; Unicode's Stream-Safe Text
// Format allows 30 in a row. When more follow, the character and all its
// marks are left out instead, so that the report stays short and never shows
// a character with only some of its marks.
constexpr int max_marks_past_cut = 30;

constexpr char hex[] = "0123456789abcdef";

void append_byte_escape(std::string& out, unsigned b)
{
    out += "\\x";
    out += hex[b >> 4];
    out += hex[b & 15];
}

void append_code_point_escape(std::string& out, char32_t cp)
{
    out += "\\u{";
    char digits[8];
    const auto stop = std::to_chars(digits, digits + sizeof digits, cp, 16).ptr;
    out.append(digits, stop);
    out += '}';
}

}  // namespace

std::string quote_answer(std::string_view text)
{
    std::string out = "\"";
    const char* p = text.data();
    const char* const end = p + text.size();
    // Whether the last thing written is a character shown as typed, which a
    // combining mark after it combines with.
    bool after_shown = false;
    // The last character that is no mark: where it starts in the text and in
    // `out`, and whether it was shown as typed. The marks after it are its.
    const char* base = p;
    std::size_t base_in_out = out.size();
    bool base_shown = false;
    int count = 0;
    int marks_past_cut = 0;
    while (p != end) {
        char32_t cp;
        const int len = decode_utf8(p, end, cp);
        const bool mark = len != 0 && unicode::is_mark(cp);
        if (count < shown) {
            ++count;
        } else if (!mark || !base_shown) {
            break;
        } else if (++marks_past_cut > max_marks_past_cut) {
            out.resize(base_in_out);
            p = base;
            break;
        }
        if (!mark) {
            base = p;
            base_in_out = out.size();
        }
        if (len == 0) {
            append_byte_escape(out, static_cast<unsigned char>(*p++));
            after_shown = base_shown = false;
            continue;
        }
        bool as_typed = false;
        if (cp == '"' || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || cp == 0x7F) {
            append_byte_escape(out, cp);
        } else if (unicode::is_unprinted(cp) || (mark && !after_shown)) {
            append_code_point_escape(out, cp);
        } else {
            out.append(p, static_cast<std::size_t>(len));
            as_typed = true;
        }
        after_shown = as_typed;
        if (!mark) base_shown = as_typed;
        p += len;
    }
    out += '"';
    if (p != end) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}
