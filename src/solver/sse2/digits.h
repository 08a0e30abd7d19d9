// The SSE2 tier's digit kernels, the baseline of every x86 build: the reader's and the writer's,
// on 16-byte registers. Included by digits.h, whose word kernels and macros they build on.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace casegen {

// The halving table's rows go by a value's top bit (halving.h): bsr finds it in one instruction
// (of v | 1), where a count of leading zeros would take one more.
inline constexpr bool halving_by_zeros = false;

namespace {

// --- Reading: bytes to values ------------------------------------------------------------------

// _mm_mullo_epi16 as the one instruction it names: GCC expands a multiply by a constant into
// shifts and adds, more instructions than the multiply.
inline __m128i multiply_lanes(__m128i a, __m128i b)
{
#if defined(__GNUC__) && !defined(__clang__)
    return reinterpret_cast<__m128i>(__builtin_ia32_pmullw128(reinterpret_cast<__v8hi>(a), reinterpret_cast<__v8hi>(b)));
#else
    return _mm_mullo_epi16(a, b);
#endif
}

// Bit i set when byte i of `x` is not an ASCII digit: less '0' (wrapping), the digits, and only
// them, are 0 to 9, and adding 118 with unsigned saturation leaves just those below 128. The same
// '0' as the digits' values take (digits_ending_at), one register fewer on 32-bit x86.
inline std::uint32_t non_digit_bits(__m128i x)
{
    __m128i t = _mm_adds_epu8(_mm_sub_epi8(x, _mm_set1_epi8('0')), _mm_set1_epi8(118));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(t));
}

// The values of the four groups of four digit values (0 to 9) in the bytes of `d`, as 32-bit
// lanes, and the value of all 16; the first digit is in byte 0. A 16-bit lane holds two digits,
// the first in its low byte: times 1 + 10 * 256 its high byte becomes ten times the first plus
// the second (below 100, nothing carries into it, the rest overflows away). Then each step
// multiplies neighbouring lanes by their weights and adds them (pmaddwd): quads below 10^4,
// halves below 10^8, none near the 16-bit or 32-bit limits.
inline __m128i quads_of_digits(__m128i d)
{
    __m128i pairs = _mm_srli_epi16(multiply_lanes(d, _mm_set1_epi16(1 + 10 * 256)), 8);
    return _mm_madd_epi16(pairs, _mm_set1_epi32(1 << 16 | 100));
}

// The parts of up to 19 digit values, as two registers from digits_ending_at: `last` the last 16
// digits, `first` those before them in its last three lanes, the lanes before cleared. The quads
// of both go into one register of 16-bit lanes: the last 16 digits' four, then three zeros and
// the quad of the first ones; one more pmaddwd gives, in 32-bit lanes, the two halves of the last
// 16 (high, low), 0 and the first digits' value (head).
inline __m128i parts_of_digits(__m128i first, __m128i last)
{
    __m128i quads = _mm_packs_epi32(quads_of_digits(last), quads_of_digits(first));
    return _mm_madd_epi16(quads, _mm_set1_epi32(1 << 16 | 10000));
}

// Their value, in general registers: (head * 10^8 + high) * 10^8 + low is below 10^19 < 2^64,
// nothing wraps.
inline std::uint64_t value_of_digits(__m128i first, __m128i last)
{
    __m128i parts = parts_of_digits(first, last);
    auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(parts));
    auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(parts, 1)));
    auto head = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(parts, 3)));
    return (std::uint64_t{head} * 100000000 + high) * 100000000 + low;
}

// The same value in 64-bit lane 0, for 32-bit x86, by 32 x 32-bit products (pmuludq), where
// general registers would take pairs of them. head is below 1000, so head * 10^16 is head * L plus
// head * H shifted by 32, for 10^16's halves H and L, and head * H is below 2^32: the products
// high * 10^8 and head * H in one register, head * L and low (times 1) in another, head * H moved
// to the high half of its lane, and the four summed over both lanes.
inline __m128i value_in_lane_of_digits(__m128i first, __m128i last)
{
    constexpr std::uint64_t e16 = 10000000000000000;
    __m128i parts = parts_of_digits(first, last); // high, low, 0, head
    // high * 10^8, head * H: lanes 0 and 3
    __m128i upper = _mm_mul_epu32(_mm_shuffle_epi32(parts, 0x30), _mm_set_epi64x(e16 >> 32, 100000000));
    // head * L, low: lanes 3 and 1
    __m128i lower = _mm_mul_epu32(_mm_shuffle_epi32(parts, 0x13), _mm_set_epi64x(1, e16 & 0xffffffff));
    // head * H to the high half of its lane: 32-bit lanes 0, 1, 3 (0), 2
    __m128i sums = _mm_add_epi64(_mm_shuffle_epi32(upper, 0xb4), lower);
    return _mm_add_epi64(sums, _mm_shuffle_epi32(sums, 0xee));
}

// --- Writing: values to bytes ------------------------------------------------------------------

// The two ASCII digits of each pair p below 100 in the 16-bit lanes of `pairs`, in its two bytes:
// the tens p / 10 = p * 6554 >> 16 (exact below 16389) low, for (p << 8) - tens * (10 * 256 - 1)
// is tens | (p - 10 * tens) << 8, every term below 2^16.
inline __m128i digits_of_pairs(__m128i pairs)
{
    __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
    __m128i digits = _mm_sub_epi16(_mm_slli_epi16(pairs, 8), multiply_lanes(tens, _mm_set1_epi16(10 * 256 - 1)));
    return _mm_or_si128(digits, _mm_set1_epi8('0'));
}

// The 16 ASCII digits of four numbers below 10^4, one in each 32-bit lane, the first lane's
// first. A quad n becomes its two pairs, n / 100 in its low 16 bits and n % 100 in its high 16
// (n / 100 is n * 5243 >> 19, exact below 43699), and each pair its two digits (digits_of_pairs).
inline __m128i digits_of_quads(__m128i quads)
{
    __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(quads, _mm_set1_epi32(5243)), 3); // 0 in the high halves
    __m128i rest = _mm_sub_epi16(quads, multiply_lanes(hundreds, _mm_set1_epi16(100)));
    return digits_of_pairs(_mm_or_si128(hundreds, _mm_slli_epi32(rest, 16)));
}

// The 16 digits of high * 10^8 + low (both below 10^8), leading zeros included, the first in
// byte 0: both split by 10^4 at once, x / 10^4 as x * 0xd1b71759 >> 45 (exact below 2^32).
inline __m128i sixteen_digits(std::uint32_t high, std::uint32_t low)
{
    __m128i x = _mm_set_epi32(0, static_cast<int>(low), 0, static_cast<int>(high));
    __m128i q = _mm_srli_epi64(_mm_mul_epu32(x, _mm_set1_epi32(static_cast<int>(0xd1b71759))), 45);
    __m128i r = _mm_sub_epi32(x, _mm_mul_epu32(q, _mm_set1_epi32(10000)));
    return digits_of_quads(_mm_or_si128(q, _mm_slli_epi64(r, 32)));
}

// The 8 digits of v < 10^8 in bytes 0 to 7 (the rest '0'), as sixteen_digits; one split is
// cheaper in general registers.
inline __m128i eight_digits_sse2(std::uint32_t v)
{
    std::uint32_t q = v / 10000;
    __m128i quads = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(q)), _mm_cvtsi32_si128(static_cast<int>(v - q * 10000)));
    return digits_of_quads(quads);
}

// --- Writing two values at once (32-bit x86, where a 64-bit value is a pair of registers) -------

// v / 10^8 and v % 10^8 of two values below 2^64, one in each 64-bit lane: split_e8_narrow of
// writer_kernels.h on both lanes. The quotient is exact in its lane, the remainder in its lane's
// low 32 bits.
struct lanes_split {
    __m128i top;
    __m128i low;
};
inline lanes_split split_e8_lanes(__m128i v)
{
    const __m128i b0 = _mm_set1_epi64x(0x8461cefd), b1 = _mm_set1_epi64x(0xabcc7711), e8 = _mm_set1_epi64x(100000000);
    __m128i a1 = _mm_srli_epi64(v, 32);
    __m128i high = _mm_add_epi64(_mm_mul_epu32(a1, b1),
                                 _mm_add_epi64(_mm_srli_epi64(_mm_mul_epu32(v, b1), 32), _mm_srli_epi64(_mm_mul_epu32(a1, b0), 32)));
    __m128i top = _mm_srli_epi64(high, 26);
    __m128i low = _mm_sub_epi32(v, _mm_mul_epu32(top, e8)); // exact mod 2^32, below 2 * 10^8
    // One short where the remainder is 10^8 or more: the lane's mask in both its halves.
    __m128i short_by = _mm_shuffle_epi32(_mm_cmpgt_epi32(low, _mm_set1_epi32(100000000 - 1)), 0xa0);
    return {_mm_sub_epi64(top, short_by), _mm_sub_epi32(low, _mm_and_si128(short_by, e8))};
}

// t / 10^8 and t % 10^8 of two quotients of split_e8_lanes (below 2^38): (t >> 8) / 390625 as
// (t >> 8) * 720575941 >> 48, exact below 2^30 (the AVX2 tier's split_e8_small says why).
inline lanes_split split_e8_small_lanes(__m128i t)
{
    __m128i top = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(t, 8), _mm_set1_epi64x(720575941)), 48);
    return {top, _mm_sub_epi64(t, _mm_mul_epu32(top, _mm_set1_epi64x(100000000)))};
}

// The eight digits of each of four numbers x below 10^8, one in each 32-bit lane: those of the
// first two in `first` (the first's in bytes 0 to 7), of the last two in `second`. Each x is split
// by 10^4 in doubles, two at a time: x times the double nearest 10^-4, which is above it by a
// factor below 1 + 2^-53, rounds to x / 10^4 or a little above (and never to the next whole
// number, 10^-4 away), so its truncation is the quotient: fewer instructions than two 32 x 32-bit
// products a lane. Each quotient is below 10^4, so its product with 10^4 is one pmaddwd (SSE2
// multiplies no 32-bit lanes).
struct two_sixteens {
    __m128i first;
    __m128i second;
};
inline two_sixteens eight_digits_x4(__m128i x)
{
    const __m128d e4 = _mm_set1_pd(1e-4);
    __m128i first = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(x), e4));
    __m128i second = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(x, x)), e4));
    __m128i q = _mm_unpacklo_epi64(first, second);
    __m128i r = _mm_sub_epi32(x, _mm_madd_epi16(q, _mm_set1_epi32(10000)));
    // Each number's two quads in order (x / 10^4, x % 10^4), all eight in the 16-bit lanes of one
    // register, split into pairs at once as digits_of_quads splits them; the first two numbers'
    // pairs are then their hundreds and rests interleaved, and the last two's.
    __m128i quads = _mm_packs_epi32(_mm_unpacklo_epi32(q, r), _mm_unpackhi_epi32(q, r));
    __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(quads, _mm_set1_epi16(5243)), 3);
    __m128i rest = _mm_sub_epi16(quads, multiply_lanes(hundreds, _mm_set1_epi16(100)));
    return {digits_of_pairs(_mm_unpacklo_epi16(hundreds, rest)), digits_of_pairs(_mm_unpackhi_epi16(hundreds, rest))};
}

// Two values below 10^16, as high * 10^8 + low in the low 32 bits of the 64-bit lanes of `high`
// and `low`: the sixteen digits of each, the first value's in `first` (the digits of its high and
// low parts, eight_digits_x4).
inline two_sixteens sixteen_digits_x2(__m128i high, __m128i low)
{
    return eight_digits_x4(_mm_or_si128(high, _mm_slli_epi64(low, 32))); // the first's high and low, the second's
}

// Bit i set when byte i of the ASCII digits `d` is not '0', and always for the last byte of each
// part of `part` digits (8 or 16): a number shows its last digit, so a scan for its first digit
// that shows stops there with no bit set for it.
template <int part>
inline std::uint32_t shown_digit_bits(__m128i d)
{
    static_assert(part == 8 || part == 16, "parts of eight or sixteen digits");
    constexpr char z = '0', last = '0' - 1;
    const __m128i hidden = part == 8 ? _mm_setr_epi8(z, z, z, z, z, z, z, last, z, z, z, z, z, z, z, last)
                                     : _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, z, z, z, z, z, last);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(d, hidden)));
}

// The leading '0' bytes of the ASCII digits `d` of one part of `part` digits, all but its last at
// most.
template <int part>
inline std::size_t leading_zero_digits(__m128i d)
{
    return static_cast<unsigned>(bit_scan_forward(shown_digit_bits<part>(d)));
}

} // namespace
} // namespace casegen
