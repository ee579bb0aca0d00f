// Unicode classes of code points: those that take part in reading a number,
// and those the error report treats apart: the ones that print nothing
// visible, and combining marks.
#pragma once

namespace unicode {

constexpr int other = -1;  // any other code point: makes a number unreadable
constexpr int space = -2;  // white space: general category Zs, or bidi class B, S or WS

// For a code point above U+007F: its value 0-9 when it is a decimal digit
// (general category Nd), `space` when it is white space, `other` otherwise.
// Code points above U+10FFFF are `other`.
int classify(char32_t cp);

// Whether a code point prints nothing visible: a control (general category
// Cc), format character (Cf), surrogate (Cs), private-use (Co) or unassigned
// (Cn) code point, a line or paragraph separator (Zl, Zp), a space other than
// U+0020 (Zs), or a default-ignorable code point. The error report escapes
// these as \u{...} so that it shows exactly what was typed, where the raw
// character would show as nothing, as a plain space, or not at all. Values
// above U+10FFFF are no code points: false.
bool is_unprinted(char32_t cp);

// Whether a code point is a combining mark (general category Mn, Mc or Me),
// drawn on or beside the character before it. The error report keeps marks
// with that character. No ASCII code point is one. Values above U+10FFFF
// are no code points: false.
bool is_mark(char32_t cp);

}  // namespace unicode
