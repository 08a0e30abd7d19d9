// The words tier's writing kernels, the baseline where there is no SIMD (CASEGEN_SIMD=OFF, and
// every little-endian CPU that is neither x86 nor 64-bit ARM): several digits at a time in one
// 64-bit word. Its reading kernels are digits.h's own word kernels, which every tier's general
// path shares. Included by digits.h.
#pragma once

#include <cstdint>

namespace casegen {

// The halving table's rows go by a value's top bit (halving.h), as on x86.
inline constexpr bool halving_by_zeros = false;

namespace {

// --- Writing: values to bytes ------------------------------------------------------------------

// v < 10^8 as four numbers below 100, one in each 16-bit lane; each lane / 100 as * 10486 >> 20,
// exact below 10^4.
inline std::uint64_t quarters_of_eight(std::uint32_t v)
{
    std::uint64_t halves = v / 10000 | std::uint64_t{v % 10000} << 32; // four digits a 32-bit lane
    std::uint64_t high = (halves * 10486 >> 20) & 0x0000007f0000007f;
    return (halves << 16) - high * ((100 << 16) - 1); // high | (halves - high * 100) << 16
}

// The two digits of every lane, as ASCII bytes; each lane / 10 as * 103 >> 10, exact below 100.
inline std::uint64_t digits_of_quarters(std::uint64_t quarters)
{
    std::uint64_t tens = (quarters * 103 >> 10) & 0x000f000f000f000f;
    return ((quarters << 8) - tens * ((10 << 8) - 1)) | 0x3030303030303030; // tens | (quarters - tens * 10) << 8
}

// The eight digits of v < 10^8, leading zeros included, the first in the lowest byte.
inline std::uint64_t eight_digits(std::uint32_t v) { return digits_of_quarters(quarters_of_eight(v)); }

} // namespace
} // namespace casegen
