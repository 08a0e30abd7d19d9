// The NEON tier's plain path of the reader, 32 bytes looked at at once. Included by reader.h.
#pragma once

#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace casegen {

// Whether the baseline's reading loop gives the plain path an inner loop of its own (tier_base.h).
inline constexpr bool plain_runs = true; // NEON has registers enough for the plain path

// read_plain loads 32 bytes from a number's start, and 16 and 32 bytes before its end.
static_assert(read_pad >= 32 && read_front >= 32, "the block's pad and front room must hold those loads");

// The digit values of the 16 bytes before `end`, with the lanes cleared where the 16 bytes at
// `keep` (in last_bytes_mask) are 0: the block has room in front of its data for that load.
inline uint8x16_t digits_ending_at(const char* end, const unsigned char* keep)
{
    uint8x16_t bytes = vld1q_u8(reinterpret_cast<const std::uint8_t*>(end - 16));
    return vandq_u8(vsubq_u8(bytes, vdupq_n_u8('0')), vld1q_u8(keep));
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
    std::uint64_t first = non_digit_nibbles(vld1q_u8(reinterpret_cast<const std::uint8_t*>(s)));
    std::uint64_t then = non_digit_nibbles(vld1q_u8(reinterpret_cast<const std::uint8_t*>(s + 16)));
    // 20 for 20 or more digits
    auto len = static_cast<std::size_t>(first != 0 ? std::countr_zero(first) / 4 : 16 + std::countr_zero(then | 0xf0000) / 4);
    return plain_number<value_ending_at>(at, len, out);
}

} // namespace casegen
