// Checks unicode::classify against ICU's character properties, and on a few well-known points.

#include "unicode_table.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

// What classify should say about a code point, from ICU's general category and bidi class.
int expected_from_icu(UChar32 cp) {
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
TEST(UnicodeTable, AgreesWithIcuOnEveryAssignedCodePoint) {
  constexpr int max_reported = 5;
  int mismatches = 0;
  int checked = 0;
  for (UChar32 cp = 0x80; cp <= 0x10FFFF; ++cp) {
    if (u_charType(cp) == U_UNASSIGNED) continue;
    ++checked;
    const int expected = expected_from_icu(cp);
    const int actual = unicode::classify(static_cast<char32_t>(cp));
    if (actual != expected && ++mismatches <= max_reported) {
      ADD_FAILURE() << hex(static_cast<char32_t>(cp)) << ": classify gives " << actual
                    << ", ICU " << U_ICU_VERSION << " says " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0) << "mismatches in " << checked << " assigned code points";
  EXPECT_GT(checked, 100000);  // ICU's data was really there
}

TEST(UnicodeTable, WellKnownCodePoints) {
  struct Case {
    char32_t first;
    char32_t last;
    int expected;  // a digit value, unicode::space, unicode::other, or digit_run
    const char* what;
  };
  constexpr int digit_run = 10;  // digits whose values cycle 0-9 from `first` on
  const Case cases[] = {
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
  for (const Case& c : cases) {
    for (char32_t cp = c.first;; ++cp) {
      const int expected =
          c.expected == digit_run ? static_cast<int>((cp - c.first) % 10) : c.expected;
      EXPECT_EQ(unicode::classify(cp), expected) << c.what << ", " << hex(cp);
      if (cp == c.last) break;
    }
  }
}

}  // namespace
