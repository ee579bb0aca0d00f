// The answer as the error report quotes it: what is escaped, and where a
// long answer is cut. Every size follows from the cut, quote_cut characters.
#include "quote.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "repeated_text.h"

namespace {

// Whether the quote holds the whole answer, or is cut short and followed by
// the answer's length.
enum quote_end { whole, cut };

struct quote_case {
    const char* what;
    std::string typed;
    std::string inside;  // what the quote holds between its quote marks
    quote_end end;
};

template <std::size_t n>
void expect_quotes(const quote_case (&cases)[n])
{
    for (const quote_case& c : cases) {
        std::string expected = "\"";
        expected += c.inside;
        expected += '"';
        if (c.end == cut) expected += "... (" + std::to_string(c.typed.size()) + " bytes)";
        EXPECT_EQ(quote_answer(c.typed), expected) << c.what;
    }
}

using quiz_test::repeated;


// Characters that fill the quote up to its last character before the cut.
const std::string before_cut(quote_cut - 1, 'a');
const std::string acute = "\u0301";  // COMBINING ACUTE ACCENT

TEST(QuoteAnswer, EscapesWhatWouldNotShowAsTyped)
{
    const quote_case cases[] = {
        {"plain text", "1,5", "1,5", whole},
        {"quote, backslash, tab, controls, invalid byte, C1 control, bidi override",
         "a\"b\\c\td\x01\x7f\xff\u0085\u202e\u0663", "a\\\"b\\\\c\\td\\x01\\x7f\\xff\\u{85}\\u{202e}\u0663", whole},
        {"empty answer", "", "", whole},
        {"soft hyphen", "1\u00ad2", R"(1\u{ad}2)", whole},
        {"Mongolian vowel separator", "1\u180e2", R"(1\u{180e}2)", whole},
        {"Hangul filler", "1\u31642", R"(1\u{3164}2)", whole},
        {"variation selector", "1\ufe0f2", R"(1\u{fe0f}2)", whole},
        {"byte order mark", "\ufeff12", R"(\u{feff}12)", whole},
        {"zero-width space", "1\u200b2", R"(1\u{200b}2)", whole},
        {"tags", "1\U000e0001\U000e0020", R"(1\u{e0001}\u{e0020})", whole},
        {"private use", "\ue000", R"(\u{e000})", whole},
        {"noncharacter", "\U0010ffff", R"(\u{10ffff})", whole},
        {"unassigned", "1\u0378", R"(1\u{378})", whole},
        {"no-break space", "1\u00a02", R"(1\u{a0}2)", whole},
        {"no-break spaces around an unreadable answer", "\u00a01,5\u00a0", R"(\u{a0}1,5\u{a0})", whole},
        {"ideographic space", "1\u30002", R"(1\u{3000}2)", whole},
        {"line separator", "1\u20282", R"(1\u{2028}2)", whole},
        {"C1 control", "1\u00852", R"(1\u{85}2)", whole},
        {"C0 controls and delete", "1\t2\x01\x7f", R"(1\t2\x01\x7f)", whole},
        {"quote and backslash", "a\"b\\c", R"(a\"b\\c)", whole},
        {"invalid byte", "1\xff", R"(1\xff)", whole},
        {"space", "1 2", "1 2", whole},
        {"printed as typed", "\u0663x\u00e9", "\u0663x\u00e9", whole},
    };
    expect_quotes(cases);
}

// A combining mark is drawn on the character before it. After a character
// shown as typed that is the right one; at the start it would be the opening
// quote mark, and after an escape the escape's last character.
TEST(QuoteAnswer, EscapesMarksWithNoCharacterShownBeforeThem)
{
    const quote_case cases[] = {
        {"after a letter", "e" + acute, "e" + acute, whole},
        {"several after a letter", "e\u0323\u0302x", "e\u0323\u0302x", whole},
        {"spacing mark after a Devanagari letter", "\u0915\u093e", "\u0915\u093e", whole},
        {"enclosing mark after a digit", "1\u20dd", "1\u20dd", whole},
        {"after a space", " " + acute, " " + acute, whole},
        {"at the start", acute + "1", R"(\u{301}1)", whole},
        {"two at the start", acute + "\u0302", R"(\u{301}\u{302})", whole},
        {"after a control", "1\x01" + acute, R"(1\x01\u{301})", whole},
        {"after a tab", "1\t" + acute, R"(1\t\u{301})", whole},
        {"after an escaped quote mark", "\"" + acute, R"(\"\u{301})", whole},
        {"after an invalid byte", "\xff" + acute, R"(\xff\u{301})", whole},
        {"after a no-break space", "\u00a0" + acute, R"(\u{a0}\u{301})", whole},
        {"after an escaped variation selector", "e\ufe0f" + acute, R"(e\u{fe0f}\u{301})", whole},
        {"after a letter again, past an escape", "\x01" "e" + acute, "\\x01e" + acute, whole},
    };
    expect_quotes(cases);
}

// The cut's figure, as the manual page states it: 64 characters.
TEST(QuoteAnswer, CutIsSixtyFourCharacters)
{
    EXPECT_EQ(quote_answer(std::string(100, '7')), "\"" + std::string(64, '7') + "\"... (100 bytes)");
}

// quote_cut characters are shown; a long answer ends in its length.
TEST(QuoteAnswer, CutsLongAnswersAfterTheirFirstCharacters)
{
    const std::string full(quote_cut, 'x');
    const quote_case cases[] = {
        {"just short enough, whole", full, full, whole},
        {"one character more", full + "y", full, cut},
        {"a million", std::string(1'000'000, 'x'), full, cut},
        {"three-byte characters", repeated("\u20ac", quote_cut + 1), repeated("\u20ac", quote_cut), cut},
        {"invalid bytes, one character each", std::string(quote_cut + 1, '\xff'), repeated("\\xff", quote_cut), cut},
    };
    expect_quotes(cases);
}

// The cut never takes the marks off the character they belong to, which
// would show another letter: an e with its acute accent cut off shows e.
TEST(QuoteAnswer, KeepsMarksWithTheirCharacterAtTheCut)
{
    const std::string e_acute = "e" + acute;
    const std::string three_marks = "e\u0301\u0323\u0302";
    const std::string most_marks = std::string("e") + repeated(acute, max_past_quote_cut);
    const quote_case cases[] = {
        {"one mark, then the end", before_cut + e_acute, before_cut + e_acute, whole},
        {"one mark, then more", before_cut + e_acute + "zz", before_cut + e_acute, cut},
        {"three marks", before_cut + three_marks + "z", before_cut + three_marks, cut},
        {"a mark escaped among them", before_cut + "e\ufe0f" + acute + "z", before_cut + R"(e\u{fe0f}\u{301})", cut},
        {"marks before and after the cut", std::string(quote_cut - 4, 'a') + "e" + repeated(acute, 10),
         std::string(quote_cut - 4, 'a') + "e" + repeated(acute, 10), whole},
        {"the most marks past the cut", before_cut + most_marks, before_cut + most_marks, whole},
        {"one mark more: the letter goes with them", before_cut + most_marks + acute + "z", before_cut, cut},
        {"a letter carrying a million marks", std::string("e") + repeated(acute, 1'000'000), "", cut},
        {"a mark after an escaped last character", before_cut + "\x01" + acute, before_cut + "\\x01", cut},
        {"marks with no character, at the cut", repeated(acute, quote_cut + 1), repeated("\\u{301}", quote_cut), cut},
    };
    expect_quotes(cases);
}

// Nor does it part what else a reader sees as one character, an extended
// grapheme cluster: each row's cluster begins with the last character before
// the cut.
TEST(QuoteAnswer, KeepsClustersWholeAtTheCut)
{
    const std::string man = "\U0001F468", woman = "\U0001F469", girl = "\U0001F467", zwj = "\u200d";
    const std::string france = "\U0001F1EB\U0001F1F7", germany = "\U0001F1E9\U0001F1EA";
    const std::string light_skin = "\U0001F3FB", thumbs_up = "\U0001F44D\U0001F3FD";
    const std::string kiss = man + light_skin + zwj + "\u2764\ufe0f" + zwj + "\U0001F48B" + zwj + man + light_skin;
    const quote_case cases[] = {
        {"a flag", before_cut + france + "z", before_cut + france, cut},
        {"two flags: the cut between them", before_cut + france + germany, before_cut + france, cut},
        {"thumbs up with a skin tone", before_cut + thumbs_up + "z", before_cut + thumbs_up, cut},
        {"a family joined by ZWJ", before_cut + man + zwj + woman + zwj + girl + "z",
         before_cut + man + R"(\u{200d})" + woman + R"(\u{200d})" + girl, cut},
        {"the longest emoji sequence Unicode recommends", before_cut + kiss + "z",
         before_cut + man + light_skin + R"(\u{200d})" + "\u2764" + R"(\u{fe0f}\u{200d})" + "\U0001F48B" +
             R"(\u{200d})" + man + light_skin,
         cut},
        {"a ZWJ sequence past the bound: left out whole",
         before_cut + man + repeated(zwj + man, max_past_quote_cut / 2 + 1) + "z", before_cut, cut},
        {"Hangul syllable han in jamo, L V T", before_cut + "\u1112\u1161\u11ab" + "z",
         before_cut + "\u1112\u1161\u11ab", cut},
        {"Devanagari conjunct kssa", before_cut + "\u0915\u094d\u0937" + "z", before_cut + "\u0915\u094d\u0937", cut},
        {"a cluster begun by an escape is cut as any text", before_cut + "\u00a0" + acute + "z",
         before_cut + R"(\u{a0})", cut},
    };
    expect_quotes(cases);
}

// However long and whatever its bytes, the quote stays within max_quote_size.
TEST(QuoteAnswer, NeverExceedsItsLongestSize)
{
    const std::string longest_escape = "\U0010ffff";  // \u{10ffff}
    const std::string answers[] = {
        repeated(longest_escape, 1'000),
        // The longest escapes up to the cut, then a cluster of escaped tags running to the bound.
        repeated(longest_escape, quote_cut - 1) + "\U0001F3F4" + repeated("\U000e007f", max_past_quote_cut) + "z",
    };
    for (const std::string& answer : answers) EXPECT_LE(quote_answer(answer).size(), max_quote_size);
}

}  // namespace
