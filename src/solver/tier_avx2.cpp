// The AVX2 tier (with BMI1 and BMI2): the plain path of the reader, and the writer four values at a
// time, on 32-byte registers. Only the code of this file's namespace is compiled for these instructions: the headers above the target
// region stay baseline code, so that no function that the baseline shares with this tier can be
// linked in as the wide copy.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "tiers.h"
#include "writer_kernels.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2")
#endif

namespace avx2 {

#include "digits_avx2.h"

// --- Reading -----------------------------------------------------------------------------------

// The plain path: up to 19 digits without a sign, then white space; false, with nothing consumed,
// for any other shape. The digits are found in one 32-byte register; the number is converted in
// another that ends at its last byte, the lanes before it cleared (the block has room in front of
// its data for that load).
inline bool plain_path(position& at, std::int64_t& out)
{
    const char* s = at.p;
    const __m256i zeros = _mm256_set1_epi8('0');
    // XOR '0' takes the digits, and only them, to 0 to 9; + 118 with saturation leaves just those below 128.
    __m256i here = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), zeros);
    auto stops = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_adds_epu8(here, _mm256_set1_epi8(118))));
    std::size_t len = _tzcnt_u32(stops | 1u << 20); // 20 for 20 or more digits
    std::uint32_t after = space_kinds.of[static_cast<unsigned char>(s[len])];
    if ((after >> len & 1) == 0) // 1 to 19 digits, then white space
        return false;
    const char* e = s + len;
    __m256i digits = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(e - 32)), zeros);
    std::uint64_t v = value_of_digits(
        _mm256_and_si256(digits, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last_bytes_mask.of + len))));
    if (static_cast<std::int64_t>(v) < 0) // below 2^64: at most 10^19 - 1
        return false;
    at.line += after >> 31;
    at.p += len + 1;
    out = static_cast<std::int64_t>(v);
    return true;
}

#include "value_loop.h"

// --- Writing -----------------------------------------------------------------------------------

// Each put_* below stores a value, its blank after it, so that they end at `e` and returns where
// the value begins; it may store as far as 20 bytes below that. `nonzero` has bit i set where
// digit i of the value's digits is not '0' (bits beyond them are ignored).

CASEGEN_INLINE char* put_eight(char* e, __m128i d, bool upper, std::uint32_t nonzero)
{
    e[-1] = ' ';
    if (upper)
        _mm_storeh_pd(reinterpret_cast<double*>(e - 9), _mm_castsi128_pd(d));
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

// A value of 10^16 or more has a head of up to three digits before its sixteen; with none (head 0)
// this is put_sixteen.
CASEGEN_INLINE char* put_headed(char* e, __m128i d, std::uint32_t nonzero, std::uint32_t head)
{
    e[-1] = ' ';
    _mm_storeu_si128(reinterpret_cast<__m128i*>(e - 17), d);
    std::uint32_t word = small_words.word[head];
    char* start = e - 17 + (head != 0 ? 0 : _tzcnt_u32(nonzero | 1u << 15));
    std::memcpy(start - 4, &word, sizeof word);
    return start - (head != 0 ? word & 0xff : 0);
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
        for (; v - from >= 4; v -= 4)
            e = put_four<kind>(e, v - 4);
        while (v != from)
            e = put_value<false>(put_blank(e, 1), *--v);
        return e;
    });
}

// Lines with negative values, and lines without blanks (the total's), are left to the baseline.
bool write_line(writer& w, const std::int64_t* values, std::int64_t count, bool blanks, line_values kind)
{
    switch (blanks ? kind : line_values::any) {
    case line_values::below_2_26:
        return put_values<line_values::below_2_26>(w, values, count);
    case line_values::below_2_53:
        return put_values<line_values::below_2_53>(w, values, count);
    case line_values::non_negative:
        return put_values<line_values::non_negative>(w, values, count);
    default:
        return ::put_line(w, values, count, blanks, kind);
    }
}

} // namespace avx2

#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif

const tier_kernels avx2_kernels{avx2::read_values, avx2::write_line};
