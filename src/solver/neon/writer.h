// The NEON tier's digits of one value, or of two small ones, for the writer's kernels: each
// put_* stores them so that they end at `e` and returns where they begin; it may store as far as
// 16 bytes below that. In an unnamed namespace, as writer_kernels.h's, which includes it.
#pragma once

#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace casegen {
namespace {

// put_two_eights stores 16 bytes below its value's blank.
static_assert(write_front >= 17, "the writer's front room must hold the widest store below a value");

// Every value of a line is split in its own registers (put_two_values is SSE2's alone).
inline constexpr bool two_at_once = false;
inline constexpr bool four_at_once = false; // (put_four_values is SSE2's alone too)

CASEGEN_INLINE char* put_eight_digits(char* e, std::uint32_t v, bool padded)
{
    uint8x16_t d = eight_digits_neon(v);
    char* start = e - 8;
    vst1_u8(reinterpret_cast<std::uint8_t*>(start), vget_low_u8(d));
    return padded ? start : e - shown_of_low(shown_digit_nibbles(d));
}

CASEGEN_INLINE char* put_sixteen_digits(char* e, std::uint32_t high, std::uint32_t low, bool padded)
{
    uint8x16_t d = sixteen_digits(high, low);
    char* start = e - 16;
    vst1q_u8(reinterpret_cast<std::uint8_t*>(start), d);
    // high is not 0 unless padded: a digit of its eight shows
    return padded ? start : e - shown_of_sixteen(shown_digit_nibbles(d));
}

// Two values below 10^8, `first` before `second`, each followed by `blank` (0 or 1) blanks, made
// in one register: it is stored whole for `second`, then its low half for `first`.
CASEGEN_INLINE char* put_two_eights(char* e, std::uint32_t first, std::uint32_t second, std::ptrdiff_t blank)
{
    uint8x16_t d = sixteen_digits(first, second);
    std::uint64_t shown = shown_digit_nibbles(d);
    e = put_blank(e, blank);
    vst1q_u8(reinterpret_cast<std::uint8_t*>(e - 16), d);
    e = put_blank(e - shown_of_high(shown), blank);
    vst1_u8(reinterpret_cast<std::uint8_t*>(e - 8), vget_low_u8(d));
    return e - shown_of_low(shown);
}

} // namespace
} // namespace casegen
