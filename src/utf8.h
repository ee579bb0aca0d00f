// Decoding UTF-8, one code point at a time: the number reader and the error
// report both walk an answer this way.
#pragma once

#include <cstddef>

// The range a sequence's second byte must be in, after the lead byte
// `lead`: 80..BF, narrower where the whole range would give an overlong
// form (after E0 and F0), a surrogate (ED) or more than U+10FFFF (F4).
struct utf8_byte_range {
    unsigned char low;
    unsigned char high;
};

constexpr utf8_byte_range utf8_second_byte(unsigned char lead)
{
    utf8_byte_range range{0x80, 0xBF};
    if (lead == 0xE0) range.low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) range.high = 0x9F;  // surrogates U+D800..U+DFFF
    if (lead == 0xF0) range.low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) range.high = 0x8F;  // above U+10FFFF
    return range;
}

// Decodes the UTF-8 sequence at p (p < end) into cp and returns its length,
// or 0 when the bytes there are not valid UTF-8: a stray continuation byte,
// an overlong form, an encoded surrogate, a value above U+10FFFF, or a
// sequence cut short. Always inlined: the mapping loop calls it for every
// non-ASCII character, and most of them take its first two branches.
[[gnu::always_inline]] inline int decode_utf8(const char* p, const char* end, char32_t& cp)
{
    const auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {  // the most common, up to U+07FF
        if (end - p < 2 || (byte(1) & 0xC0) != 0x80) return 0;
        cp = static_cast<char32_t>((b0 & 0x1F) << 6 | (byte(1) & 0x3F));
        return 2;
    }
    int len;
    utf8_byte_range second;  // in each branch, which leaves the compiler fewer leads to test
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        second = utf8_second_byte(b0);
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        second = utf8_second_byte(b0);
    } else {
        return 0;
    }
    if (end - p < len) return 0;
    if (byte(1) < second.low || byte(1) > second.high) return 0;
    char32_t value = b0 & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        if (i > 1 && (byte(i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    cp = value;
    return len;
}
