// The AVX2 tier's writer: four values at a time, each block filled from its end towards its start
// (put_blocks), every value's digits stored with their leading zeros, which the values before it
// write over. Included into the tier's namespace, inside its target region (avx2/tier.cpp).
#pragma once

// put_headed stores 21 bytes below a value.
static_assert(write_front >= 21, "the writer's front room must hold the tier's widest store");

// Each put_* below stores a value, its blank after it, so that they end at `e`, and returns where
// the value begins; it may store as far as 21 bytes below `e` (the writer's front room is 32).
// `nonzero` has bit i set where digit i of the value's digits is not '0' (bits beyond them are
// ignored).

CASEGEN_INLINE char* put_eight(char* e, __m128i d, bool upper, std::uint32_t nonzero)
{
    e[-1] = ' ';
    if (upper) // the whole register, its high half landing there; what lands below is written over
        _mm_storeu_si128(reinterpret_cast<__m128i*>(e - 17), d);
    else
        _mm_storel_epi64(reinterpret_cast<__m128i*>(e - 9), d);
    return e - 9 + _tzcnt_u32(nonzero | 1u << 7);
}

CASEGEN_INLINE char* put_sixteen(char* e, __m128i d, std::uint32_t nonzero)
{
    e[-1] = ' ';
    _mm_storeu_si128(reinterpret_cast<__m128i*>(e - 17), d);
    return e - 17 + _tzcnt_u32(nonzero | 1u << 15);
}

// Any value: its head, then its sixteen, twenty digits stored whole, and the value begins at the
// first that is not '0' (its last digit at least).
CASEGEN_INLINE char* put_headed(char* e, __m128i d, std::uint32_t nonzero, std::uint32_t head)
{
    e[-1] = ' ';
    _mm_storeu_si128(reinterpret_cast<__m128i*>(e - 17), d);
    std::uint64_t h = head_digits.of[head];
    auto digits = static_cast<std::uint32_t>(h);
    std::memcpy(e - 21, &digits, sizeof digits);
    return e - 21 + _tzcnt_u32(static_cast<std::uint32_t>(h >> 32) | nonzero << 4);
}

// Four values v[0] to v[3] at once, written back to front, each of the kind the line holds.
template <line_values kind>
CASEGEN_INLINE char* put_four(char* e, const std::int64_t* v)
{
    __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v));
    if constexpr (kind == line_values::below_2_26) { // eight digits each, all four in one register
        __m256i d = eight_digits_x4(values);
        std::uint32_t nonzero = nonzero_digit_bits(d);
        __m128i low = _mm256_castsi256_si128(d), high = _mm256_extracti128_si256(d, 1);
        e = put_eight(e, high, true, nonzero >> 24);
        e = put_eight(e, high, false, nonzero >> 16);
        e = put_eight(e, low, true, nonzero >> 8);
        return put_eight(e, low, false, nonzero);
    } else {
        lanes_split s = split_e8(values);
        lanes_split t{s.top, _mm256_setzero_si256()}; // below 2^53: the quotient is below 10^8, no head
        if constexpr (kind == line_values::non_negative)
            t = split_e8_small(s.top);
        sixteens d = sixteen_digits_x4(kind == line_values::non_negative ? t.low : s.top, s.low);
        std::uint32_t first_third = nonzero_digit_bits(d.first_third);
        std::uint32_t second_fourth = nonzero_digit_bits(d.second_fourth);
        __m128i first = _mm256_castsi256_si128(d.first_third), third = _mm256_extracti128_si256(d.first_third, 1);
        __m128i second = _mm256_castsi256_si128(d.second_fourth), fourth = _mm256_extracti128_si256(d.second_fourth, 1);
        if constexpr (kind == line_values::non_negative) {
            __m128i heads_low = _mm256_castsi256_si128(t.top), heads_high = _mm256_extracti128_si256(t.top, 1);
            e = put_headed(e, fourth, second_fourth >> 16, static_cast<std::uint32_t>(_mm_extract_epi32(heads_high, 2)));
            e = put_headed(e, third, first_third >> 16, static_cast<std::uint32_t>(_mm_cvtsi128_si32(heads_high)));
            e = put_headed(e, second, second_fourth, static_cast<std::uint32_t>(_mm_extract_epi32(heads_low, 2)));
            return put_headed(e, first, first_third, static_cast<std::uint32_t>(_mm_cvtsi128_si32(heads_low)));
        } else {
            e = put_sixteen(e, fourth, second_fourth >> 16);
            e = put_sixteen(e, third, first_third >> 16);
            e = put_sixteen(e, second, second_fourth);
            return put_sixteen(e, first, first_third);
        }
    }
}

// A line of values with a blank after each, four at a time; the values before the last multiple of
// four one at a time, by the baseline's kernel.
template <line_values kind>
bool put_values(writer& w, const std::int64_t* values, std::int64_t count)
{
    return put_blocks(w, values, count, [](char* e, const std::int64_t* from, const std::int64_t* v) {
        for (std::ptrdiff_t fours = (v - from) / 4; fours != 0; --fours)
            e = put_four<kind>(e, v -= 4);
        while (v != from)
            e = put_value<false>(put_blank(e, 1), *--v);
        return e;
    });
}
