// Reading an answer whole and in pieces, for the test and the fuzzer that
// compare the two: each gives its outcome as one text, the double's bits or
// the report.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "double_bits.h"
#include "number_text.h"
#include "utf8.h"

namespace quiz_test {

inline std::string value_outcome(double value)
{
    char bits[32];
    std::snprintf(bits, sizeof bits, "value %016llx", static_cast<unsigned long long>(double_bits(value)));
    return bits;
}

// parse_number of the whole answer.
inline std::string read_whole(std::string_view text)
{
    try {
        return value_outcome(parse_number(text));
    } catch (const quiz_failure& failure) {
        return std::string("failure ") + failure.what();
    }
}

// number_in_pieces over the answer cut into pieces of the sizes given,
// which add up to its length; each piece is a copy of its own, so that a
// read beyond one shows under AddressSanitizer.
inline std::string read_in_pieces(std::string_view text, const std::vector<std::size_t>& sizes)
{
    number_in_pieces reader;
    std::size_t at = 0;
    for (std::size_t size : sizes) {
        const std::vector<char> piece(text.begin() + static_cast<std::ptrdiff_t>(at),
                                      text.begin() + static_cast<std::ptrdiff_t>(at + size));
        read_number_piece(reader, {piece.data(), piece.size()});
        at += size;
    }
    try {
        return value_outcome(finish_number(reader));
    } catch (const quiz_failure& failure) {
        return std::string("failure ") + failure.what();
    }
}

// The ways the tests cut an answer: pieces of 1, 2, 3 and 7 bytes with the
// first piece of every shorter size too, so that every position is an edge
// in each; pieces that end at every character's edge (UTF-8 sequence, or
// invalid byte), or after its first byte, or before its last; in two at
// every position up to 400 bytes; and whole, then an empty
// piece, as the quiz hands out the rest of an answer that filled its
// buffer.
inline std::vector<std::vector<std::size_t>> cut_ways(std::string_view text)
{
    std::vector<std::vector<std::size_t>> ways;
    for (std::size_t size : {1, 2, 3, 7}) {
        for (std::size_t first = 1; first <= size; ++first) {
            std::vector<std::size_t> sizes;
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t next = std::min(at == 0 ? first : size, text.size() - at);
                sizes.push_back(next);
                at += next;
            }
            ways.push_back(sizes);
        }
    }
    // Pieces that end at character edges, and ones that end after the
    // first byte of each character, or before its last.
    std::vector<std::size_t> edges, after_first, before_last;
    for (std::size_t at = 0; at < text.size();) {
        char32_t cp;
        const int len = decode_utf8(text.data() + at, text.data() + text.size(), cp);
        const std::size_t step = len == 0 ? 1 : static_cast<std::size_t>(len);
        edges.push_back(at + step);
        after_first.push_back(at + 1);
        if (step > 1) before_last.push_back(at + step - 1);
        at += step;
    }
    for (const std::vector<std::size_t>* ends : {&edges, &after_first, &before_last}) {
        std::vector<std::size_t> sizes;
        std::size_t at = 0;
        for (std::size_t end : *ends) {
            sizes.push_back(end - at);
            at = end;
        }
        sizes.push_back(text.size() - at);
        ways.push_back(sizes);
    }
    if (text.size() <= 400)
        for (std::size_t cut = 0; cut <= text.size(); ++cut) ways.push_back({cut, text.size() - cut});
    ways.push_back({text.size(), 0});
    return ways;
}

}  // namespace quiz_test
