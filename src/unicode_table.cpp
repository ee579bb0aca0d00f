// Looks code points up in the generated Unicode tables of unicode_data.inc: the digits and spaces
// the number reader takes, and the code points that print nothing visible and the combining marks,
// both for the error report. The tables are checked here at compile time for what the lookups rely
// on.

#include "unicode_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace unicode {
namespace {

// A run of code points of one class: white space, or decimal digits.
struct digit_space_range {
    char32_t first;
    char32_t last;
    std::int8_t kind;  // `space`, or the digit value of `first` in a run of digits
};

#include "unicode_data.inc"

// Digits and spaces.

constexpr bool ranges_are_sorted_and_disjoint()
{
    for (std::size_t i = 0; i < std::size(digit_space_ranges); ++i) {
        const digit_space_range& r = digit_space_ranges[i];
        if (r.first > r.last) return false;
        if (i > 0 && r.first <= digit_space_ranges[i - 1].last) return false;
    }
    return true;
}
static_assert(ranges_are_sorted_and_disjoint());

// The last range is a sentinel past every code point: it stops the scan of every lookup.
constexpr digit_space_range sentinel = digit_space_ranges[std::size(digit_space_ranges) - 1];
static_assert(sentinel.first == 0xFFFFFFFF && sentinel.last == 0xFFFFFFFF);
static_assert(sentinel.kind == other);

// A digit's value is (cp - first) % 10: every run of digits starts at a zero and runs for whole
// tens.
constexpr bool digit_runs_are_whole_tens_from_zero()
{
    for (std::size_t i = 0; i + 1 < std::size(digit_space_ranges); ++i) {
        const digit_space_range& r = digit_space_ranges[i];
        if (r.kind == space) continue;
        if (r.kind != 0 || (r.last - r.first + 1) % 10 != 0) return false;
    }
    return true;
}
static_assert(digit_runs_are_whole_tens_from_zero());

constexpr bool index_is_consistent()
{
    for (std::size_t block = 0; block < std::size(digit_space_block_first); ++block) {
        const std::size_t i = digit_space_block_first[block];
        const char32_t start = static_cast<char32_t>(block << digit_space_block_shift);
        if (i >= std::size(digit_space_ranges) || digit_space_ranges[i].last < start) return false;
        if (i > 0 && digit_space_ranges[i - 1].last >= start) return false;
    }
    return true;
}
static_assert(index_is_consistent());

// Code point sets written as range edges, plane by plane: the unprinted code points and the
// combining marks.

constexpr std::size_t plane_count = 0x11;

// Each plane's edges rise strictly, and the plane index covers them all, in order.
template <std::size_t edge_count>
constexpr bool edges_are_sorted(const std::uint16_t (&edges)[edge_count],
                                const std::uint16_t (&plane_start)[plane_count + 1])
{
    if (plane_start[0] != 0 || plane_start[plane_count] != edge_count) return false;
    for (std::size_t plane = 0; plane < plane_count; ++plane) {
        const std::size_t begin = plane_start[plane];
        const std::size_t end = plane_start[plane + 1];
        if (begin > end) return false;
        for (std::size_t i = begin + 1; i < end; ++i) {
            if (edges[i] <= edges[i - 1]) return false;
        }
    }
    return true;
}
static_assert(edges_are_sorted(unprinted_edges, unprinted_plane_start));
static_assert(edges_are_sorted(mark_edges, mark_plane_start));

// The error report takes every ASCII character as a base: no mark is ASCII.
static_assert(mark_plane_start[1] > 0 && mark_edges[0] > 0x7F);

// Whether cp lies in one of the ranges whose edges these are.
bool in_ranges(const std::uint16_t* edges, const std::uint16_t (&plane_start)[plane_count + 1], char32_t cp)
{
    const std::uint32_t plane = cp >> 16;
    if (plane >= plane_count) return false;
    const std::size_t before = plane_start[plane];
    const std::uint16_t* const begin = edges + before;
    const std::uint16_t* const end = edges + plane_start[plane + 1];
    const auto low = static_cast<std::uint16_t>(cp & 0xFFFF);
    // A code point is in a range when an odd number of edges are at or below it.
    const auto in_plane = static_cast<std::size_t>(std::upper_bound(begin, end, low) - begin);
    return (before + in_plane) % 2 == 1;
}

}  // namespace

int classify(char32_t cp)
{
    const std::uint32_t block = cp >> digit_space_block_shift;
    if (block >= std::size(digit_space_block_first)) return other;
    const digit_space_range* r = digit_space_ranges + digit_space_block_first[block];
    while (r->last < cp) ++r;
    if (cp < r->first) return other;
    return r->kind == space ? space : static_cast<int>((cp - r->first) % 10);
}

bool is_unprinted(char32_t cp) { return in_ranges(unprinted_edges, unprinted_plane_start, cp); }

bool is_mark(char32_t cp) { return in_ranges(mark_edges, mark_plane_start, cp); }

}  // namespace unicode
