// UTF-16 to UTF-8 and back in pieces, as the Windows console hands typed
// text over and takes the program's output: one read may end between the
// two halves of a surrogate pair, and the next read starts with the second
// half; one write may end inside a UTF-8 sequence, and the next write
// completes it. Plain C++, so that the conversions are tested on every
// platform, not only under Windows.
#pragma once

#include <cstddef>

#include "utf8.h"

// The state carried from one piece to the next: a high surrogate that
// ended the last piece and waits for its low one.
struct utf16_decoder {
    char16_t high = 0;
};

// The most bytes utf16_to_utf8 writes for `count` units:
// - a unit alone gives at most 3 bytes (U+0800..U+FFFF, or U+FFFD for a
//   lone surrogate);
// - a pair gives 4 bytes for its two units, and a lone high surrogate
//   followed by a BMP unit gives 3 + 3, within 3 a unit too;
// - but a high surrogate waiting from the last piece has given nothing
//   yet: the first unit may complete it as a pair (4 bytes) or end it as
//   U+FFFD before itself (3 + 3 bytes), so that is 3 bytes more.
// A high surrogate that ends the piece gives nothing until the next one.
constexpr std::size_t utf8_room(std::size_t count) { return 3 * count + 3; }

// Writes the UTF-8 of code point `c` at `to`; returns the end.
inline char* put_utf8(char32_t c, char* to)
{
    if (c < 0x80) {
        *to++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *to++ = static_cast<char>(0xC0 | (c >> 6));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *to++ = static_cast<char>(0xE0 | (c >> 12));
        *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *to++ = static_cast<char>(0xF0 | (c >> 18));
        *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return to;
}

// Converts units[0, count) to UTF-8 at `to`, which has room for
// utf8_room(count) bytes; returns the end of what it wrote. A high
// surrogate at the end is kept in `d` for the next piece; a surrogate
// without its other half becomes U+FFFD.
inline char* utf16_to_utf8(utf16_decoder& d, const char16_t* units, std::size_t count, char* to)
{
    constexpr char32_t replacement = 0xFFFD;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        const bool is_high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool is_low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (d.high != 0) {
            const char16_t high = d.high;
            d.high = 0;
            if (is_low) {
                to = put_utf8(0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{unit} - 0xDC00), to);
                continue;
            }
            to = put_utf8(replacement, to);
        }
        if (is_high)
            d.high = unit;
        else
            to = put_utf8(is_low ? replacement : char32_t{unit}, to);
    }
    return to;
}

// UTF-8 to code points, a byte at a time, so that a sequence may arrive in
// two writes. Each maximal part of an ill-formed sequence becomes one
// U+FFFD, the Unicode Standard's recommended practice: "\xE2\x82" followed
// by "A" is U+FFFD then A. It takes the same sequences as decode_utf8
// (utf8.h), which checks a whole sequence at once.
struct utf8_feeder {
    char32_t code = 0;                 // the bits of the sequence so far
    int missing = 0;                   // continuation bytes still to come
    utf8_byte_range next{0x80, 0xBF};  // the range the next byte must be in
};

// Feeds one byte; calls emit(code point) for each character completed.
template <class Emit>
void feed_utf8(utf8_feeder& d, unsigned char byte, Emit emit)
{
    constexpr char32_t replacement = 0xFFFD;
    if (d.missing > 0) {
        if (byte >= d.next.low && byte <= d.next.high) {
            d.code = (d.code << 6) | (byte & 0x3F);
            d.next = {0x80, 0xBF};
            if (--d.missing == 0) emit(d.code);
            return;
        }
        d.missing = 0;
        emit(replacement);  // then the byte starts afresh
    }
    d.next = utf8_second_byte(byte);
    if (byte < 0x80) {
        emit(byte);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        d.code = byte & 0x1F;
        d.missing = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        d.code = byte & 0x0F;
        d.missing = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        d.code = byte & 0x07;
        d.missing = 3;
    } else {
        emit(replacement);
    }
}

// Writes the UTF-16 of code point `c` (not a surrogate) at `to`: one unit,
// or a surrogate pair from U+10000 up. Returns the end.
inline char16_t* put_utf16(char32_t c, char16_t* to)
{
    if (c >= 0x10000) {
        *to++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        *to++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        *to++ = static_cast<char16_t>(c);
    }
    return to;
}
