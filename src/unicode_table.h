// Unicode classes of code points: those that take part in reading a number,
// and those the error report treats apart: the ones that print nothing
// visible, combining marks, and the properties that tell where extended
// grapheme clusters (UAX #29), what a reader sees as one character, begin.
#pragma once

#include <cstdint>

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
// drawn on or beside the character before it. The error report escapes one
// that has no character shown as typed before it, where it would be drawn on
// the quote mark or an escape. No ASCII code point is one. Values above
// U+10FFFF are no code points: false.
bool is_mark(char32_t cp);

// Grapheme_Cluster_Break, as UAX #29 names its values; `other` is every
// code point with none of the rest.
enum class gcb : std::uint8_t {
    other,
    cr,
    lf,
    control,
    extend,
    zwj,
    regional_indicator,
    prepend,
    spacing_mark,
    l,
    v,
    t,
    lv,
    lvt
};

// Indic_Conjunct_Break: the consonants, linkers (viramas) and extending
// marks of the scripts whose conjuncts are one cluster.
enum class incb : std::uint8_t { none, consonant, linker, extend };

// A code point's properties that decide where extended grapheme clusters
// begin.
struct cluster_properties {
    gcb kind;           // Grapheme_Cluster_Break
    incb conjunct;      // Indic_Conjunct_Break
    bool pictographic;  // Extended_Pictographic
};

// The cluster properties of a code point. Values above U+10FFFF are no code
// points, and the error report passes one for a byte that is no UTF-8: they
// are controls, each a cluster of its own.
cluster_properties cluster_properties_of(char32_t cp);

// What the rules of UAX #29 need to know of the text before a point to tell
// whether a cluster begins there. A new state stands before the start of a
// text: a cluster begins with its first code point.
struct cluster_state {
    gcb previous = gcb::control;           // the last code point's Grapheme_Cluster_Break
    bool odd_regional_indicators = false;  // the text ends in an odd number of them (GB12, GB13)
    bool pictographic = false;             // it ends in Extended_Pictographic Extend* (GB11)
    bool pictographic_zwj = false;         // it ends in Extended_Pictographic Extend* ZWJ (GB11)
    bool conjunct = false;                 // it ends in Consonant [Extend Linker]* (GB9c)
    bool conjunct_linked = false;          // ... with a Linker among them (GB9c)
};

// Whether an extended grapheme cluster begins at cp, after the text that
// `state` has followed; then takes cp into `state`. Called for each code
// point of a text in turn, it marks the first of each cluster.
bool starts_cluster(cluster_state& state, char32_t cp);

}  // namespace unicode
