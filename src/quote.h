// The answer as the error report quotes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The characters (code points, and bytes that are no UTF-8) a quote shows
// before its cut.
constexpr int quote_cut = 64;

// The most characters a quote shows past its cut: the rest of the extended
// grapheme cluster (UAX #29) the cut falls in, which a reader sees as one
// character: a letter and its marks, a flag, an emoji with its skin tone, a
// ZWJ sequence, a Hangul syllable written as jamo, an Indic conjunct.
// Unicode bounds no cluster's length, but its Stream-Safe Text Format allows
// no more than 30 marks in a row, and the longest emoji sequence it
// recommends is 10 code points, so 30 more keep every cluster real text
// holds. A longer one, made only to be long, is left out whole instead, so
// that the report stays short and never shows part of one.
constexpr int max_past_quote_cut = 30;

// The longest quote in bytes: each character shown takes at most 10
// (\u{10ffff}), then come the two quote marks and "... (N bytes)", N of at
// most 20 digits.
constexpr std::size_t max_quote_size = (quote_cut + max_past_quote_cut) * 10 + 2 + 32;

// The answer in double quotes for an error report: its first quote_cut
// characters, with invalid bytes, the characters that print nothing visible
// (controls, format characters, spaces other than U+0020, unassigned code
// points and the like) and combining marks with no character shown as typed
// before them escaped, so that the report shows exactly what was typed. The
// cut falls between extended grapheme clusters: a cluster that begins with a
// character shown as typed keeps the rest of it past the cut, up to
// max_past_quote_cut characters, and is left out whole when longer. A
// cluster that begins with an escape is cut like any text: nothing is drawn
// joined to an escape.
// A shortened answer is followed by its length: "... (N bytes)".
std::string quote_answer(std::string_view text);

// The most bytes of an answer that its quote depends on, its length aside:
// the quote shows at most quote_cut + max_past_quote_cut characters, of at
// most 4 bytes each, and looks at one more to find where the last cluster
// ends.
constexpr std::size_t max_quoted_bytes = 4 * (quote_cut + max_past_quote_cut + 1);

// quote_answer of an answer of `size` bytes of which only the first are at
// hand: `start` holds all of them, or its first max_quoted_bytes at least.
// For an answer read in pieces, which is never held whole.
std::string quote_answer(std::string_view start, std::uint64_t size);
