// Checks unicode::classify, unicode::is_unprinted, unicode::is_mark and unicode::cluster_properties_of
// against ICU's character properties, unicode::starts_cluster against ICU's character break iterator,
// and each on a few well-known points. The well-known points are checked in every build; the checks
// against ICU only where ICU is found (QUIZ_WITH_ICU), which cross builds and the libc++ build leave
// out.

#include "unicode_table.h"

#include <gtest/gtest.h>
#ifdef QUIZ_WITH_ICU
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#endif

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string hex(char32_t cp)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

#ifdef QUIZ_WITH_ICU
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
#endif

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
        {0x2000, 0x200A, unicode::space, "en quad to hair space"},
        {0x200B, 0x200B, unicode::other, "zero-width space, no space (Cf)"},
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

#ifdef QUIZ_WITH_ICU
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
#endif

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
        {0x2000, 0x200A, true, "en quad to hair space"},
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

#ifdef QUIZ_WITH_ICU
// A code point ICU assigns must be a mark in the table exactly when ICU says it is one (general
// category Mn, Mc or Me). One ICU leaves unassigned may have been assigned since, as anything, and
// is skipped.
TEST(UnicodeTable, IsMarkAgreesWithIcuOnEveryAssignedCodePoint)
{
    expect_agreement_with_icu(
        "is_mark", 0, [](UChar32 cp) { return u_charType(cp) != U_UNASSIGNED; }, unicode::is_mark,
        [](UChar32 cp) { return (U_GET_GC_MASK(cp) & U_GC_M_MASK) != 0; }, 100000);
}
#endif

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

// Extended grapheme clusters.

using unicode::gcb;

#ifdef QUIZ_WITH_ICU
// ICU's Unicode version as 100 * major + minor: 1500 for 15.0.
int icu_unicode_version()
{
    UVersionInfo version;
    u_getUnicodeVersion(version);
    return version[0] * 100 + version[1];
}

// Code points whose Grapheme_Cluster_Break Unicode has changed since 15.0, with the version that
// changed it. An ICU older than that cannot confirm them.
struct changed_range {
    char32_t first;
    char32_t last;
    int version;
};
const changed_range changed_cluster_breaks[] = {
    // Spacing marks made Extend, so that canonically equivalent text is cut alike and a spacing
    // mark that combines (a virama, a musical stem) stays in its cluster; and one the other way.
    {0x0CC0, 0x0CC0, 1600}, {0x0CC7, 0x0CC8, 1600}, {0x0CCA, 0x0CCB, 1600}, {0x1715, 0x1715, 1600},
    {0x1734, 0x1734, 1600}, {0x1B3B, 0x1B3B, 1600}, {0x1B3D, 0x1B3D, 1600}, {0x1B43, 0x1B44, 1600},
    {0x1BAA, 0x1BAA, 1600}, {0x1BF2, 0x1BF3, 1600}, {0xA953, 0xA953, 1600}, {0xA9C0, 0xA9C0, 1600},
    {0x111C0, 0x111C0, 1600}, {0x11235, 0x11235, 1600}, {0x1134D, 0x1134D, 1600}, {0x116B6, 0x116B6, 1600},
    {0x1171E, 0x1171E, 1600}, {0x1193D, 0x1193D, 1600}, {0x11F41, 0x11F41, 1600}, {0x16FF0, 0x16FF1, 1600},
    {0x1D166, 0x1D166, 1600}, {0x1D16D, 0x1D16D, 1600},
    {0x11A3A, 0x11A3A, 1700},  // ZANABAZAR SQUARE CLUSTER-INITIAL LETTER RA: Prepend no more
};

bool cluster_break_changed_since_icu(UChar32 cp)
{
    for (const changed_range& r : changed_cluster_breaks) {
        if (static_cast<char32_t>(cp) >= r.first && static_cast<char32_t>(cp) <= r.last) {
            return icu_unicode_version() < r.version;
        }
    }
    return false;
}

gcb cluster_break_from_icu(UChar32 cp)
{
    switch (u_getIntPropertyValue(cp, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_CR: return gcb::cr;
    case U_GCB_LF: return gcb::lf;
    case U_GCB_CONTROL: return gcb::control;
    case U_GCB_EXTEND: return gcb::extend;
    case U_GCB_ZWJ: return gcb::zwj;
    case U_GCB_REGIONAL_INDICATOR: return gcb::regional_indicator;
    case U_GCB_PREPEND: return gcb::prepend;
    case U_GCB_SPACING_MARK: return gcb::spacing_mark;
    case U_GCB_L: return gcb::l;
    case U_GCB_V: return gcb::v;
    case U_GCB_T: return gcb::t;
    case U_GCB_LV: return gcb::lv;
    case U_GCB_LVT: return gcb::lvt;
    default: return gcb::other;
    }
}

// Extended_Pictographic as ICU gives it, brought up to Unicode 17.0, which took the property off
// every assigned character that is not an emoji.
bool pictographic_from_icu(UChar32 cp)
{
    return u_hasBinaryProperty(cp, UCHAR_EXTENDED_PICTOGRAPHIC) &&
           (icu_unicode_version() >= 1700 || u_hasBinaryProperty(cp, UCHAR_EMOJI));
}

bool assigned_in_icu(UChar32 cp) { return u_charType(cp) != U_UNASSIGNED; }

// A code point ICU assigns keeps its cluster properties unless Unicode changes them, which it has
// done for the few listed above: those and the ones ICU leaves unassigned are skipped. ICU as old
// as 15.0 knows no Indic_Conjunct_Break; the conjunct rows of the well-known texts below check it.
TEST(UnicodeTable, ClusterPropertiesAgreeWithIcuOnEveryAssignedCodePoint)
{
    expect_agreement_with_icu(
        "cluster_properties_of(cp).kind", 0,
        [](UChar32 cp) { return assigned_in_icu(cp) && !cluster_break_changed_since_icu(cp); },
        [](char32_t cp) { return static_cast<int>(unicode::cluster_properties_of(cp).kind); },
        [](UChar32 cp) { return static_cast<int>(cluster_break_from_icu(cp)); }, 200000);
    expect_agreement_with_icu(
        "cluster_properties_of(cp).pictographic", 0, assigned_in_icu,
        [](char32_t cp) { return unicode::cluster_properties_of(cp).pictographic; }, pictographic_from_icu, 200000);
}
#endif

// Where the clusters of a text begin, by code point index: a cluster begins at index 0.
std::vector<bool> cluster_starts(const std::u32string& text)
{
    std::vector<bool> starts;
    unicode::cluster_state state;
    for (char32_t cp : text) starts.push_back(unicode::starts_cluster(state, cp));
    return starts;
}

#ifdef QUIZ_WITH_ICU
std::string hex_text(const std::u32string& text, std::size_t from, std::size_t to)
{
    std::string shown;
    for (std::size_t i = from; i < to && i < text.size(); ++i) shown += hex(text[i]) + ' ';
    return shown;
}

// The code points ICU can confirm the cluster rules on: those it knows with the properties the
// table gives them (its own, not brought up to date as above, are what its break iterator uses).
// Surrogates are left out (one in UTF-16 text would pair with the next), and so is private use
// past the first plane, 131,068 more code points of one kind.
std::vector<char32_t> code_points_icu_confirms()
{
    std::vector<char32_t> code_points;
    for (UChar32 cp = 0; cp <= 0x10FFFF; ++cp) {
        if (!assigned_in_icu(cp) || U_IS_SURROGATE(cp) || (cp > 0xFFFF && u_charType(cp) == U_PRIVATE_USE_CHAR)) {
            continue;
        }
        const unicode::cluster_properties p = unicode::cluster_properties_of(static_cast<char32_t>(cp));
        if (p.kind == cluster_break_from_icu(cp) &&
            p.pictographic == static_cast<bool>(u_hasBinaryProperty(cp, UCHAR_EXTENDED_PICTOGRAPHIC))) {
            code_points.push_back(static_cast<char32_t>(cp));
        }
    }
    return code_points;
}

// Each code point ICU confirms, between copies of a few code points of each cluster property (and
// after the starts of an emoji ZWJ sequence and of a conjunct), cut into clusters by
// starts_cluster and by ICU's character break iterator: the two must cut alike. An ICU older than
// Unicode 17.0 knows fewer linkers for the conjunct rule (GB9c), or before 15.1 none: where that
// rule joins two code points, it cannot confirm the join.
TEST(UnicodeTable, StartsClusterAgreesWithIcuBreakIterator)
{
    const std::vector<char32_t> code_points = code_points_icu_confirms();
    ASSERT_GT(code_points.size(), 100000u);
    const std::u32string contexts[] = {
        U"a", U"\r", U"\n", U"\x01",                              // other, CR, LF, control
        U"\u0301", U"\u200d", U"\U0001F1E6",                       // extend, ZWJ, regional indicator
        U"\u0600", U"\u0903",                                      // prepend, spacing mark
        U"\u1100", U"\u1161", U"\u11a8", U"\uac00", U"\uac01",      // Hangul L, V, T, LV, LVT
        U"\U0001F600", U"\U0001F600\u0301\u200d",                  // pictographic, then extend and ZWJ
        U"\u0915\u094d", U"\u0915\u094d\u0301",                     // a consonant, a linker, an extend
    };
    const bool icu_knows_every_linker = icu_unicode_version() >= 1700;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    for (const std::u32string& context : contexts) {
        std::u32string text = context;
        for (char32_t cp : code_points) (text += cp) += context;
        icu::UnicodeString utf16;
        std::vector<std::size_t> index_at;  // the index in `text` of the code point at each UTF-16 offset
        for (std::size_t i = 0; i < text.size(); ++i) {
            utf16.append(static_cast<UChar32>(text[i]));
            index_at.resize(static_cast<std::size_t>(utf16.length()), i);
        }
        breaks->setText(utf16);
        std::vector<bool> icu_starts(text.size(), false);
        for (int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next()) {
            if (at < utf16.length()) icu_starts[index_at[static_cast<std::size_t>(at)]] = true;
        }

        int mismatches = 0;
        unicode::cluster_state state;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool conjunct_join =
                state.conjunct_linked && unicode::cluster_properties_of(text[i]).conjunct == unicode::incb::consonant;
            const bool starts = unicode::starts_cluster(state, text[i]);
            if (starts == icu_starts[i] || (conjunct_join && !icu_knows_every_linker)) continue;
            if (++mismatches <= 5) {
                ADD_FAILURE() << "after " << hex_text(context, 0, context.size()) << "a cluster "
                              << (starts ? "starts" : "goes on") << " at " << hex(text[i]) << " in "
                              << hex_text(text, i < 3 ? 0 : i - 3, i + 3) << "; ICU " << U_ICU_VERSION << " says "
                              << (icu_starts[i] ? "it starts" : "it goes on");
            }
        }
        EXPECT_EQ(mismatches, 0) << "after " << hex_text(context, 0, context.size());
    }
}
#endif

// Texts cut into clusters, each a row of its clusters, whatever the version of ICU.
TEST(UnicodeTable, StartsClusterIsRightOnWellKnownTexts)
{
    struct cluster_case {
        const char* what;
        std::vector<std::u32string> clusters;
    };
    const cluster_case cases[] = {
        {"letters, a combining mark, CR LF", {U"a", U"e\u0301", U"\r\n", U"\n"}},
        {"flags, two regional indicators each, and a lone one",
         {U"\U0001F1EB\U0001F1F7", U"\U0001F1E9\U0001F1EA", U"\U0001F1EE"}},
        {"thumbs up with a skin tone", {U"\U0001F44D\U0001F3FD", U"x"}},
        {"a family: man, woman, girl joined by ZWJ",
         {U"\U0001F468\u200d\U0001F469\u200d\U0001F467", U"\U0001F466"}},
        {"a ZWJ after a letter joins nothing after it", {U"a\u200d", U"\U0001F469"}},
        {"Hangul syllables in jamo, LVT and LV", {U"\u1112\u1161\u11ab", U"\u1100\u1173"}},
        {"Devanagari conjunct kssa, then a letter", {U"\u0915\u094d\u0937", U"\u0915"}},
        {"a conjunct of three consonants with a vowel sign", {U"\u0938\u094d\u0924\u094d\u0930\u0940"}},
        {"a prepended concatenation mark", {U"\u0600\u0661", U"\u0662"}},
        {"controls each alone, a mark after one too", {U"\x01", U"\u0301", U"\x7f"}},
    };
    for (const cluster_case& c : cases) {
        std::u32string text;
        std::vector<bool> expected;
        for (const std::u32string& cluster : c.clusters) {
            for (std::size_t i = 0; i < cluster.size(); ++i) expected.push_back(i == 0);
            text += cluster;
        }
        EXPECT_EQ(cluster_starts(text), expected) << c.what;
    }
    // What is no code point, as the error report passes an invalid byte, is a cluster of its own.
    EXPECT_EQ(cluster_starts(std::u32string{U'e', 0x110000, U'\u0301'}), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(unicode::cluster_properties_of(0xFFFFFFFF).kind, gcb::control);
}

}  // namespace
