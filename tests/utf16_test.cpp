// The Windows console reader's conversion of typed UTF-16 to UTF-8, read
// by read: what it writes, and that it stays within the room it asks for.
#include "utf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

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

std::u16string repeated(char16_t unit, std::size_t times) { return std::u16string(times, unit); }
std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// 😃 U+1F603 is D83D DE03 in UTF-16, F0 9F 98 83 in UTF-8.
constexpr char16_t smiley_high = 0xD83D;
constexpr char16_t smiley_low = 0xDE03;
const std::string smiley = "\xF0\x9F\x98\x83";
// 一 U+4E00, three bytes in UTF-8, as is every unit from U+0800 up.
constexpr char16_t cjk = 0x4E00;
const std::string cjk_utf8 = "\xE4\xB8\x80";
const std::string fffd = "\xEF\xBF\xBD";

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
        {"a full read of three-byte units", {repeated(cjk, 4096)}, {repeated(cjk_utf8, 4096)}},
    };
    for (const Case& c : cases) EXPECT_EQ(convert_reads(c.reads), c.bytes) << c.what;
}

// The console reads 4,096 units at a time. A line longer than that, with
// a pair across the boundary and three-byte units after it, gives the
// second read 4 + 3 * 4,095 bytes: one more than 3 a unit.
TEST(Utf16ToUtf8, PairAcrossTheBoundaryOfFullReads)
{
    std::u16string first = repeated(u'1', 4095) + smiley_high;
    std::u16string second = smiley_low + repeated(cjk, 4095);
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
    const std::vector<std::string> bytes = convert_reads({{smiley_high}, repeated(cjk, 4096)});
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[1].size(), utf8_room(4096));
    EXPECT_EQ(bytes[1], fffd + repeated(cjk_utf8, 4096));
}

}  // namespace
