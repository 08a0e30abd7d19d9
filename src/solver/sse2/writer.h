// The SSE2 tier's digits of one value, or of two small ones, for the writer's kernels: each
// put_* stores them so that they end at `e` and returns where they begin; it may store as far as
// 16 bytes below that. In an unnamed namespace, as writer_kernels.h's, which includes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include <emmintrin.h>
#include <bit>

namespace casegen {
namespace {

// put_two_eights stores 16 bytes below its value's blank.
static_assert(write_front >= 17, "the writer's front room must hold the widest store below a value");

CASEGEN_INLINE char* put_eight_digits(char* e, std::uint32_t v, bool padded)
{
    __m128i d = eight_digits_sse2(v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(e - 8), d);
    return e - 8 + (padded ? 0 : leading_zero_digits(d, 7));
}

CASEGEN_INLINE char* put_sixteen_digits(char* e, std::uint32_t high, std::uint32_t low, bool padded)
{
    __m128i d = sixteen_digits(high, low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(e - 16), d);
    return e - 16 + (padded ? 0 : leading_zero_digits(d, 15));
}

// Two values below 10^8, `first` before `second`, each followed by `blank` (0 or 1) blanks, made
// in one register: its high half is stored for `second`, then its low half for `first`.
CASEGEN_INLINE char* put_two_eights(char* e, std::uint32_t first, std::uint32_t second, std::ptrdiff_t blank)
{
    __m128i d = sixteen_digits(first, second);
    std::uint32_t others = nonzero_digit_bits(d);
    e = put_blank(e, blank);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(e - 16), d);
    e = put_blank(e - 8 + std::countr_zero(others >> 8 | 1u << 7), blank);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(e - 8), d);
    return e - 8 + std::countr_zero(others | 1u << 7);
}

} // namespace
} // namespace casegen
