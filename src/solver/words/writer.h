// The words tier's digits of one value, or of two small ones, for the writer's kernels: each
// put_* stores them so that they end at `e` and returns where they begin; it may store as far as
// 16 bytes below that. In an unnamed namespace, as writer_kernels.h's, which includes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include <cstring>

namespace casegen {
namespace {

// Every value of a line is split in its own registers (put_two_values is SSE2's alone).
inline constexpr bool two_at_once = false;
inline constexpr bool four_at_once = false; // (put_four_values is SSE2's alone too)

CASEGEN_INLINE char* put_eight_digits(char* e, std::uint32_t v, bool padded)
{
    std::uint64_t word = eight_digits(v);
    std::memcpy(e - 8, &word, sizeof word);
    return e - 8 + (padded ? 0 : trailing_zeros((word ^ 0x3030303030303030) | std::uint64_t{1} << 56) / 8);
}

CASEGEN_INLINE char* put_sixteen_digits(char* e, std::uint32_t high, std::uint32_t low, bool padded)
{
    put_eight_digits(e, low, true);
    return put_eight_digits(e - 8, high, padded);
}

CASEGEN_INLINE char* put_two_eights(char* e, std::uint32_t first, std::uint32_t second, std::ptrdiff_t blank)
{
    e = put_eight_digits(put_blank(e, blank), second, false);
    return put_eight_digits(put_blank(e, blank), first, false);
}

} // namespace
} // namespace casegen
