// Micro-benchmarks of parse_number and format_number beside the bare
// std::from_chars / std::to_chars they are built on, over the same inputs.
// bench/run.sh turns the medians into ratios.
//
// Benchmark names are <what>/<set>:
//   parse/<set>, from_chars/<set>  for the sets shortest, digits17, small_int,
//                                  long100, typed (the typed doubles below,
//                                  written shortest) and the lines of canada
//                                  and mesh, when present
//   fast_float/<set>               fast_float::from_chars on the same sets,
//                                  when its header is there: the other way
//                                  parse_number can read decimals
//   parse/unicode                  the shortest set in Arabic-Indic digits between no-break spaces
//   format/<set>, to_chars/<set>   the doubles of the sets shortest, typed
//                                  (numbers as people type them: whole, or with
//                                  one to three decimals), canada and mesh (the
//                                  numbers of the reference files, when present)
// The parse benchmarks also report the counter "allocs": operator new calls
// during one pass over their set after a warm-up pass.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#if __has_include(<fast_float/fast_float.h>)
#include <fast_float/fast_float.h>
#define QUIZ_BENCH_FAST_FLOAT 1
#endif

#include "number_text.h"

// Every operator new of the binary is counted. The replacements are kept out
// of line: inlined, a delete's free() would meet the new of the caller, which
// the compiler takes for mismatched allocation functions.
namespace {
std::size_t allocations = 0;
}

[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr std::size_t set_size = 4096;

struct sets {
    std::vector<double> values;  // the doubles of the shortest set
    std::vector<double> typed;   // whole numbers and numbers with a few decimals
    std::vector<std::string> shortest, digits17, small_int, long100, unicode, typed_text;
};

double random_double(std::mt19937_64& rng)
{
    for (;;) {
        const std::uint64_t bits = rng();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) return value;
    }
}

// The ASCII digits of `ascii` as Arabic-Indic digits (U+0660..U+0669), with
// a no-break space (U+00A0) on each side.
std::string arabic_indic(const std::string& ascii)
{
    std::string out = "\xC2\xA0";
    for (char c : ascii) {
        if (c >= '0' && c <= '9') {
            out += '\xD9';
            out += static_cast<char>(0xA0 + (c - '0'));
        } else {
            out += c;
        }
    }
    return out + "\xC2\xA0";
}

sets make_sets()
{
    std::mt19937_64 rng(20240611);
    sets s;
    char text[64];
    for (std::size_t i = 0; i < set_size; ++i) {
        const double value = random_double(rng);
        s.values.push_back(value);
        s.shortest.emplace_back(text, std::to_chars(text, text + sizeof text, value).ptr);
        s.unicode.push_back(arabic_indic(s.shortest.back()));
        s.digits17.emplace_back(text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "%.17g", random_double(rng))));
        s.small_int.emplace_back(text, std::to_chars(text, text + sizeof text, rng() % 100'000).ptr);
        static constexpr double scale[] = {1, 10, 100, 1000};
        s.typed.push_back((static_cast<double>(rng() % 2'000'000) - 1e6) / scale[rng() % 4]);
        s.typed_text.emplace_back(text, std::to_chars(text, text + sizeof text, s.typed.back()).ptr);

        // 100 significant digits with the point somewhere among them.
        std::string digits(100, '0');
        for (char& c : digits) c = static_cast<char>('0' + rng() % 10);
        if (digits[0] == '0') digits[0] = '1';
        digits.insert(1 + rng() % 99, 1, '.');
        s.long100.push_back(digits);
    }
    return s;
}

// The lines of a reference file, one number a line, or nothing when the
// file is not there.
std::vector<std::string> read_lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// The numbers of those lines.
std::vector<double> numbers_of(const std::vector<std::string>& lines)
{
    std::vector<double> values;
    for (const std::string& line : lines) {
        double value;
        if (std::from_chars(line.data(), line.data() + line.size(), value).ec == std::errc{}) values.push_back(value);
    }
    return values;
}

void bench_parse(benchmark::State& state, const std::vector<std::string>* set)
{
    for (const std::string& text : *set) benchmark::DoNotOptimize(parse_number(text));
    const std::size_t before = allocations;
    for (const std::string& text : *set) benchmark::DoNotOptimize(parse_number(text));
    state.counters["allocs"] = static_cast<double>(allocations - before);

    for (auto _ : state) {
        for (const std::string& text : *set) {
            double value = parse_number(text);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set->size()));
}

// A bare decimal reader, the baseline parse_number is measured against:
// read(first, last, value) gives a from_chars_result of its library's.
template <class Read>
void bench_bare_read(benchmark::State& state, const std::vector<std::string>* set, Read read)
{
    for (auto _ : state) {
        for (const std::string& text : *set) {
            double value;
            const auto result = read(text.data(), text.data() + text.size(), value);
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set->size()));
}

constexpr auto std_from_chars = [](const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
};
#if QUIZ_BENCH_FAST_FLOAT
constexpr auto fast_float_from_chars = [](const char* first, const char* last, double& value) {
    return fast_float::from_chars(first, last, value);
};
#endif

// A writer of doubles, format_number or the bare std::to_chars it is
// measured against: write(value, first, last) writes into [first, last)
// and gives the end of what it wrote.
template <class Write>
void bench_write(benchmark::State& state, const std::vector<double>* values, Write write)
{
    char text[max_display_length];
    for (auto _ : state) {
        for (double value : *values) {
            char* end = write(value, text, text + sizeof text);
            benchmark::DoNotOptimize(end);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values->size()));
}

constexpr auto display_form = [](double value, char* first, char*) { return format_number(value, first); };
constexpr auto std_to_chars = [](double value, char* first, char* last) { return std::to_chars(first, last, value).ptr; };

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    static const sets s = make_sets();
    static const std::vector<std::string> canada_text = read_lines(QUIZ_BENCH_DATA "/canada.txt");
    static const std::vector<std::string> mesh_text = read_lines(QUIZ_BENCH_DATA "/mesh.txt");
    const struct {
        const char* name;
        const std::vector<std::string>* set;
    } ascii_sets[] = {{"shortest", &s.shortest}, {"digits17", &s.digits17}, {"small_int", &s.small_int},
                      {"long100", &s.long100},   {"typed", &s.typed_text},   {"canada", &canada_text},
                      {"mesh", &mesh_text}};
    for (const auto& [name, set] : ascii_sets) {
        if (set->empty()) continue;
        benchmark::RegisterBenchmark((std::string("parse/") + name).c_str(), bench_parse, set);
        benchmark::RegisterBenchmark((std::string("from_chars/") + name).c_str(), bench_bare_read<decltype(std_from_chars)>,
                                     set, std_from_chars);
#if QUIZ_BENCH_FAST_FLOAT
        benchmark::RegisterBenchmark((std::string("fast_float/") + name).c_str(),
                                     bench_bare_read<decltype(fast_float_from_chars)>, set, fast_float_from_chars);
#endif
    }
    benchmark::RegisterBenchmark("parse/unicode", bench_parse, &s.unicode);
    static const std::vector<double> canada = numbers_of(canada_text);
    static const std::vector<double> mesh = numbers_of(mesh_text);
    if (canada.empty() || mesh.empty())
        std::fprintf(stderr, "number_text_bench: %s/{canada,mesh}.txt are missing: their benchmarks are left out\n", QUIZ_BENCH_DATA);
    const struct {
        const char* name;
        const std::vector<double>* values;
    } value_sets[] = {{"shortest", &s.values}, {"typed", &s.typed}, {"canada", &canada}, {"mesh", &mesh}};
    for (const auto& [name, values] : value_sets) {
        if (values->empty()) continue;
        benchmark::RegisterBenchmark((std::string("format/") + name).c_str(), bench_write<decltype(display_form)>, values,
                                     display_form);
        benchmark::RegisterBenchmark((std::string("to_chars/") + name).c_str(), bench_write<decltype(std_to_chars)>, values,
                                     std_to_chars);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
