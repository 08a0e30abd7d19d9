// The NEON tier's plain path of the reader, 32 bytes looked at at once. Included by reader.h.
#pragma once

#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace casegen {

// Whether the baseline's reading loop gives the plain path an inner loop of its own (tier_base.h).
inline constexpr bool plain_runs = true; // NEON has registers enough for the plain path

// read_plain loads 32 bytes from a number's start.
static_assert(read_pad >= 32, "the block's pad must hold that load");

// By a number's length `len` (0 to 20), where the two registers that value_of_digits converts
// take their lanes from among the 32 bytes at its start, less '0' (`low` the first 16 of them,
// `high` the rest): the last 16 digits end in the last lane of `last`, which takes some of them
// from `high` and then the ones before from `low`; the digits before them end in lane 7 of
// `first`, from `low`. 0xff, which a table lookup turns into 0 (and the second lookup into the
// lane it has), marks the lanes that take nothing.
struct lanes_of_length {
    std::uint8_t first[16], last_from_high[16], last_from_low[16], unused[16]; // 64 bytes: a shift
};
inline constexpr auto right_aligned = [] {
    struct {
        lanes_of_length of[21];
    } t{};
    for (int len = 0; len <= 20; ++len) {
        lanes_of_length& l = t.of[len];
        for (int i = 0; i < 16; ++i) {
            int p = len - 16 + i; // the byte that lane i of `last` takes
            l.last_from_high[i] = static_cast<std::uint8_t>(p >= 16 ? p - 16 : 0xff);
            l.last_from_low[i] = static_cast<std::uint8_t>(p >= 0 && p < 16 ? p : 0xff);
            int head = len - 16; // digits before the last 16
            l.first[i] = static_cast<std::uint8_t>(i < 8 && i >= 8 - head ? i - (8 - head) : 0xff);
            l.unused[i] = 0;
        }
    }
    return t;
}();

// The plain path, its digits counted in 32 bytes looked at at once (plain_number, reader.h), and
// moved from those registers into the two that value_of_digits converts, by table lookups.
inline bool read_plain(position& at, std::int64_t& out)
{
    const auto* s = reinterpret_cast<const std::uint8_t*>(at.p);
    uint8x16_t low = vsubq_u8(vld1q_u8(s), vdupq_n_u8('0')), high = vsubq_u8(vld1q_u8(s + 16), vdupq_n_u8('0'));
    std::uint64_t first = non_digit_nibbles(low);
    std::uint64_t then = non_digit_nibbles(high);
    // 20 for 20 or more digits
    auto len = static_cast<std::size_t>(first != 0 ? std::countr_zero(first) / 4 : 16 + std::countr_zero(then | 0xf0000) / 4);
    return plain_number(at, len, out, [low, high](std::size_t n) {
        const lanes_of_length& l = right_aligned.of[n];
        uint8x16_t last = vqtbx1q_u8(vqtbl1q_u8(high, vld1q_u8(l.last_from_high)), low, vld1q_u8(l.last_from_low));
        return value_of_digits(vqtbl1q_u8(low, vld1q_u8(l.first)), last);
    });
}

} // namespace casegen
