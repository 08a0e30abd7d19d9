// The digit kernels of the AVX2 tier, the counterparts of the SSE2 kernels in sse2/digits.h: the
// same steps on 32-byte registers, with what SSE2 lacks (pmaddubsw, packusdw, 32-bit multiplies
// of every lane). Included into the tier's namespace, inside its target region (avx2/tier.cpp).
#pragma once

// --- Reading: bytes to values ------------------------------------------------------------------

// The four eights of up to 19 digit values (0 to 9) at the end of `digits`, the lanes before them
// 0: 32-bit lanes 1, 4 and 5 hold the first (at most three digits), middle and last eights. Each
// step adds neighbouring lanes with their weights: pairs below 100 (pmaddubsw), quads below 10^4
// (pmaddwd), packed to 16 bits, eights below 10^8 (pmaddwd). Of the four eights only the last
// three can hold digits: (first * 10^8 + middle) * 10^8 + last is below 10^19 < 2^64.
inline __m256i eights_of_digits(__m256i digits)
{
    __m256i pairs = _mm256_maddubs_epi16(digits, _mm256_set1_epi16(1 << 8 | 10));
    __m256i quads = _mm256_madd_epi16(pairs, _mm256_set1_epi32(1 << 16 | 100));
    return _mm256_madd_epi16(_mm256_packus_epi32(quads, quads), _mm256_set1_epi32(1 << 16 | 10000));
}

// Their value, in general registers: on x86-64 each product is one instruction.
inline std::uint64_t value_of_digits(__m256i digits)
{
    __m256i eights = eights_of_digits(digits);
    __m128i later = _mm256_extracti128_si256(eights, 1);
    auto first = static_cast<std::uint32_t>(_mm_extract_epi32(_mm256_castsi256_si128(eights), 1));
    auto middle = static_cast<std::uint32_t>(_mm_cvtsi128_si32(later));
    auto last = static_cast<std::uint32_t>(_mm_extract_epi32(later, 1));
    return (std::uint64_t{first} * 100000000 + middle) * 100000000 + last;
}

// Their value in 64-bit lane 0, for 32-bit x86, where general registers would take pairs of
// products: by 32 x 32-bit products (vpmuludq) as value_in_lane_of_digits (digits.h) makes it,
// first * 10^16 as first times 10^16's low half plus first times its high half shifted by 32.
inline __m128i value_in_lane(__m256i digits)
{
    constexpr std::uint64_t e16 = 10000000000000000;
    __m256i eights = eights_of_digits(digits);
    __m128i parts = _mm_cvtepu32_epi64(_mm256_extracti128_si256(eights, 1)); // middle, last
    __m128i lower = _mm_mul_epu32(parts, _mm_set_epi64x(1, 100000000));      // middle * 10^8, last
    __m128i upper = _mm_mul_epu32(_mm_srli_epi64(_mm256_castsi256_si128(eights), 32), _mm_set_epi64x(e16 >> 32, e16 & 0xffffffff));
    __m128i sums = _mm_add_epi64(_mm_shuffle_epi32(upper, 0xb4), lower); // first * H to its lane's high half
    return _mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums));
}

// --- Writing: values to bytes ------------------------------------------------------------------

// _mm256_mullo_epi16 as the one instruction it names (see multiply_lanes in digits.h).
inline __m256i multiply_lanes(__m256i a, __m256i b)
{
#if defined(__GNUC__) && !defined(__clang__)
    return reinterpret_cast<__m256i>(__builtin_ia32_pmullw256(reinterpret_cast<__v16hi>(a), reinterpret_cast<__v16hi>(b)));
#else
    return _mm256_mullo_epi16(a, b);
#endif
}

// The 32 ASCII digits of eight numbers below 10^4, one in each 32-bit lane: digits_of_quads of
// digits.h on both halves at once, exact for the same reasons.
inline __m256i digits_of_quads(__m256i quads)
{
    __m256i hundreds = _mm256_srli_epi16(_mm256_mulhi_epu16(quads, _mm256_set1_epi32(5243)), 3);
    __m256i rest = _mm256_sub_epi16(quads, multiply_lanes(hundreds, _mm256_set1_epi16(100)));
    __m256i pairs = _mm256_or_si256(hundreds, _mm256_slli_epi32(rest, 16));
    __m256i tens = _mm256_mulhi_epu16(pairs, _mm256_set1_epi16(6554));
    __m256i digits = _mm256_sub_epi16(_mm256_slli_epi16(pairs, 8), multiply_lanes(tens, _mm256_set1_epi16(10 * 256 - 1)));
    return _mm256_or_si256(digits, _mm256_set1_epi8('0'));
}

// Bit i set when byte i of the ASCII digits `d` is not '0'.
inline std::uint32_t nonzero_digit_bits(__m256i d)
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(d, _mm256_set1_epi8('0'))));
}

// x / 10^4 in the low 32 bits of every 64-bit lane, for x below 2^32 there: x * 0xd1b71759 >> 45,
// as in sixteen_digits (digits.h).
inline __m256i quarter_e8(__m256i x)
{
    return _mm256_srli_epi64(_mm256_mul_epu32(x, _mm256_set1_epi32(static_cast<int>(0xd1b71759))), 45);
}

// Four values below 10^8, one in the low 32 bits of each 64-bit lane, as their eight digits each,
// the first value's in bytes 0 to 7.
inline __m256i eight_digits_x4(__m256i v)
{
    __m256i q = quarter_e8(v);
    __m256i r = _mm256_sub_epi32(v, _mm256_mul_epu32(q, _mm256_set1_epi32(10000)));
    return digits_of_quads(_mm256_or_si256(q, _mm256_slli_epi64(r, 32)));
}

// Four values below 10^16, as high * 10^8 + low in the low 32 bits of the 64-bit lanes of `high`
// and `low`: their sixteen digits each, the first and third values' in `first_third` (one in each
// half), the second and fourth in `second_fourth`.
struct sixteens {
    __m256i first_third;
    __m256i second_fourth;
};
inline sixteens sixteen_digits_x4(__m256i high, __m256i low)
{
    __m256i x = _mm256_or_si256(high, _mm256_slli_epi64(low, 32));
    __m256i q = _mm256_or_si256(quarter_e8(x), _mm256_slli_epi64(quarter_e8(_mm256_srli_epi64(x, 32)), 32));
    __m256i r = _mm256_sub_epi32(x, _mm256_mullo_epi32(q, _mm256_set1_epi32(10000)));
    // Each value's four quads in order: high / 10^4, high % 10^4, low / 10^4, low % 10^4.
    return {digits_of_quads(_mm256_unpacklo_epi32(q, r)), digits_of_quads(_mm256_unpackhi_epi32(q, r))};
}

// v / 10^8 and v % 10^8 of four values below 2^64, one in each 64-bit lane: split_e8_narrow of
// writer_kernels.h on every lane. The quotient is exact in its 64-bit lane; the remainder is in the
// low 32 bits of its lane.
struct lanes_split {
    __m256i top;
    __m256i low;
};
inline lanes_split split_e8(__m256i v)
{
    const __m256i b0 = _mm256_set1_epi64x(0x8461cefd), b1 = _mm256_set1_epi64x(0xabcc7711), e8 = _mm256_set1_epi64x(100000000);
    __m256i a1 = _mm256_srli_epi64(v, 32);
    __m256i high = _mm256_add_epi64(_mm256_mul_epu32(a1, b1), _mm256_add_epi64(_mm256_srli_epi64(_mm256_mul_epu32(v, b1), 32),
                                                                               _mm256_srli_epi64(_mm256_mul_epu32(a1, b0), 32)));
    __m256i top = _mm256_srli_epi64(high, 26);
    __m256i low = _mm256_sub_epi32(v, _mm256_mul_epu32(top, e8)); // exact mod 2^32, below 2 * 10^8
    // Where the quotient came out one short the remainder is 10^8 or more: both 32-bit halves of the
    // lane's mask are set from its low half's comparison.
    __m256i short_by = _mm256_shuffle_epi32(_mm256_cmpgt_epi32(low, _mm256_set1_epi32(100000000 - 1)), 0xa0);
    return {_mm256_sub_epi64(top, short_by), _mm256_sub_epi32(low, _mm256_and_si256(short_by, e8))};
}

// t / 10^8 and t % 10^8 of four values below 2^38 (quotients of split_e8): t / 10^8 is
// x / 390625 for x = t >> 8, and for x below 2^30 that is x * 720575941 >> 48, exact: 720575941
// exceeds 2^48 / 390625 by 0.63, so the product exceeds x * 2^48 / 390625 by less than
// 2^30 * 0.63, which stays below the 2^48 / 390625 that the fraction of x / 390625 leaves free.
inline lanes_split split_e8_small(__m256i t)
{
    __m256i top = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(t, 8), _mm256_set1_epi64x(720575941)), 48);
    return {top, _mm256_sub_epi64(t, _mm256_mul_epu32(top, _mm256_set1_epi64x(100000000)))};
}
