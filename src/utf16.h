// UTF-16 to UTF-8 in pieces, as the Windows console hands typed text over:
// one read may end between the two halves of a surrogate pair, and the
// next read starts with the second half. Plain C++, so that the
// conversion is tested on every platform, not only under Windows.
#pragma once

#include <cstddef>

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
