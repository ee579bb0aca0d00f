// The Windows console's plain C++ parts: typed UTF-16 to UTF-8, read by
// read, what it writes and that it stays within the room it asks for; the
// program's UTF-8 output to UTF-16, write by write, both at every edge of
// the two encodings; and what each read of typed units means.
#include "utf16.h"

#include "console_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "repeated_text.h"

namespace {

using quiz_test::repeated;

// Converts one read's units into a buffer of exactly utf8_room bytes,
// followed by guard bytes that must come back untouched.
std::string convert(utf16_decoder& d, const std::u16string& units)
{
    constexpr std::size_t guard = 16;
    constexpr char untouched = '\x5A';
    const std::size_t room = utf8_room(units.size());
    std::vector<char> buffer(room + guard, untouched);
    const char* end = utf16_to_utf8(d, units.data(), units.size(), buffer.data());
    const auto written = static_cast<std::size_t>(end - buffer.data());
    EXPECT_LE(written, room) << units.size() << " units";
    EXPECT_EQ(std::string(buffer.begin() + static_cast<std::ptrdiff_t>(room), buffer.end()), std::string(guard, untouched))
        << "written past the room of " << room << " bytes";
    return std::string(buffer.data(), std::min(written, room));
}

// The UTF-8 of each read in turn, through one decoder.
std::vector<std::string> convert_reads(const std::vector<std::u16string>& reads)
{
    utf16_decoder d;
    std::vector<std::string> bytes;
    for (const std::u16string& read : reads) bytes.push_back(convert(d, read));
    return bytes;
}

// 😃 U+1F603 is D83D DE03 in UTF-16, F0 9F 98 83 in UTF-8.
constexpr char16_t smiley_high = 0xD83D;
constexpr char16_t smiley_low = 0xDE03;
const std::string smiley = "\xF0\x9F\x98\x83";
// 一 U+4E00, three bytes in UTF-8, as is every unit from U+0800 up.
constexpr char16_t cjk = 0x4E00;
const std::string cjk_utf8 = "\xE4\xB8\x80";
const std::string fffd = "\xEF\xBF\xBD";

// A character at an edge of UTF-8 or UTF-16, in both.
struct encoded {
    const char* what;
    std::u16string utf16;
    std::string utf8;
};

const encoded edges[] = {
    {"U+007F, the last single byte", u"\u007F", "\x7F"},
    {"U+0080, the first of two bytes", u"\u0080", "\xC2\x80"},
    {"U+07FF, the last of two bytes", u"\u07FF", "\xDF\xBF"},
    {"U+0800, the first of three bytes", u"\u0800", "\xE0\xA0\x80"},
    {"U+D7FF, just below the surrogates", u"\uD7FF", "\xED\x9F\xBF"},
    {"U+E000, just above the surrogates", u"\uE000", "\xEE\x80\x80"},
    {"U+FFFF, the last of one unit", u"\uFFFF", "\xEF\xBF\xBF"},
    {"U+10000 (D800 DC00), the first pair", {0xD800, 0xDC00}, "\xF0\x90\x80\x80"},
    {"U+103FF (D800 DFFF)", {0xD800, 0xDFFF}, "\xF0\x90\x8F\xBF"},
    {"U+10FC00 (DBFF DC00)", {0xDBFF, 0xDC00}, "\xF4\x8F\xB0\x80"},
    {"U+10FFFF (DBFF DFFF), the last pair", {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
};

void PrintTo(const encoded& c, std::ostream* os) { *os << c.what; }

class Edge : public testing::TestWithParam<encoded> {};

TEST_P(Edge, Utf16ToUtf8)
{
    const encoded& c = GetParam();
    EXPECT_EQ(convert_reads({c.utf16 + u'a'}), std::vector<std::string>{c.utf8 + "a"});
}

// The UTF-16 the console is given for UTF-8 written in one piece.
std::u16string utf16_of(const std::string& bytes, utf8_feeder& d)
{
    std::u16string units;
    for (const char byte : bytes)
        feed_utf8(d, static_cast<unsigned char>(byte), [&](char32_t c) {
            char16_t pair[2];
            const char16_t* end = put_utf16(c, pair);
            for (const char16_t* unit = pair; unit != end; ++unit) units += *unit;
        });
    return units;
}

TEST_P(Edge, Utf8ToUtf16)
{
    const encoded& c = GetParam();
    utf8_feeder d;
    EXPECT_EQ(utf16_of(c.utf8 + "a", d), c.utf16 + u'a');
}

// Each byte in a write of its own, as when the program's output is cut
// inside a sequence.
TEST_P(Edge, Utf8ToUtf16ByteByByte)
{
    const encoded& c = GetParam();
    utf8_feeder d;
    std::u16string units;
    for (const char byte : c.utf8) units += utf16_of(std::string(1, byte), d);
    EXPECT_EQ(units, c.utf16);
}

INSTANTIATE_TEST_SUITE_P(Utf16, Edge, testing::ValuesIn(edges), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p != ',' && *p != ' '; ++p)
        if (*p != '+') name += *p;
    return name;
});

// The two halves of a pair at the ends of their ranges: each alone, or
// in the wrong order, is U+FFFD; split between two reads, they are the pair.
TEST(Utf16ToUtf8, HalvesOfThePairsAtTheEdges)
{
    for (const encoded& c : edges) {
        if (c.utf16.size() != 2) continue;
        const char16_t high = c.utf16[0];
        const char16_t low = c.utf16[1];
        EXPECT_EQ(convert_reads({{high, u'a'}}), std::vector<std::string>{fffd + "a"}) << c.what << ": the high one alone";
        EXPECT_EQ(convert_reads({{u'a', low}}), std::vector<std::string>{"a" + fffd}) << c.what << ": the low one alone";
        EXPECT_EQ(convert_reads({{low, high, u'a'}}), std::vector<std::string>{fffd + fffd + "a"})
            << c.what << ": the low one before the high one";
        EXPECT_EQ(convert_reads({{high}, {low}}), (std::vector<std::string>{"", c.utf8}))
            << c.what << ": split between two reads";
    }
}

// Ill-formed UTF-8 written to the console: each maximal part of an
// ill-formed sequence is one U+FFFD, right at the edges of each byte's
// range.
TEST(Utf8ToUtf16, IllFormedSequences)
{
    const struct {
        const char* what;
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"C1, an overlong lead", "\xC1\xBF" "a", u"\uFFFD\uFFFDa"},
        {"E0 9F, overlong below U+0800", "\xE0\x9F\xBF" "a", u"\uFFFD\uFFFD\uFFFDa"},
        {"ED A0, a surrogate", "\xED\xA0\x80" "a", u"\uFFFD\uFFFD\uFFFDa"},
        {"F0 8F, overlong below U+10000", "\xF0\x8F\xBF\xBF" "a", u"\uFFFD\uFFFD\uFFFD\uFFFDa"},
        {"F4 90, above U+10FFFF", "\xF4\x90\x80\x80" "a", u"\uFFFD\uFFFD\uFFFD\uFFFDa"},
        {"F5, no lead", "\xF5" "a", u"\uFFFDa"},
        {"a stray continuation byte", "\x80" "a", u"\uFFFDa"},
        {"a sequence cut short by ASCII", "\xE2\x82" "a", u"\uFFFDa"},
        {"a sequence cut short by a lead", "\xF0\x9F\xE4\xB8\x80", u"\uFFFD\u4E00"},
    };
    for (const auto& c : cases) {
        utf8_feeder d;
        EXPECT_EQ(utf16_of(c.bytes, d), c.units) << c.what;
    }
}

struct Case {
    const char* what;
    std::vector<std::u16string> reads;
    std::vector<std::string> bytes;  // the UTF-8 of each read
};

TEST(Utf16ToUtf8, ReadByRead)
{
    const Case cases[] = {
        {"ASCII, two-byte and three-byte units", {u"4\u0663\uFF15\r\n"}, {"4\xD9\xA3\xEF\xBC\x95\r\n"}},
        {"a pair within one read", {{u'a', smiley_high, smiley_low, u'\r'}}, {"a" + smiley + "\r"}},
        {"a pair split at the read boundary",
         {{u'a', smiley_high}, {smiley_low, u'\r'}},
         {"a", smiley + "\r"}},
        {"a lone high surrogate before a BMP unit", {{smiley_high, cjk}}, {fffd + cjk_utf8}},
        {"a lone high surrogate ending one read, a BMP unit starting the next",
         {{smiley_high}, {cjk}},
         {"", fffd + cjk_utf8}},
        {"a high surrogate after a high surrogate", {{smiley_high, smiley_high, smiley_low}}, {fffd + smiley}},
        {"a lone low surrogate", {{u'a', smiley_low, u'b'}}, {"a" + fffd + "b"}},
        {"a lone low surrogate starting a read", {{u'a'}, {smiley_low}}, {"a", fffd}},
        {"a full read of three-byte units", {std::u16string(4096, cjk)}, {repeated(cjk_utf8, 4096)}},
    };
    for (const Case& c : cases) EXPECT_EQ(convert_reads(c.reads), c.bytes) << c.what;
}

// The console reads 4,096 units at a time. A line longer than that, with
// a pair across the boundary and three-byte units after it, gives the
// second read 4 + 3 * 4,095 bytes: one more than 3 a unit.
TEST(Utf16ToUtf8, PairAcrossTheBoundaryOfFullReads)
{
    std::u16string first = std::u16string(4095, u'1') + smiley_high;
    std::u16string second = smiley_low + std::u16string(4095, cjk);
    const std::vector<std::string> bytes = convert_reads({first, second});
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], std::string(4095, '1'));
    EXPECT_EQ(bytes[1].size(), 4 + 3 * 4095u);
    EXPECT_EQ(bytes[1], smiley + repeated(cjk_utf8, 4095));
}

// The worst case fills the room exactly: a high surrogate waiting from the
// last read, then a full read of three-byte units.
TEST(Utf16ToUtf8, WorstCaseFillsTheRoom)
{
    const std::vector<std::string> bytes = convert_reads({{smiley_high}, std::u16string(4096, cjk)});
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[1].size(), utf8_room(4096));
    EXPECT_EQ(bytes[1], fffd + repeated(cjk_utf8, 4096));
}

// Reads in turn through one reader's state, and what each one means.
struct console_reads {
    const char* what;
    std::vector<std::u16string> reads;
    std::vector<console_read> meanings;
};

void PrintTo(const console_reads& c, std::ostream* os) { *os << c.what; }

constexpr char16_t ctrl_z = 0x1A;

const console_reads console_read_cases[] = {
    {"Ctrl-Z then Enter at the start", {{ctrl_z, u'\r', u'\n'}}, {console_read::end_of_input}},
    {"Ctrl-Z alone, or with CR only", {{ctrl_z}, {ctrl_z, u'\r'}}, {console_read::end_of_input, console_read::end_of_input}},
    {"Ctrl-Z then Enter after a line", {u"4\r\n", {ctrl_z, u'\r', u'\n'}}, {console_read::text, console_read::end_of_input}},
    {"Ctrl-Z then Enter after a read that ends with CR alone",
     {u"4\r", {ctrl_z, u'\r', u'\n'}},
     {console_read::text, console_read::end_of_input}},
    {"Ctrl-Z then more in one line", {{ctrl_z, u'5', u'\r', u'\n'}}, {console_read::text}},
    {"Ctrl-Z inside a line", {{u'4', ctrl_z, u'\r', u'\n'}}, {console_read::text}},
    // A line longer than one read: the second read begins with Ctrl-Z, in
    // the middle of the line.
    {"Ctrl-Z then Enter after a full read",
     {std::u16string(4096, u'0'), {ctrl_z, u'\r', u'\n'}, {ctrl_z, u'\r', u'\n'}},
     {console_read::text, console_read::text, console_read::end_of_input}},
    // Nothing read: Ctrl-C cut the read short; the line goes on as before.
    {"nothing at the start", {{}, {ctrl_z, u'\r', u'\n'}}, {console_read::interrupted, console_read::end_of_input}},
    {"nothing after a full read",
     {std::u16string(4096, u'0'), {}, {ctrl_z, u'\r', u'\n'}},
     {console_read::text, console_read::interrupted, console_read::text}},
};

class ConsoleRead : public testing::TestWithParam<console_reads> {};

TEST_P(ConsoleRead, MeansWhatTheLineSoFarSays)
{
    const console_reads& c = GetParam();
    bool line_start = true;
    std::vector<console_read> meanings;
    for (const std::u16string& read : c.reads) {
        // Past the units read lie units that must not be looked at.
        std::u16string units = read + u'\n';
        meanings.push_back(take_console_read(units.data(), read.size(), line_start));
    }
    EXPECT_EQ(meanings, c.meanings);
}

INSTANTIATE_TEST_SUITE_P(Console, ConsoleRead, testing::ValuesIn(console_read_cases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p != '\0'; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

}  // namespace
