// The SSE2 tier's digits of one value, or of two or four at once, for the writer's kernels: each
// put_* stores them so that they end at `e` and returns where they begin; it may store as far as
// 16 bytes below that. In an unnamed namespace, as writer_kernels.h's, which includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

namespace casegen {
namespace {

// put_two_eights stores 16 bytes below its value's blank, put_headed 20.
static_assert(write_front >= 21, "the writer's front room must hold the widest store below a value");

CASEGEN_INLINE char* put_eight_digits(char* e, std::uint32_t v, bool padded)
{
    __m128i d = eight_digits_sse2(v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(e - 8), d);
    return e - 8 + (padded ? 0 : leading_zero_digits<8>(d));
}

CASEGEN_INLINE char* put_sixteen_digits(char* e, std::uint32_t high, std::uint32_t low, bool padded)
{
    __m128i d = sixteen_digits(high, low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(e - 16), d);
    return e - 16 + (padded ? 0 : leading_zero_digits<16>(d));
}

// Two values' eight digits each in `d`, the first's in bytes 0 to 7, each followed by `blank` (0
// or 1) blanks: its high half is stored for the second, then its low half for the first.
CASEGEN_INLINE char* put_eights(char* e, __m128i d, std::ptrdiff_t blank)
{
    std::uint32_t shown = shown_digit_bits<8>(d);
    e = put_blank(e, blank);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(e - 16), d);
    e = put_blank(e - 8 + bit_scan_forward(shown >> 8), blank);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(e - 8), d);
    return e - 8 + bit_scan_forward(shown);
}

// Two values below 10^8, `first` before `second`, made in one register (put_eights).
CASEGEN_INLINE char* put_two_eights(char* e, std::uint32_t first, std::uint32_t second, std::ptrdiff_t blank)
{
    return put_eights(e, sixteen_digits(first, second), blank);
}

// Whether lines of values below 2^26 are written four values at once (put_four_values): fewer
// instructions than two at a time on x86-64 too.
inline constexpr bool four_at_once = true;

// v[0] to v[3], all below 2^26, each followed by `blank` (0 or 1) blanks, made in two registers.
template <line_values kind>
CASEGEN_INLINE char* put_four_values(char* e, const std::int64_t* v, std::ptrdiff_t blank)
{
    static_assert(kind == line_values::below_2_26, "eight digits at most");
    __m128 low_halves = _mm_shuffle_ps(_mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v))),
                                       _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 2))), _MM_SHUFFLE(2, 0, 2, 0));
    two_sixteens d = eight_digits_x4(_mm_castps_si128(low_halves));
    return put_eights(put_eights(e, d.second, blank), d.first, blank);
}

// Whether lines of values below 2^53, or of any non-negative ones, are written two values at once
// (put_two_values): on 32-bit x86, where a value split in general registers is pairs of them.
inline constexpr bool two_at_once = !wide_words;

// A value's digits, its blank after it, ending at `e`: the head's four digits (head_digits) and
// the sixteen `d`, all stored, and the value begins at its first digit that is not '0' (its last
// at least). `shown` is shown_digit_bits<16> of `d`. Stores 21 bytes below `e`.
CASEGEN_INLINE char* put_headed(char* e, __m128i d, std::uint32_t shown, std::uint32_t head, std::ptrdiff_t blank)
{
    e = put_blank(e, blank);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(e - 16), d);
    std::uint64_t h = head_digits.of[head];
    auto digits = static_cast<std::uint32_t>(h);
    std::memcpy(e - 20, &digits, sizeof digits);
    return e - 20 + bit_scan_forward(static_cast<std::uint32_t>(h >> 32) | shown << 4); // bit 19 always set
}

// The same for a value below 10^16: its sixteen digits alone.
CASEGEN_INLINE char* put_sixteen(char* e, __m128i d, std::uint32_t shown, std::ptrdiff_t blank)
{
    e = put_blank(e, blank);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(e - 16), d);
    return e - 16 + bit_scan_forward(shown);
}

// v[0] and v[1], each followed by `blank` (0 or 1) blanks, split and made into digits in the
// 64-bit lanes of one register: both below 2^53 (sixteen digits at most), or any non-negative.
template <line_values kind>
CASEGEN_INLINE char* put_two_values(char* e, const std::int64_t* v, std::ptrdiff_t blank)
{
    lanes_split s = split_e8_lanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)));
    if constexpr (kind == line_values::non_negative) {
        lanes_split t = split_e8_small_lanes(s.top);
        two_sixteens d = sixteen_digits_x2(t.low, s.low);
        e = put_headed(e, d.second, shown_digit_bits<16>(d.second), static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(t.top, t.top))), blank);
        return put_headed(e, d.first, shown_digit_bits<16>(d.first), static_cast<std::uint32_t>(_mm_cvtsi128_si32(t.top)), blank);
    } else {
        two_sixteens d = sixteen_digits_x2(s.top, s.low);
        e = put_sixteen(e, d.second, shown_digit_bits<16>(d.second), blank);
        return put_sixteen(e, d.first, shown_digit_bits<16>(d.first), blank);
    }
}

} // namespace
} // namespace casegen
