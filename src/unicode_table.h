// Classes of the code points outside ASCII that take part in reading a number.
#pragma once

namespace unicode {

constexpr int other = -1;  // any other code point: makes a number unreadable
constexpr int space = -2;  // white space: general category Zs, or bidi class B, S or WS

// For a code point above U+007F: its value 0-9 when it is a decimal digit
// (general category Nd), `space` when it is white space, `other` otherwise.
// Code points above U+10FFFF are `other`.
int classify(char32_t cp);

}  // namespace unicode
