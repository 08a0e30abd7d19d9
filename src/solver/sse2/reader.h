// The SSE2 tier's plain path of the reader, 32 bytes looked at at once. Included by reader.h.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "../halving.h"

namespace casegen {

// Whether the baseline's reading loop gives the plain path an inner loop of its own (tier_base.h).
inline constexpr bool plain_runs = false; // 32-bit x86 has too few registers for it

namespace {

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

// The same value in 64-bit lane 0 (value_in_lane_of_digits).
CASEGEN_INLINE __m128i value_in_lane(const char* end, const unsigned char* keep)
{
    return value_in_lane_of_digits(digits_ending_at(end - 16, keep), digits_ending_at(end, keep + 16));
}

// The digits at `s`, counted in 32 bytes looked at at once: 20 for 20 or more.
inline std::size_t digits_at(const char* s)
{
    std::uint32_t stops = non_digit_bits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))) |
                          non_digit_bits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16))) << 16;
    return static_cast<std::size_t>(bit_scan_forward(stops | 1u << 20));
}

// The plain path (plain_number, reader.h).
inline bool read_plain(position& at, std::int64_t& out)
{
    const char* s = at.p;
    return plain_number(at, digits_at(s), out, [s](std::size_t n) { return value_ending_at(s + n, last_bytes_mask.of + n); });
}

// On 32-bit x86 the plain path makes each value in a 64-bit lane, halves it there and keeps the
// halvings and the bits of all values in lanes (the reading loop's plain_lanes, tier_base.h):
// in general registers a value is a pair of the seven, and its products, shift and compare are
// several instructions each.
class halving_in_lanes {
public:
    // The plain path's number at `at`, halved, into *to: false, with nothing consumed, as read_plain.
    CASEGEN_INLINE bool read(position& at, std::int64_t* to, const halving_table& h)
    {
        const char* s = at.p;
        std::size_t len = digits_at(s);
        kind_word after = space_kinds.of[static_cast<unsigned char>(s[len])];
        if ((after >> len & 1) == 0)
            return false;
        __m128i v = value_in_lane(s + len, last_bytes_mask.of + len);
        auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, 1)));
        auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
        // bring_down in the lane: the row from the value's halves, its shift, and one halving more
        // where the value is above the row's last (both below 2^63, so the sign of their
        // difference tells); then one shift by the sum. One test finds the common case, a high
        // half of 1 to 2^31 - 1.
        static_assert(!halving_by_zeros, "the rows go by the top bit (halving_row)");
        unsigned row;
        if (high - 1 < 0x7fffffff) {
            row = 32 + static_cast<unsigned>(bit_scan_reverse(high));
        } else {
            if (high != 0) // 2^63 or more
                return false;
            row = static_cast<unsigned>(bit_scan_reverse(low | 1));
        }
        at.line += static_cast<long>(after >> line_end_shift);
        at.p += len + 1;
        __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&h.last[row]));
        __m128i k = _mm_add_epi32(_mm_cvtsi32_si128(h.shift[row]), _mm_srli_epi64(_mm_sub_epi64(last, v), 63));
        __m128i w = _mm_srl_epi64(v, k);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), w);
        halvings_ = _mm_add_epi32(halvings_, k);
        bits_ = _mm_or_si128(bits_, w);
        return true;
    }

    // A value of the general path, halved `k` times.
    void gather(std::int64_t v, int k)
    {
        halvings_ = _mm_add_epi32(halvings_, _mm_cvtsi32_si128(k));
        bits_ = _mm_or_si128(bits_, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v)));
    }

    std::uint32_t halvings() const { return static_cast<std::uint32_t>(_mm_cvtsi128_si32(halvings_)); }
    std::int64_t all_bits() const
    {
        std::int64_t bits;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&bits), bits_);
        return bits;
    }

private:
    __m128i halvings_ = _mm_setzero_si128();
    __m128i bits_ = _mm_setzero_si128();
};

// The reading loop's way with plain values (tier_base.h): in lanes on 32-bit x86, in general
// registers (void) on x86-64, where each of those steps is one instruction.
using plain_lanes = std::conditional_t<wide_words, void, halving_in_lanes>;

} // namespace
} // namespace casegen
