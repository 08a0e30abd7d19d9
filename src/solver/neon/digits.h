// The NEON tier's digit kernels, the baseline of every 64-bit ARM build (every aarch64 CPU has
// Advanced SIMD, as every x86-64 CPU has SSE2): the reader's and the writer's, on 16-byte
// registers. Included by digits.h, whose word kernels and macros they build on.
#pragma once

#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace casegen {

// The halving table's rows go by the leading zeros of v | 1 (halving.h): clz counts them in one
// instruction.
inline constexpr bool halving_by_zeros = true;

namespace {

// A nibble for each of the 16 bytes of a compare's result, the first byte's lowest: NEON has no
// movemask, and narrowing each 16-bit lane by 4 bits keeps half of each byte.
inline std::uint64_t nibbles_of(uint8x16_t bytes)
{
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(bytes), 4)), 0);
}

// --- Reading: bytes to values ------------------------------------------------------------------

// A nibble of ones for each of the 16 bytes of `d`, ASCII less '0', that is not a digit: a byte
// is below 10 exactly when it is a digit (the rest wrap round above it).
inline std::uint64_t non_digit_nibbles(uint8x16_t d) { return nibbles_of(vcgeq_u8(d, vdupq_n_u8(10))); }

// The value of up to ten pairs of digits (each below 100), the last in lane 15, the seven before
// it in lanes 14 down to 8, and the two before those in lanes 3 and 2, the other lanes 0. `umull`
// by (100, 1) and `addp` give quads below 10^4 (16 bits), `umull` by (10^4, 1) and `addp` eights
// below 10^8 (32 bits): the first digits' (at most three), 0, and the last 16's high and low
// eight. high * 10^8 + low by one more `umull` and `addp`, then the head's 10^16s: the value of
// 19 digits is below 10^19 < 2^64.
inline std::uint64_t value_of_pairs(uint8x16_t pairs)
{
    const uint8x16_t hundreds = vreinterpretq_u8_u16(vdupq_n_u16(1 << 8 | 100)); // 100, 1, ...
    const uint16x8_t ten_thousands = vreinterpretq_u16_u32(vdupq_n_u32(1 << 16 | 10000));
    uint16x8_t quads = vpaddq_u16(vmull_u8(vget_low_u8(pairs), vget_low_u8(hundreds)), vmull_high_u8(pairs, hundreds));
    uint32x4_t eights = vpaddq_u32(vmull_u16(vget_low_u16(quads), vget_low_u16(ten_thousands)),
                                   vmull_high_u16(quads, ten_thousands));
    const uint32x4_t e8_and_1 = vcombine_u32(vdup_n_u32(0), vcreate_u32(std::uint64_t{1} << 32 | 100000000));
    std::uint64_t head = vgetq_lane_u64(vreinterpretq_u64_u32(eights), 0);
    return head * std::uint64_t{10000000000000000} + vaddvq_u64(vmull_high_u32(eights, e8_and_1));
}

// --- Writing: values to bytes ------------------------------------------------------------------

// The 16 ASCII digits of four numbers below 10^4, one in each 32-bit lane, the first lane's first.
// A quad n becomes n / 100 and n % 100 in the two 16-bit halves of its lane; a pair p then its
// tens p / 10 and units in the two bytes of its half. Each quotient is a doubling multiply's high
// half, 2 * x * c >> (lane bits) with c = ceil(2^(bits - 1) / d): it exceeds x / d by less than
// x / 2^(bits - 1) (x below 10^4 < 2^15 in 32-bit lanes, below 100 in 16-bit lanes), which the
// fraction of x / d, at most 1 - 1 / d, leaves room for.
inline uint8x16_t digits_of_quads(uint32x4_t quads)
{
    auto hundreds = vreinterpretq_u32_s32(vqdmulhq_n_s32(vreinterpretq_s32_u32(quads), 21474837)); // ceil(2^31 / 100)
    uint16x8_t pairs = vreinterpretq_u16_u32(vsliq_n_u32(hundreds, vmlsq_n_u32(quads, hundreds, 100), 16));
    auto tens = vreinterpretq_u16_s16(vqdmulhq_n_s16(vreinterpretq_s16_u16(pairs), 3277)); // ceil(2^15 / 10)
    uint16x8_t digits = vsliq_n_u16(tens, vmlsq_n_u16(pairs, tens, 10), 8);
    return vorrq_u8(vreinterpretq_u8_u16(digits), vdupq_n_u8('0'));
}

// The 16 digits of the two numbers below 10^8 in `x`, its lane 0's first, leading zeros included:
// both split by 10^4 at once in 64-bit lanes, x / 10^4 as x * 0xd1b71759 >> 45 (exact below
// 2^32), the remainder then put above the quotient.
inline uint8x16_t digits_of_eights(uint32x2_t x)
{
    uint64x2_t q = vshrq_n_u64(vmull_n_u32(x, 0xd1b71759), 45);
    uint32x4_t r = vmlsq_n_u32(vreinterpretq_u32_u64(vmovl_u32(x)), vreinterpretq_u32_u64(q), 10000);
    return digits_of_quads(vreinterpretq_u32_u64(vsliq_n_u64(q, vreinterpretq_u64_u32(r), 32)));
}

// The 16 digits of high * 10^8 + low (both below 10^8), the first in byte 0.
inline uint8x16_t sixteen_digits(std::uint32_t high, std::uint32_t low)
{
    return digits_of_eights(vset_lane_u32(low, vdup_n_u32(high), 1));
}

// The 8 digits of v < 10^8 in bytes 0 to 7: the same steps as sixteen_digits, so that the
// constants of both stay in vector registers.
inline uint8x16_t eight_digits_neon(std::uint32_t v) { return digits_of_eights(vcreate_u32(v)); }

// A nibble of ones for each digit that shows of the two values of eight ASCII digits in `d`'s
// halves: those from the first that is not '0', and the last whatever it is (a value of 0 shows
// one), which the compare itself takes as shown. Each half's nibbles are reversed, so that its
// first digit's is the highest of its 32 bits: where a value begins is one count of leading zero
// bits (a count of trailing ones, with no movemask, would be two instructions).
inline std::uint64_t shown_digit_nibbles(uint8x16_t d)
{
    const uint8x16_t below = vreinterpretq_u8_u64(vdupq_n_u64(0x2f30303030303030)); // '0', or '0' - 1 in byte 7
    return nibbles_of(vrev64q_u8(vcgtq_u8(d, below)));
}

// The digits that show of the value of eight whose nibbles (shown_digit_nibbles) are the low 32
// bits of `nibbles`, of the one whose are the high 32 bits, and of sixteen whose first eight are
// the low value of eight, not 0. In 64-bit arithmetic, so that the division by 4 is the shift of
// the pointer arithmetic's operand.
inline std::size_t shown_of_low(std::uint64_t nibbles)
{
    return (std::size_t{32} - static_cast<std::size_t>(std::countl_zero(static_cast<std::uint32_t>(nibbles)))) / 4;
}
inline std::size_t shown_of_high(std::uint64_t nibbles)
{
    return (std::size_t{32} - static_cast<std::size_t>(std::countl_zero(nibbles))) / 4;
}
inline std::size_t shown_of_sixteen(std::uint64_t nibbles)
{
    return (std::size_t{64} - static_cast<std::size_t>(std::countl_zero(static_cast<std::uint32_t>(nibbles)))) / 4;
}

} // namespace
} // namespace casegen
