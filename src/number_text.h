// Conversions between the text a player types and the numbers the quiz judges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "failure.h"
#include "number_reader.h"
#include "quote.h"

// Reads UTF-8 text as a double, correctly rounded (ties to even), or throws
// quiz_failure of the kind unreadable_number, whose cause quotes the answer
// as quote_answer does. Accepted: optional sign, digits with an optional
// point and an optional exponent, or inf / infinity / nan in any case;
// underscores between digits; non-ASCII decimal digits read by value; ASCII
// and Unicode white space around the number.
// It allocates memory only to throw (the cause's text), and takes no memory
// in proportion to the answer's length: an answer with a non-ASCII
// character is mapped to ASCII a part at a time, in a buffer on the stack.
double parse_number(std::string_view text);

// parse_number for an answer that is not looked at again, as the quiz reads
// the number it asks for: the same value or the same failure. It reads the
// answer where it stands, as parse_number does, and leaves it as it is.
double parse_number_in_place(std::span<char> text);

// The display form is in fixed notation for decimal exponents from
// min_fixed_exponent to max_fixed_exponent, 0.0001 to 9999999999999998.0 in
// magnitude, and in scientific notation outside them.
constexpr int min_fixed_exponent = -4;
constexpr int max_fixed_exponent = 15;

// The most significant digits a display form has: the shortest digits that
// read back to a double are never more than 17.
constexpr int max_digits = std::numeric_limits<double>::max_digits10;

// The longest display form, "-2.2250738585072014e-308": a sign, max_digits
// significant digits, the point, and "e" with a sign and three digits. The
// fixed forms are shorter (number_write.cpp proves it).
constexpr std::size_t max_display_length = 1 + max_digits + 1 + 2 + 3;

// An answer with a non-ASCII character is mapped to ASCII in a buffer of
// this many bytes on the stack, a part at a time when it is longer: a part
// big enough that what each costs beside its bytes is small. Every answer
// typed the usual way fits whole: a double's longest display form written
// in four-byte digits takes 4 * max_display_length = 96 bytes, which
// leaves room for spaces around it; and the buffer is a small part of any
// stack.
constexpr std::size_t mapped_on_stack = 4096;
static_assert(mapped_on_stack >= 4 * max_display_length, "a display form in four-byte digits fits on the stack");

// Reading an answer given in pieces, for one too long to hold whole:
// parse_number of the whole answer gives the same value or the same
// failure, since it reads a whole answer as one such piece. Each piece
// goes to read_number_piece in order, cut anywhere, inside a character
// too; then finish_number gives the value or throws. All it keeps is in
// this struct, of a fixed size whatever the answer's length; it allocates
// only to throw. A new one reads a new answer. Only number_read.cpp looks
// inside.
struct number_in_pieces {
    number_reader reader;
    // For the report: the answer's length, and its first bytes.
    std::uint64_t size = 0;
    char start[max_quoted_bytes];
    std::size_t start_size = 0;
};

// Reads the next piece of an answer into `reader`.
void read_number_piece(number_in_pieces& reader, std::string_view piece);

// The value of the answer whose pieces `reader` read, as parse_number gives
// it, or throws the same quiz_failure.
double finish_number(number_in_pieces& reader);

// Whether `text` with A-Z folded to a-z is `word`, which is lower-case
// ASCII. The names inf, infinity and nan are read in either case this way.
// For the dialogue's answers it decides the same as the full Unicode
// lower-case mapping would: no character outside A-Z lower-cases to a text
// that equals "even", "odd" or "n" (KELVIN SIGN gives k, DOTTED CAPITAL I
// gives i and a combining dot).
inline bool equals_folded(std::string_view text, std::string_view word)
{
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c) != word[i]) return false;
    }
    return true;
}

// Writes the display form of `value` (shortest digits that read back to the
// same double; fixed notation for decimal exponents min_fixed_exponent to
// max_fixed_exponent, scientific otherwise; "inf", "-inf", "nan") to `out`,
// which must have room for max_display_length chars, and returns the end of
// what it wrote. It never fails: it writes only to `out`, allocates nothing
// and throws nothing.
char* format_number(double value, char* out) noexcept;

// The same two conversions without any of their shortcuts, so that the
// tests can run one table of cases through both forms and see the same
// results. parse_number_without_shortcuts takes every answer through all
// five stages of reading a character at a time: no fast path for plain
// numbers; ASCII text too is mapped; every non-ASCII character is looked
// up in the Unicode tables, with no cache of the last script's digits; and
// no run of digits or spaces is taken a block at a time.
// format_number_without_shortcuts finds every number's digits by the
// general path, whole numbers and numbers with a few decimals included.
double parse_number_without_shortcuts(std::string_view text);
char* format_number_without_shortcuts(double value, char* out) noexcept;
