// The NEON tier's plain path of the reader, 32 bytes looked at at once. Included by reader.h.
#pragma once

#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace casegen {

// Whether the baseline's reading loop gives the plain path an inner loop of its own (tier_base.h).
inline constexpr bool plain_runs = true; // NEON has registers enough for the plain path
// The plain path gives its value in general registers (tier_base.h).
using plain_lanes = void;

namespace {

// read_plain loads 32 bytes from a number's start.
static_assert(read_pad >= 32, "the block's pad must hold that load");

// By a number's length `len` (0 to 20), where its pairs of digits take their digits from among
// the 32 bytes at its start, less '0' (`low` the first 16 of them, `high` the rest). Pair k from
// the end (the last digit its units, the one before its tens) goes to lane 15 - k, the ninth and
// tenth (a 19-digit number's first three digits) to lanes 3 and 2, so that the value of pairs
// lands in registers as value_of_pairs takes them. Each of a pair's two digits comes from `high`
// or else `low`: 0xff, which a table lookup turns into 0 (and the second lookup into the lane it
// has), marks the lanes that take nothing from that register.
struct lanes_of_length {
    std::uint8_t tens_from_high[16], tens_from_low[16], units_from_high[16], units_from_low[16];
};
inline constexpr auto pair_lanes = [] {
    struct {
        lanes_of_length of[21];
    } t{};
    auto from = [](std::uint8_t* from_high, std::uint8_t* from_low, int lane, int p) {
        from_high[lane] = static_cast<std::uint8_t>(p >= 16 ? p - 16 : 0xff);
        from_low[lane] = static_cast<std::uint8_t>(p >= 0 && p < 16 ? p : 0xff);
    };
    for (int len = 0; len <= 20; ++len) {
        lanes_of_length& l = t.of[len];
        for (int i = 0; i < 16; ++i)
            l.tens_from_high[i] = l.tens_from_low[i] = l.units_from_high[i] = l.units_from_low[i] = 0xff;
        for (int k = 0; k < 10; ++k) {
            int lane = k < 8 ? 15 - k : 11 - k;
            from(l.tens_from_high, l.tens_from_low, lane, len - 2 - 2 * k);
            from(l.units_from_high, l.units_from_low, lane, len - 1 - 2 * k);
        }
    }
    return t;
}();

// The plain path, its digits counted in 32 bytes looked at at once (plain_number, reader.h), and
// made pairs from those registers by table lookups: the tens of every pair in one register, the
// units in another, and one multiply-add.
inline bool read_plain(position& at, std::int64_t& out)
{
    const auto* s = reinterpret_cast<const std::uint8_t*>(at.p);
    uint8x16_t low = vsubq_u8(vld1q_u8(s), vdupq_n_u8('0')), high = vsubq_u8(vld1q_u8(s + 16), vdupq_n_u8('0'));
    std::uint64_t first = non_digit_nibbles(low);
    std::uint64_t then = non_digit_nibbles(high);
    // 20 for 20 or more digits
    auto len = static_cast<std::size_t>(first != 0 ? std::countr_zero(first) / 4 : 16 + std::countr_zero(then | 0xf0000) / 4);
    return plain_number(at, len, out, [low, high](std::size_t n) {
        uint8x16x4_t l = vld1q_u8_x4(pair_lanes.of[n].tens_from_high);
        uint8x16_t tens = vqtbx1q_u8(vqtbl1q_u8(high, l.val[0]), low, l.val[1]);
        uint8x16_t units = vqtbx1q_u8(vqtbl1q_u8(high, l.val[2]), low, l.val[3]);
        return value_of_pairs(vmlaq_u8(units, tens, vdupq_n_u8(10))); // 9 * 10 + 9 fits a byte
    });
}

} // namespace
} // namespace casegen
