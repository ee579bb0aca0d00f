// Quoting an answer for the error report; quote.h says what the quote
// shows. One pass over the answer, a character at a time (a code point, or
// a byte that is no UTF-8, which the cluster rules take as a control):
//   1. The cluster rules (unicode::starts_cluster) say whether the
//      character begins an extended grapheme cluster. Where the current
//      cluster began, in the answer and in the quote, is kept, and whether
//      its first character was shown as typed.
//   2. Before the cut it is counted. From the cut on, the pass stops at the
//      next cluster's start, or at once when the current cluster began with
//      an escape; otherwise the character is counted past the cut, and
//      once more than max_past_quote_cut are, the cluster is taken back out
//      of the quote and the pass stops at its start.
//   3. It is written escaped (\xHH for a byte that is no UTF-8 and for an
//      ASCII control, \t, \" and \\, \u{...} for what prints nothing
//      visible and for a combining mark not right after a character shown
//      as typed) or as its own bytes.
//   4. The closing quote mark follows, and, when the pass stopped before
//      the answer's end, the answer's length: "... (N bytes)".

#include "quote.h"

#include <charconv>
#include <cstddef>
#include <string>

#include "unicode_table.h"
#include "utf8.h"

namespace {

// What the cluster rules are given for a byte that is no UTF-8: no code
// point, which they take as a control, a cluster of its own.
constexpr char32_t no_code_point = 0x110000;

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

std::string quote_answer(std::string_view text) { return quote_answer(text, text.size()); }

std::string quote_answer(std::string_view text, std::uint64_t size)
{
    std::string out = "\"";
    const char* p = text.data();
    const char* const end = p + text.size();
    // Whether the last thing written is a character shown as typed, which a
    // combining mark after it combines with.
    bool after_as_typed = false;
    // The cluster of the last character: where it begins in the text and in
    // `out`, and whether its first character was shown as typed.
    unicode::cluster_state clusters;
    const char* cluster = p;
    std::size_t cluster_in_out = out.size();
    bool cluster_as_typed = false;
    int count = 0;
    int past_cut = 0;
    while (p != end) {
        char32_t cp = no_code_point;
        const int len = decode_utf8(p, end, cp);
        const bool starts = unicode::starts_cluster(clusters, len == 0 ? no_code_point : cp);
        if (count < quote_cut) {
            ++count;
        } else if (starts || !cluster_as_typed) {
            break;
        } else if (++past_cut > max_past_quote_cut) {
            out.resize(cluster_in_out);
            p = cluster;
            break;
        }
        if (starts) {
            cluster = p;
            cluster_in_out = out.size();
        }
        if (len == 0) {
            append_byte_escape(out, static_cast<unsigned char>(*p++));
            after_as_typed = cluster_as_typed = false;  // the byte is a cluster of its own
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
        } else if (unicode::is_unprinted(cp) || (!after_as_typed && unicode::is_mark(cp))) {
            append_code_point_escape(out, cp);
        } else {
            out.append(p, static_cast<std::size_t>(len));
            as_typed = true;
        }
        after_as_typed = as_typed;
        if (starts) cluster_as_typed = as_typed;
        p += len;
    }
    out += '"';
    // Past max_quoted_bytes the loop has always stopped: it shows at most
    // quote_cut + max_past_quote_cut characters and decodes one more.
    if (p != end || text.size() < size) out += "... (" + std::to_string(size) + " bytes)";
    return out;
}
