// The digit kernels of the AVX-512 tier. Included into the tier's namespace, inside its target
// region (avx512/tier.cpp), and by the kernel tests.
#pragma once

// Every lane (of 64, 32, 16 and 8 bits): the zero-masked forms with these stand for the plain
// ones, which in GCC 12 start from an undefined register that its -Wuninitialized flags once
// inlined.
inline constexpr __mmask8 all = 0xff;
inline constexpr __mmask16 all16 = 0xffff;
inline constexpr __mmask32 all32 = ~__mmask32{0};
inline constexpr __mmask64 all64 = ~__mmask64{0};

// The value of the eight digit values (0 to 9) of each 64-bit lane, its first byte the most
// significant: pairs, then fours, then the two fours, each step one multiply-add. Exact: each
// step's sums are below 100, 10^4 and 10^8.
inline __m512i value_of_eights(__m512i d)
{
    __m512i pairs = _mm512_maddubs_epi16(d, _mm512_set1_epi16(0x010a));     // 10 * first + second
    __m512i fours = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010064)); // 100 * first + second
    return _mm512_add_epi64(_mm512_maskz_mul_epu32(all, fours, _mm512_set1_epi64(10000)), _mm512_maskz_srli_epi64(all, fours, 32));
}

// --- Writing: values to bytes ------------------------------------------------------------------
// The AVX2 tier's kernels (avx2/digits.h) on eight lanes, exact for the same reasons.

// The 32-bit lanes' numbers below 10^4 as their four ASCII digits each, the first lowest.
inline __m512i digits_of_quads(__m512i quads)
{
    __m512i hundreds = _mm512_maskz_srli_epi16(all32, _mm512_mulhi_epu16(quads, _mm512_set1_epi32(5243)), 3);
    __m512i rest = _mm512_sub_epi16(quads, _mm512_mullo_epi16(hundreds, _mm512_set1_epi16(100)));
    __m512i pairs = _mm512_or_si512(hundreds, _mm512_maskz_slli_epi32(all16, rest, 16));
    __m512i tens = _mm512_mulhi_epu16(pairs, _mm512_set1_epi16(6554));
    __m512i digits = _mm512_sub_epi16(_mm512_maskz_slli_epi16(all32, pairs, 8), _mm512_mullo_epi16(tens, _mm512_set1_epi16(10 * 256 - 1)));
    return _mm512_or_si512(digits, _mm512_set1_epi8('0'));
}

// The 64-bit lanes' values below 10^8 (in their low 32 bits) as their eight ASCII digits each.
inline __m512i eight_digits(__m512i v)
{
    __m512i q = _mm512_maskz_srli_epi64(all, _mm512_maskz_mul_epu32(all, v, _mm512_set1_epi32(static_cast<int>(0xd1b71759))), 45);
    __m512i r = _mm512_sub_epi32(v, _mm512_maskz_mul_epu32(all, q, _mm512_set1_epi32(10000)));
    return digits_of_quads(_mm512_or_si512(q, _mm512_maskz_slli_epi64(all, r, 32)));
}

// v / 10^8 and v % 10^8 of each 64-bit lane below 2^64 (the quotient exact in its lane, the
// remainder in the low 32 bits of its), as avx2/digits.h's split_e8.
struct lanes_split {
    __m512i top;
    __m512i low;
};
inline lanes_split split_e8(__m512i v)
{
    const __m512i b0 = _mm512_set1_epi64(0x8461cefd), b1 = _mm512_set1_epi64(0xabcc7711), e8 = _mm512_set1_epi64(100000000);
    __m512i a1 = _mm512_maskz_srli_epi64(all, v, 32);
    __m512i high = _mm512_add_epi64(_mm512_maskz_mul_epu32(all, a1, b1),
                                    _mm512_add_epi64(_mm512_maskz_srli_epi64(all, _mm512_maskz_mul_epu32(all, v, b1), 32),
                                                     _mm512_maskz_srli_epi64(all, _mm512_maskz_mul_epu32(all, a1, b0), 32)));
    __m512i top = _mm512_maskz_srli_epi64(all, high, 26);
    __m512i low = _mm512_sub_epi32(v, _mm512_maskz_mul_epu32(all, top, e8)); // exact mod 2^32, below 2 * 10^8
    // One short where the remainder is 10^8 or more.
    __mmask8 over = _mm512_cmpgt_epu64_mask(_mm512_maskz_and_epi64(all, low, _mm512_set1_epi64(0xffffffff)), _mm512_set1_epi64(100000000 - 1));
    return {_mm512_mask_add_epi64(top, over, top, _mm512_set1_epi64(1)), _mm512_mask_sub_epi64(low, over, low, e8)};
}

// t / 10^8 and t % 10^8 of each 64-bit lane below 2^38, as avx2/digits.h's split_e8_small.
inline lanes_split split_e8_small(__m512i t)
{
    __m512i top = _mm512_maskz_srli_epi64(
        all, _mm512_maskz_mul_epu32(all, _mm512_maskz_srli_epi64(all, t, 8), _mm512_set1_epi64(720575941)), 48);
    return {top, _mm512_sub_epi64(t, _mm512_maskz_mul_epu32(all, top, _mm512_set1_epi64(100000000)))};
}
