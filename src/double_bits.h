// A double's bits as a 64-bit unsigned integer, and back: std::bit_cast
// where the C++ library has it (in constant expressions too), else a copy
// of the bytes (libc++ before release 14), which compilers fold the same.
#pragma once

#include <cstdint>
#include <cstring>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#define QUIZ_BITS_CONSTEXPR constexpr
#else
#define QUIZ_BITS_CONSTEXPR inline
#endif

static_assert(sizeof(double) == sizeof(std::uint64_t), "a double is 64 bits");

QUIZ_BITS_CONSTEXPR std::uint64_t double_bits(double value)
{
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<std::uint64_t>(value);
#else
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
#endif
}

QUIZ_BITS_CONSTEXPR double double_from_bits(std::uint64_t bits)
{
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<double>(bits);
#else
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
#endif
}
