// The digit kernels of the reader and the writer: decimal digits to values and back, several
// digits at a time. The word kernels serve every target; where the target has SSE2 (every x86-64
// CPU, and 32-bit x86 builds, which make it their baseline) wider kernels take their place in
// the plain paths. Nothing here needs a libgcc helper on 32-bit x86.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if !defined(CASEGEN_NO_SIMD) && (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define CASEGEN_SSE2 1
#include <emmintrin.h>
#else
#define CASEGEN_SSE2 0
#endif

static_assert(std::endian::native == std::endian::little, "the word kernels assume little-endian words");

// CASEGEN_INLINE for the few functions of the hot loops that the compiler's heuristics would
// otherwise leave as calls once they have more than one caller; CASEGEN_NOINLINE for the few that
// would take registers from the loop they are called in.
#if defined(__GNUC__)
#define CASEGEN_INLINE [[gnu::always_inline]] inline
#define CASEGEN_NOINLINE [[gnu::noinline]]
#elif defined(_MSC_VER)
#define CASEGEN_INLINE __forceinline
#define CASEGEN_NOINLINE __declspec(noinline)
#else
#define CASEGEN_INLINE inline
#define CASEGEN_NOINLINE
#endif

namespace casegen {

inline constexpr bool wide_words = sizeof(void*) >= 8; // 64-bit operations are single instructions

// Leading and trailing zero bits of a 64-bit word; on 32-bit targets from its halves, since the
// 64-bit forms are libgcc calls there.
inline int leading_zeros(std::uint64_t v)
{
    if constexpr (wide_words) {
        return std::countl_zero(v);
    } else {
        auto high = static_cast<std::uint32_t>(v >> 32);
        return high != 0 ? std::countl_zero(high) : 32 + std::countl_zero(static_cast<std::uint32_t>(v));
    }
}

// The bits `v` needs: 0 for 0.
inline int bit_width(std::uint64_t v)
{
    if constexpr (wide_words)
        return static_cast<int>(std::bit_width(v));
    else
        return 64 - leading_zeros(v);
}

inline int trailing_zeros(std::uint64_t v)
{
    if constexpr (wide_words) {
        return std::countr_zero(v);
    } else {
        auto low = static_cast<std::uint32_t>(v);
        return low != 0 ? std::countr_zero(low) : 32 + std::countr_zero(static_cast<std::uint32_t>(v >> 32));
    }
}

// --- Reading: bytes to values ------------------------------------------------------------------

// Eight bytes at `s` as one little-endian word, each byte XOR '0': digits become their values.
inline std::uint64_t load_digits(const char* s)
{
    std::uint64_t x;
    std::memcpy(&x, s, sizeof x);
    return x ^ 0x3030303030303030;
}

// The high bit of every byte of `d` (from load_digits) that is not a digit. Exact up to the
// first such byte, which is all that callers look at: a carry only runs from a non-digit upwards.
inline std::uint64_t non_digits(std::uint64_t d) { return (d | (d + 0x7676767676767676)) & 0x8080808080808080; }

// The value of the eight digits in `d`, the first in the lowest byte: pairs, then quads, then
// the two quads, each step one multiply that adds neighbouring lanes with their weights.
inline std::uint64_t value_of_eight(std::uint64_t d)
{
    d = d * 10 + (d >> 8); // each even byte: two digits
    constexpr std::uint64_t pairs = 0x000000ff000000ff;
    return ((d & pairs) * (100 + (1000000ULL << 32)) + ((d >> 16) & pairs) * (1 + (10000ULL << 32))) >> 32;
}

#if CASEGEN_SSE2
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

// Bit i set when byte i of `x` is not an ASCII digit: XOR '0' takes the digits, and only them, to
// 0 to 9, and adding 118 with unsigned saturation leaves just those below 128.
inline std::uint32_t non_digit_bits(__m128i x)
{
    __m128i t = _mm_adds_epu8(_mm_xor_si128(x, _mm_set1_epi8('0')), _mm_set1_epi8(118));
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

// The value of up to 19 digit values, as two registers from digits_ending_at: `last` the last 16
// digits, `first` those before them in its last three lanes, the lanes before cleared. The quads
// of both go into one register of 16-bit lanes: the last 16 digits' four, then three zeros and
// the quad of the first ones; one more pmaddwd gives the two halves of the last 16 and the first
// digits' value. (first * 10^8 + high) * 10^8 + low is below 10^19 < 2^64: nothing wraps.
inline std::uint64_t value_of_digits(__m128i first, __m128i last)
{
    __m128i quads = _mm_packs_epi32(quads_of_digits(last), quads_of_digits(first));
    __m128i parts = _mm_madd_epi16(quads, _mm_set1_epi32(1 << 16 | 10000));
    auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(parts));
    auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(parts, 1)));
    auto head = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(parts, 3)));
    return (std::uint64_t{head} * 100000000 + high) * 100000000 + low;
}
#endif

// --- Writing: values to bytes ------------------------------------------------------------------

// v < 10^8 as four numbers below 100, one in each 16-bit lane; each lane / 100 as * 10486 >> 20,
// exact below 10^4.
inline std::uint64_t quarters_of_eight(std::uint32_t v)
{
    std::uint64_t halves = v / 10000 | std::uint64_t{v % 10000} << 32; // four digits a 32-bit lane
    std::uint64_t high = (halves * 10486 >> 20) & 0x0000007f0000007f;
    return (halves << 16) - high * ((100 << 16) - 1); // high | (halves - high * 100) << 16
}

// The two digits of every lane, as ASCII bytes; each lane / 10 as * 103 >> 10, exact below 100.
inline std::uint64_t digits_of_quarters(std::uint64_t quarters)
{
    std::uint64_t tens = (quarters * 103 >> 10) & 0x000f000f000f000f;
    return ((quarters << 8) - tens * ((10 << 8) - 1)) | 0x3030303030303030; // tens | (quarters - tens * 10) << 8
}

// The eight digits of v < 10^8, leading zeros included, the first in the lowest byte.
inline std::uint64_t eight_digits(std::uint32_t v) { return digits_of_quarters(quarters_of_eight(v)); }

#if CASEGEN_SSE2
// The 16 ASCII digits of four numbers below 10^4, one in each 32-bit lane, the first lane's
// first. A quad n becomes its two pairs, n / 100 in its low 16 bits and n % 100 in its high 16
// (n / 100 is n * 5243 >> 19, exact below 43699); a pair p then becomes its two digits in its two
// bytes, the tens p / 10 = p * 6554 >> 16 (exact below 16389) low: (p << 8) - tens * (10 * 256 - 1)
// is tens | (p - 10 * tens) << 8, every term below 2^16.
inline __m128i digits_of_quads(__m128i quads)
{
    __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(quads, _mm_set1_epi32(5243)), 3); // 0 in the high halves
    __m128i rest = _mm_sub_epi16(quads, multiply_lanes(hundreds, _mm_set1_epi16(100)));
    __m128i pairs = _mm_or_si128(hundreds, _mm_slli_epi32(rest, 16));
    __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
    __m128i digits = _mm_sub_epi16(_mm_slli_epi16(pairs, 8), multiply_lanes(tens, _mm_set1_epi16(10 * 256 - 1)));
    return _mm_or_si128(digits, _mm_set1_epi8('0'));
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

// Bit i set when byte i of the ASCII digits `d` is not '0'.
inline std::uint32_t nonzero_digit_bits(__m128i d)
{
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(d, _mm_set1_epi8('0'))));
}

// The leading '0' bytes of ASCII digits `d`, at most `most`.
inline std::size_t leading_zero_digits(__m128i d, int most)
{
    return static_cast<unsigned>(std::countr_zero(nonzero_digit_bits(d) | 1u << most));
}
#endif

} // namespace casegen
