// Looks code points up in the generated Unicode tables of unicode_data.inc: the digits and spaces
// the number reader takes, and the code points that print nothing visible, the combining marks and
// the cluster properties, all three for the error report. The tables are checked here at compile
// time for what the lookups rely on. Last, the rules of UAX #29 that tell where an extended
// grapheme cluster begins.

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

// A run of code points with the same cluster properties, from `start` (its low 16 bits; the run
// is in one plane) to the next run's start.
struct cluster_run {
    std::uint16_t start;
    cluster_properties properties;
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

// Cluster properties.

// Each plane's runs rise strictly, the first at the plane's first code point, so that every code
// point of the plane is in one; the plane index covers them all, in order.
constexpr bool cluster_runs_cover_every_plane()
{
    if (cluster_plane_start[0] != 0 || cluster_plane_start[plane_count] != std::size(cluster_runs)) return false;
    for (std::size_t plane = 0; plane < plane_count; ++plane) {
        const std::size_t begin = cluster_plane_start[plane];
        const std::size_t end = cluster_plane_start[plane + 1];
        if (begin >= end || cluster_runs[begin].start != 0) return false;
        for (std::size_t i = begin + 1; i < end; ++i) {
            if (cluster_runs[i].start <= cluster_runs[i - 1].start) return false;
        }
    }
    return true;
}
static_assert(cluster_runs_cover_every_plane());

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

cluster_properties cluster_properties_of(char32_t cp)
{
    const std::uint32_t plane = cp >> 16;
    if (plane >= plane_count) return {gcb::control, incb::none, false};
    const cluster_run* const begin = cluster_runs + cluster_plane_start[plane];
    const cluster_run* const end = cluster_runs + cluster_plane_start[plane + 1];
    const auto low = static_cast<std::uint16_t>(cp & 0xFFFF);
    // The last run that starts at or below cp; the plane's first starts at its first code point.
    const cluster_run* const run =
        std::upper_bound(begin, end, low, [](std::uint16_t v, const cluster_run& r) { return v < r.start; });
    return run[-1].properties;
}

// The rules of UAX #29 (revision for Unicode 17.0), GB3 to GB999, in their order: the first that
// applies decides. GB1 and GB2, a break at the start and end of the text, are the caller's.
bool starts_cluster(cluster_state& state, char32_t cp)
{
    const cluster_properties next = cluster_properties_of(cp);
    const gcb before = state.previous;
    const auto breaks_around = [](gcb kind) { return kind == gcb::control || kind == gcb::cr || kind == gcb::lf; };
    bool starts;
    if (before == gcb::cr && next.kind == gcb::lf) {
        starts = false;  // GB3
    } else if (breaks_around(before) || breaks_around(next.kind)) {
        starts = true;  // GB4, GB5
    } else if (before == gcb::l &&
               (next.kind == gcb::l || next.kind == gcb::v || next.kind == gcb::lv || next.kind == gcb::lvt)) {
        starts = false;  // GB6: Hangul syllables written as jamo
    } else if ((before == gcb::lv || before == gcb::v) && (next.kind == gcb::v || next.kind == gcb::t)) {
        starts = false;  // GB7
    } else if ((before == gcb::lvt || before == gcb::t) && next.kind == gcb::t) {
        starts = false;  // GB8
    } else if (next.kind == gcb::extend || next.kind == gcb::zwj || next.kind == gcb::spacing_mark) {
        starts = false;  // GB9, GB9a: marks, skin tones, joiners
    } else if (before == gcb::prepend) {
        starts = false;  // GB9b
    } else if (state.conjunct_linked && next.conjunct == incb::consonant) {
        starts = false;  // GB9c: Indic conjuncts
    } else if (state.pictographic_zwj && next.pictographic) {
        starts = false;  // GB11: emoji ZWJ sequences
    } else if (before == gcb::regional_indicator && next.kind == gcb::regional_indicator) {
        starts = !state.odd_regional_indicators;  // GB12, GB13: flags, two regional indicators each
    } else {
        starts = true;  // GB999
    }

    const bool linker_or_extend = next.conjunct == incb::linker || next.conjunct == incb::extend;
    state.conjunct_linked =
        state.conjunct && (next.conjunct == incb::linker || (state.conjunct_linked && next.conjunct == incb::extend));
    state.conjunct = next.conjunct == incb::consonant || (state.conjunct && linker_or_extend);
    state.pictographic_zwj = state.pictographic && next.kind == gcb::zwj;
    state.pictographic = next.pictographic || (state.pictographic && next.kind == gcb::extend);
    state.odd_regional_indicators = next.kind == gcb::regional_indicator && !state.odd_regional_indicators;
    state.previous = next.kind;
    return starts;
}

}  // namespace unicode
