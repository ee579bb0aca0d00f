// The UTF-8 decoder that reading a number and quoting an answer share.
#pragma once

#include <cstddef>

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
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0;  // overlong below U+0800
        if (b0 == 0xED) hi = 0x9F;  // surrogates U+D800..U+DFFF
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;  // overlong below U+10000
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (end - p < len) return 0;
    if (byte(1) < lo || byte(1) > hi) return 0;
    char32_t value = b0 & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        if (i > 1 && (byte(i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    cp = value;
    return len;
}
