// The SSE2 tier's plain path of the reader, 32 bytes looked at at once. Included by reader.h.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace casegen {

// Whether the baseline's reading loop gives the plain path an inner loop of its own (tier_base.h).
inline constexpr bool plain_runs = false; // 32-bit x86 has too few registers for it

// read_plain loads 32 bytes from a number's start, and 16 and 32 bytes before its end.
static_assert(read_pad >= 32 && read_front >= 32, "the block's pad and front room must hold those loads");

// The digit values of the 16 bytes before `end`, with the lanes cleared where the 16 bytes at
// `keep` (in last_bytes_mask) are 0: the block has room in front of its data for that load.
inline __m128i digits_ending_at(const char* end, const unsigned char* keep)
{
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
    __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep));
    return _mm_and_si128(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), mask);
}

// The value of the number of up to 19 digits that ends at `end`, converted in two registers that
// end there and 16 bytes before it; `keep` (in last_bytes_mask) clears the lanes before it.
CASEGEN_INLINE std::uint64_t value_ending_at(const char* end, const unsigned char* keep)
{
    return value_of_digits(digits_ending_at(end - 16, keep), digits_ending_at(end, keep + 16));
}

// The plain path, its digits counted in 32 bytes looked at at once (plain_number, reader.h).
inline bool read_plain(position& at, std::int64_t& out)
{
    const char* s = at.p;
    std::uint32_t stops = non_digit_bits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))) |
                          non_digit_bits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16))) << 16;
    auto len = static_cast<std::size_t>(std::countr_zero(stops | 1u << 20)); // 20 for 20 or more digits
    return plain_number(at, len, out, [s](std::size_t n) { return value_ending_at(s + n, last_bytes_mask.of + n); });
}

} // namespace casegen
