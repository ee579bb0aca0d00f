// Fuzzes reading an answer in pieces (number_in_pieces) against reading it
// whole (parse_number) on arbitrary bytes: cut every way the differential
// test cuts answers (pieces of 1, 2, 3 and 7 bytes from every phase, at
// character edges and inside characters, in two, whole then empty), and in
// pieces of sizes the input's first byte chooses, it gives the same double,
// bit for bit, or the same report.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_text.h"
#include "number_pieces.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // The first byte: the size of the pieces of one more way, 1 to 256.
    const std::size_t chosen = std::size_t{data[0]} + 1;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::vector<std::size_t>> ways = quiz_test::cut_ways(text);
    std::vector<std::size_t> sizes;
    for (std::size_t at = 0; at < text.size(); at += chosen) sizes.push_back(std::min(chosen, text.size() - at));
    ways.push_back(sizes);

    const std::string whole = quiz_test::read_whole(text);
    for (const std::vector<std::size_t>& pieces : ways) {
        const std::string got = quiz_test::read_in_pieces(text, pieces);
        if (got == whole) continue;
        std::string cuts;
        for (std::size_t piece : pieces) cuts += std::to_string(piece) + " ";
        std::fprintf(stderr, "number_pieces_fuzz: read in pieces, not as the whole answer\n  input: \"%s\"\n"
                             "  pieces: %s\n  whole:     %s\n  in pieces: %s\n",
                     escaped(text).c_str(), cuts.substr(0, 300).c_str(), escaped(whole).c_str(), escaped(got).c_str());
        std::abort();
    }
    return 0;
}
