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

// The plain path, 32 bytes looked at at once: false, with nothing consumed, for any other shape.
// The number is converted in two registers that end at its last byte and 16 bytes before it, so
// every length takes the same steps.
inline bool read_plain(position& at, std::int64_t& out)
{
    const char* s = at.p;
    std::uint64_t first = non_digit_nibbles(vld1q_u8(reinterpret_cast<const std::uint8_t*>(s)));
    std::uint64_t then = non_digit_nibbles(vld1q_u8(reinterpret_cast<const std::uint8_t*>(s + 16)));
    // 20 for 20 or more digits
    auto len = static_cast<std::size_t>(first != 0 ? std::countr_zero(first) / 4 : 16 + std::countr_zero(then | 0xf0000) / 4);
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
