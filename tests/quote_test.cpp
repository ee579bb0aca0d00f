// The answer as the error report quotes it: what is escaped, and where a
// long answer is cut.
#include "quote.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "repeated_text.h"

namespace {

using quiz_test::repeated;

struct Case {
    const char* what;
    std::string typed;
    std::string quoted;
};

template <std::size_t n>
void expect_quotes(const Case (&cases)[n])
{
    for (const Case& c : cases) EXPECT_EQ(quote_answer(c.typed), c.quoted) << c.what;
}

// The quote of an answer shown whole, and of one cut after `shown`.
std::string whole(std::string_view shown)
{
    std::string quote = "\"";
    quote += shown;
    quote += '"';
    return quote;
}

std::string cut(std::string_view shown, std::size_t answer_bytes)
{
    return whole(shown) + "... (" + std::to_string(answer_bytes) + " bytes)";
}

const std::string a63(63, 'a');
const std::string acute = "\u0301";  // COMBINING ACUTE ACCENT

TEST(QuoteAnswer, EscapesWhatWouldNotShowAsTyped)
{
    const Case cases[] = {
        {"plain text", "1,5", "\"1,5\""},
        {"quote, backslash, tab, controls, invalid byte, C1 control, bidi override",
         "a\"b\\c\td\x01\x7f\xff\u0085\u202e\u0663",
         "\"a\\\"b\\\\c\\td\\x01\\x7f\\xff\\u{85}\\u{202e}\u0663\""},
        {"empty answer", "", "\"\""},
    };
    expect_quotes(cases);
}

// A combining mark is drawn on the character before it. After a character
// shown as typed that is the right one; at the start it would be the opening
// quote mark, and after an escape the escape's last character.
TEST(QuoteAnswer, EscapesMarksWithNoCharacterShownBeforeThem)
{
    const Case cases[] = {
        {"after a letter", "e" + acute, whole("e" + acute)},
        {"several after a letter", "e\u0323\u0302x", whole("e\u0323\u0302x")},
        {"spacing mark after a Devanagari letter", "\u0915\u093e", whole("\u0915\u093e")},
        {"enclosing mark after a digit", "1\u20dd", whole("1\u20dd")},
        {"after a space", " " + acute, whole(" " + acute)},
        {"at the start", acute + "1", R"("\u{301}1")"},
        {"two at the start", acute + "\u0302", R"("\u{301}\u{302}")"},
        {"after a control", "1\x01" + acute, R"("1\x01\u{301}")"},
        {"after a tab", "1\t" + acute, R"("1\t\u{301}")"},
        {"after an escaped quote mark", "\"" + acute, R"("\"\u{301}")"},
        {"after an invalid byte", "\xff" + acute, R"("\xff\u{301}")"},
        {"after a no-break space", "\u00a0" + acute, R"("\u{a0}\u{301}")"},
        {"after an escaped variation selector", "e\ufe0f" + acute, R"("e\u{fe0f}\u{301}")"},
        {"after a letter again, past an escape", "\x01" "e" + acute, whole("\\x01e" + acute)},
    };
    expect_quotes(cases);
}

// 64 characters are shown; a long answer ends in its length.
TEST(QuoteAnswer, CutsLongAnswersAfterTheirFirstCharacters)
{
    const std::string x64(64, 'x');
    const Case cases[] = {
        {"64 characters, whole", x64, whole(x64)},
        {"65 characters", x64 + "y", cut(x64, 65)},
        {"a million", std::string(1'000'000, 'x'), cut(x64, 1'000'000)},
        {"three-byte characters", repeated("\u20ac", 65), cut(repeated("\u20ac", 64), 195)},
        {"invalid bytes, one character each", std::string(65, '\xff'),
         cut(repeated("\\xff", 64), 65)},
    };
    expect_quotes(cases);
}

// The cut never takes the marks off the character they belong to, which
// would show another letter: an e with its acute accent cut off shows e.
TEST(QuoteAnswer, KeepsMarksWithTheirCharacterAtTheCut)
{
    const std::string e_acute = "e" + acute;
    const std::string three_marks = "e\u0301\u0323\u0302";
    const Case cases[] = {
        {"one mark, then the end", a63 + e_acute, whole(a63 + e_acute)},
        {"one mark, then more", a63 + e_acute + "zz", cut(a63 + e_acute, 68)},
        {"three marks", a63 + three_marks + "z", cut(a63 + three_marks, 71)},
        {"a mark escaped among them", a63 + "e\ufe0f" + acute + "z",
         cut(a63 + R"(e\u{fe0f}\u{301})", 70)},
        {"marks before and after the cut", std::string(60, 'a') + "e" + repeated(acute, 10),
         whole(std::string(60, 'a') + "e" + repeated(acute, 10))},
        {"30 marks past the cut", a63 + "e" + repeated(acute, 30), whole(a63 + "e" + repeated(acute, 30))},
        {"31 marks past the cut: the letter goes with them", a63 + "e" + repeated(acute, 31) + "z",
         cut(a63, 127)},
        {"a letter carrying a million marks", std::string(1, 'e') + repeated(acute, 1'000'000),
         cut("", 2'000'001)},
        {"a mark after an escaped 64th character", a63 + "\x01" + acute,
         cut(a63 + "\\x01", 66)},
        {"marks with no character, at the cut", repeated(acute, 65),
         cut(repeated("\\u{301}", 64), 130)},
    };
    expect_quotes(cases);
}

}  // namespace
