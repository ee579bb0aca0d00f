// The number reader's state between the pieces of an answer: what
// number_read.cpp keeps while it reads an answer given in pieces, and
// while it reads a whole answer, which is one piece. Only number_read.cpp
// looks inside; number_text.h holds it so that a caller can keep one on
// its stack. Its size is fixed, whatever the answer's length.
#pragma once

#include <cstddef>
#include <cstdint>

// More significant digits than this never change how a decimal rounds to a
// double, as long as a nonzero digit stands in for any that are dropped:
// the exact halfway point between two doubles has at most 767 of them.
constexpr std::size_t kept_digits = 768;

// Where the match has come to in the answer's syntax: before anything but
// spaces, after the sign, in the digits before the point, at a point with
// no digit before it, in the digits after the point, just after the e of
// the exponent, after its sign, in its digits, or in a name (inf,
// infinity, nan).
enum class number_part : unsigned char {
    start,
    sign,
    integer,
    point,
    fraction,
    exponent_mark,
    exponent_sign,
    exponent,
    name
};

// Stage 1, the mapping: a character that a piece's end cut, its first
// bytes until the next piece completes it; the digit cache, the digit zero
// of the script met last (0 for none) and, when its digits are two bytes
// with one lead byte, that lead byte and the second byte of its zero (else
// lead is 0); and whether it met a character that is unreadable.
struct number_mapping {
    char cut[4];
    unsigned char cut_size = 0;
    unsigned char script_lead = 0, script_trail = 0;
    bool unreadable = false;
    char32_t script_zero = 0;
};

// Stages 2 to 4, the match: the last character matched ('\0' before the
// first), which an underscore must follow and precede a digit of; whether
// a space came after the number began; and what the match hands on,
// counted rather than kept: the digits before the point, the zeros before
// the first significant digit, the first kept_digits significant digits
// and whether a nonzero digit came after them, the written exponent (held
// at a limit), and the name's first letters. Once unreadable, it reads no
// more.
struct number_match {
    bool unreadable = false;
    char previous = '\0';
    bool trailing_space = false;
    number_part part = number_part::start;
    bool negative = false;
    bool exponent_negative = false;
    bool sticky = false;
    unsigned char name_size = 0;
    std::uint64_t integer_digits = 0;
    std::uint64_t leading_zeros = 0;
    std::int64_t exponent = 0;
    std::size_t kept_size = 0;
    char name[8];                // "infinity", the longest name
    char kept[kept_digits + 1];  // room for a sticky digit after them
};

struct number_reader {
    number_mapping mapping;
    number_match match;
};
