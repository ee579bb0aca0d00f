// Checks unicode::classify, unicode::is_unprinted and unicode::is_mark against ICU's character
// properties, and on a few well-known points.

#include "unicode_table.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace {

std::string hex(char32_t cp)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

// Runs a lookup over every code point from `first` to U+10FFFF that ICU
// knows (`known_to_icu`), against what ICU's properties say it should give
// (`from_icu`); reports the first few that differ.
template <class Known, class Lookup, class FromIcu>
void expect_agreement_with_icu(const char* name, UChar32 first, Known known_to_icu, Lookup lookup, FromIcu from_icu,
                               int least_checked)
{
    constexpr int max_reported = 5;
    int mismatches = 0;
    int checked = 0;
    for (UChar32 cp = first; cp <= 0x10FFFF; ++cp) {
        if (!known_to_icu(cp)) continue;
        ++checked;
        const auto expected = from_icu(cp);
        const auto actual = lookup(static_cast<char32_t>(cp));
        if (actual != expected && ++mismatches <= max_reported) {
            ADD_FAILURE() << hex(static_cast<char32_t>(cp)) << ": " << name << " gives " << actual << ", ICU "
                          << U_ICU_VERSION << " says " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0) << "mismatches in " << checked << " code points";
    EXPECT_GT(checked, least_checked);  // ICU's data was really there
}

// What classify should say about a code point, from ICU's general category and bidi class.
int expected_from_icu(UChar32 cp)
{
    if (u_charType(cp) == U_DECIMAL_DIGIT_NUMBER) return u_charDigitValue(cp);
    if (u_charType(cp) == U_SPACE_SEPARATOR) return unicode::space;
    switch (u_charDirection(cp)) {
    case U_BLOCK_SEPARATOR:
    case U_SEGMENT_SEPARATOR:
    case U_WHITE_SPACE_NEUTRAL:
        return unicode::space;
    default:
        return unicode::other;
    }
}

// Code points assigned after the ICU in use are skipped: ICU knows nothing of them.
TEST(UnicodeTable, ClassifyAgreesWithIcuOnEveryAssignedCodePoint)
{
    expect_agreement_with_icu(
        "classify", 0x80, [](UChar32 cp) { return u_charType(cp) != U_UNASSIGNED; }, unicode::classify,
        expected_from_icu, 100000);
}

TEST(UnicodeTable, ClassifyIsRightOnWellKnownCodePoints)
{
    struct digit_case {
        char32_t first;
        char32_t last;
        int expected;  // a digit value, unicode::space, unicode::other, or digit_run
        const char* what;
    };
    constexpr int digit_run = 10;  // digits whose values cycle 0-9 from `first` on
    const digit_case cases[] = {
        {0x0660, 0x0669, digit_run, "Arabic-Indic digits"},
        {0x1D7CE, 0x1D7FF, digit_run, "mathematical digits"},
        {0xFF15, 0xFF15, 5, "fullwidth five"},
        {0x0085, 0x0085, unicode::space, "next line"},
        {0x00A0, 0x00A0, unicode::space, "no-break space"},
        {0x2028, 0x2029, unicode::space, "line and paragraph separators"},
        {0x3000, 0x3000, unicode::space, "ideographic space"},
        {0x00B2, 0x00B2, unicode::other, "superscript two"},
        {0x00BD, 0x00BD, unicode::other, "vulgar fraction one half"},
        {0xD800, 0xD800, unicode::other, "surrogate"},
        {0x110000, 0x110000, unicode::other, "past U+10FFFF"},
        {0xFFFFFFFF, 0xFFFFFFFF, unicode::other, "largest char32_t"},
    };
    for (const digit_case& c : cases) {
        for (char32_t cp = c.first;; ++cp) {
            const int expected = c.expected == digit_run ? static_cast<int>((cp - c.first) % 10) : c.expected;
            EXPECT_EQ(unicode::classify(cp), expected) << c.what << ", " << hex(cp);
            if (cp == c.last) break;
        }
    }
}

// Whether ICU's properties make a code point unprinted.
bool unprinted_by_icu(UChar32 cp)
{
    switch (u_charType(cp)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    case U_SPACE_SEPARATOR:
        return cp != 0x20;
    default:
        return u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    }
}

// A code point ICU assigns stays assigned in later versions, so the table must agree with ICU on
// it. One ICU leaves unassigned may have been assigned since, as anything, and is skipped; but
// noncharacters stay unassigned for good, and reserved default-ignorable code points are kept for
// characters that are default-ignorable too: those stay unprinted.
TEST(UnicodeTable, IsUnprintedAgreesWithIcuOnEveryCodePointItKnows)
{
    const auto known_to_icu = [](UChar32 cp) {
        return u_charType(cp) != U_UNASSIGNED || u_hasBinaryProperty(cp, UCHAR_NONCHARACTER_CODE_POINT) ||
               u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    };
    expect_agreement_with_icu("is_unprinted", 0, known_to_icu, unicode::is_unprinted, unprinted_by_icu, 200000);
}

// Well-known ranges of code points, each all in a set or all out of it.
struct range_case {
    char32_t first;
    char32_t last;
    bool in_set;
    const char* what;
};

template <std::size_t count>
void expect_on_ranges(bool (*lookup)(char32_t), const range_case (&cases)[count])
{
    for (const range_case& c : cases) {
        for (char32_t cp = c.first;; ++cp) {
            EXPECT_EQ(lookup(cp), c.in_set) << c.what << ", " << hex(cp);
            if (cp == c.last) break;
        }
    }
}

TEST(UnicodeTable, IsUnprintedIsRightOnWellKnownCodePoints)
{
    const range_case cases[] = {
        {0x0000, 0x001F, true, "C0 controls"},
        {0x0020, 0x0020, false, "space"},
        {0x0021, 0x007E, false, "printable ASCII"},
        {0x007F, 0x009F, true, "delete and C1 controls"},
        {0x00A0, 0x00A0, true, "no-break space"},
        {0x00A1, 0x00AC, false, "Latin-1 punctuation"},
        {0x00AD, 0x00AD, true, "soft hyphen"},
        {0x0378, 0x0379, true, "unassigned in Greek"},
        {0x0663, 0x0663, false, "Arabic-Indic digit three"},
        {0x180E, 0x180E, true, "Mongolian vowel separator"},
        {0x200B, 0x200F, true, "zero-width space, joiners and direction marks"},
        {0x2028, 0x2029, true, "line and paragraph separators"},
        {0x202A, 0x202E, true, "bidi embeddings and overrides"},
        {0x3000, 0x3000, true, "ideographic space"},
        {0x3164, 0x3164, true, "Hangul filler"},
        {0xD800, 0xDFFF, true, "surrogates"},
        {0xE000, 0xF8FF, true, "private use area"},
        {0xFDD0, 0xFDEF, true, "noncharacters"},
        {0xFE00, 0xFE0F, true, "variation selectors"},
        {0xFEFF, 0xFEFF, true, "byte order mark"},
        {0xFFFD, 0xFFFD, false, "replacement character"},
        {0x1F600, 0x1F600, false, "grinning face"},
        {0x1FAEA, 0x1FAEA, false, "distorted face, new in Unicode 17"},
        {0xE0001, 0xE0001, true, "language tag"},
        {0xE0020, 0xE007F, true, "tag characters"},
        {0xF0000, 0x10FFFF, true, "supplementary private use and the last noncharacters"},
        {0x110000, 0x110000, false, "past U+10FFFF"},
        {0xFFFFFFFF, 0xFFFFFFFF, false, "largest char32_t"},
    };
    expect_on_ranges(unicode::is_unprinted, cases);
}

// A code point ICU assigns must be a mark in the table exactly when ICU says it is one (general
// category Mn, Mc or Me). One ICU leaves unassigned may have been assigned since, as anything, and
// is skipped.
TEST(UnicodeTable, IsMarkAgreesWithIcuOnEveryAssignedCodePoint)
{
    expect_agreement_with_icu(
        "is_mark", 0, [](UChar32 cp) { return u_charType(cp) != U_UNASSIGNED; }, unicode::is_mark,
        [](UChar32 cp) { return (U_GET_GC_MASK(cp) & U_GC_M_MASK) != 0; }, 100000);
}

TEST(UnicodeTable, IsMarkIsRightOnWellKnownCodePoints)
{
    const range_case cases[] = {
        {0x0000, 0x007F, false, "ASCII"},
        {0x00C0, 0x00FF, false, "precomposed Latin letters"},
        {0x02FF, 0x02FF, false, "modifier letter, just before the combining diacritics"},
        {0x0300, 0x036F, true, "combining diacritical marks (Mn)"},
        {0x0370, 0x0370, false, "Greek letter, just after them"},
        {0x0488, 0x0489, true, "Cyrillic enclosing marks (Me)"},
        {0x093E, 0x0940, true, "Devanagari vowel signs (Mc)"},
        {0x0E31, 0x0E31, true, "Thai vowel sign"},
        {0x20DD, 0x20E0, true, "enclosing circle, square, diamond and prohibition (Me)"},
        {0x200D, 0x200D, false, "zero-width joiner (Cf)"},
        {0x1F3FB, 0x1F3FF, false, "emoji skin-tone modifiers (Sk)"},
        {0xFE00, 0xFE0F, true, "variation selectors, unprinted too"},
        {0x1D165, 0x1D169, true, "musical symbol combining stems"},
        {0xE0100, 0xE01EF, true, "variation selectors supplement"},
        {0x110000, 0x110000, false, "past U+10FFFF"},
        {0xFFFFFFFF, 0xFFFFFFFF, false, "largest char32_t"},
    };
    expect_on_ranges(unicode::is_mark, cases);
}

}  // namespace
