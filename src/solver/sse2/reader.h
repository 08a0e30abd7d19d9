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

// The plain path, 32 bytes looked at at once: false, with nothing consumed, for any other shape.
// The number is converted in two registers that end at its last byte and 16 bytes before it, so
// every length takes the same steps.
inline bool read_plain(position& at, std::int64_t& out)
{
    const char* s = at.p;
    std::uint32_t stops = non_digit_bits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))) |
                          non_digit_bits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16))) << 16;
    auto len = static_cast<std::size_t>(std::countr_zero(stops | 1u << 20)); // 20 for 20 or more digits
    // What follows must be white space; a NUL at the block's end may be a number going on.
    std::uint32_t after = space_kinds.of[static_cast<unsigned char>(s[len])];
    if ((after >> len & 1) == 0) // 1 to 19 digits, then white space
        return false;
    const char* e = s + len;
    const unsigned char* keep = last_bytes_mask.of + len; // keeps len - 16 lanes; keep + 16 keeps len
    std::uint64_t v = value_of_digits(digits_ending_at(e - 16, keep), digits_ending_at(e, keep + 16));
    if (static_cast<std::int64_t>(v) < 0) // below 2^64: at most 10^19 - 1
        return false;
    at.line += after >> 31;
    at.p += len + 1;
    out = static_cast<std::int64_t>(v);
    return true;
}

} // namespace casegen
