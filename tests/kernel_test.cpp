// The digit kernels checked directly, where that is cheap: the eight digits of every value below
// 10^8 through the kernel of the tier under test (both halves of the two-value one of SSE2 and
// NEON, SSE2's two- and four-value kernel, and on NEON the count of the digits each value
// shows), the split by 10^8 of 32-bit targets (and of the SSE2, AVX2 and AVX-512 lanes) against
// exact division on its edge values and at random, each tier's value of every string of eight
// digits and of 17 to 19 digits with every head, and the shifts made of 32-bit halves against
// 64-bit shifts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "solver/reader.h"
#include "solver/tiers.h"
#include "solver/writer_kernels.h"
#include "tier_in_use.h"

using namespace casegen;

#if CASEGEN_TIER_AVX512
#include "solver/avx512/target.h"

// The AVX-512 kernels compiled as the tier compiles them.
CASEGEN_AVX512_BEGIN

namespace avx512 {
#include "solver/avx512/digits.h"

// The values of the eight digit strings of eight bytes at `digits` (ASCII), into out[0] to out[7].
CASEGEN_NOINLINE void values_of_eight_eights(const char* digits, std::uint64_t* out)
{
    __m512i d = _mm512_sub_epi8(_mm512_loadu_si512(digits), _mm512_set1_epi8('0'));
    _mm512_storeu_si512(out, value_of_eights(d));
}

// The eight digits of each of v[0] to v[7] (below 10^8), into out[0] to out[63].
CASEGEN_NOINLINE void eight_digits_of_eight(const std::uint64_t* v, char* out)
{
    _mm512_storeu_si512(out, eight_digits(_mm512_loadu_si512(v)));
}

// split_e8 of v[0] to v[7], and split_e8_small of their quotients.
CASEGEN_NOINLINE void split_eight(const std::uint64_t* v, std::uint64_t* top, std::uint64_t* low, std::uint64_t* top_top,
                                  std::uint64_t* top_low)
{
    lanes_split s = split_e8(_mm512_loadu_si512(v));
    lanes_split t = split_e8_small(s.top);
    _mm512_storeu_si512(top, s.top);
    _mm512_storeu_si512(low, _mm512_and_si512(s.low, _mm512_set1_epi64(0xffffffff)));
    _mm512_storeu_si512(top_top, t.top);
    _mm512_storeu_si512(top_low, t.low);
}
} // namespace avx512

CASEGEN_AVX512_END
#endif

#if CASEGEN_TIER_AVX2
#include "solver/avx2/target.h"

// The AVX2 kernels compiled as the tier compiles them, for its instructions alone; the test code
// outside calls them, and does not inline them.
CASEGEN_AVX2_BEGIN

namespace avx2 {
#include "solver/avx2/digits.h"

// The eight digits of each of v[0] to v[3] (below 10^8), into out[0] to out[31].
CASEGEN_NOINLINE void eight_digits_of_four(const std::uint32_t* v, char* out)
{
    __m256i x = _mm256_set_epi64x(v[3], v[2], v[1], v[0]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), eight_digits_x4(x));
}

// The value of the 32 digit values (0 to 9) at `d`, those before a number's first 0, by both
// kernels (in general registers, and in a lane as on 32-bit x86): all ones where they differ.
CASEGEN_NOINLINE std::uint64_t value_of_32(const unsigned char* d)
{
    __m256i digits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    std::uint64_t in_lane;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&in_lane), value_in_lane(digits));
    std::uint64_t value = value_of_digits(digits);
    return value == in_lane ? value : ~std::uint64_t{0};
}

// split_e8 of v[0] to v[3], and split_e8_small of their quotients.
CASEGEN_NOINLINE void split_four(const std::uint64_t* v, std::uint64_t* top, std::uint64_t* low, std::uint64_t* top_top,
                                 std::uint64_t* top_low)
{
    lanes_split s = split_e8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(v)));
    lanes_split t = split_e8_small(s.top);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(top), s.top);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(low), _mm256_and_si256(s.low, _mm256_set1_epi64x(0xffffffff)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(top_top), t.top);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(top_low), t.low);
}
} // namespace avx2

CASEGEN_AVX2_END
#endif

namespace {

// The eight-digit strings in order, as a word with the first digit in its lowest byte.
struct odometer {
    std::uint64_t word = 0x3030303030303030;

    void next()
    {
        for (int shift = 56; shift >= 0; shift -= 8) {
            if ((word >> shift & 0xff) != '9') {
                word += std::uint64_t{1} << shift;
                return;
            }
            word -= std::uint64_t{9} << shift; // back to '0', and carry on
        }
    }
};

[[maybe_unused]] std::uint64_t word_at(const char* s) // unused where only the words tier is built
{
    std::uint64_t w;
    std::memcpy(&w, s, sizeof w);
    return w;
}

TEST(Kernels, EightDigitsOfEveryValueBelow1e8)
{
    const bool sse2 = tier_in_use == "sse2", avx2 = tier_in_use == "avx2", avx512 = tier_in_use == "avx512",
               neon = tier_in_use == "neon"; // else words
    odometer expected;
    for (std::uint32_t v = 0; v < e8; v += 4) {
        std::uint64_t want[4];
        for (std::uint64_t& w : want) {
            w = expected.word;
            expected.next();
        }
        std::uint64_t got[4] = {};
        if (sse2) {
#if CASEGEN_TIER_SSE2
            for (std::uint32_t i = 0; i < 4; ++i) {
                char digits[16];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(digits), eight_digits_sse2(v + i));
                got[i] = word_at(digits);
                // And as both halves of the kernel that makes two values' digits at once.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(digits), sixteen_digits(v + i, v + i));
                if (word_at(digits) != want[i] || word_at(digits + 8) != want[i]) {
                    ADD_FAILURE() << "sixteen_digits(" << v + i << ", " << v + i << ")";
                    return;
                }
            }
            // And the two-value kernel of 32-bit x86's writer, which is the four-value one of every
            // x86 writer (eight_digits_x4): v, v + 1 high, v + 2, v + 3 low (under high bits, which
            // its split leaves there).
            const long long high_bits = 0x5eadbeef00000000;
            two_sixteens both = sixteen_digits_x2(_mm_set_epi64x(v + 1, v), _mm_set_epi64x(high_bits + v + 3, high_bits + v + 2));
            char first[16], second[16];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(first), both.first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(second), both.second);
            if (word_at(first) != want[0] || word_at(first + 8) != want[2] || word_at(second) != want[1] ||
                word_at(second + 8) != want[3]) {
                ADD_FAILURE() << "sixteen_digits_x2 of " << v << " to " << v + 3;
                return;
            }
#endif
        } else if (neon) {
#if CASEGEN_TIER_NEON
            for (std::uint32_t i = 0; i < 4; ++i) {
                char digits[16];
                vst1q_u8(reinterpret_cast<std::uint8_t*>(digits), eight_digits_neon(v + i));
                got[i] = word_at(digits);
                uint8x16_t both = sixteen_digits(v + i, v + i);
                vst1q_u8(reinterpret_cast<std::uint8_t*>(digits), both);
                if (word_at(digits) != want[i] || word_at(digits + 8) != want[i]) {
                    ADD_FAILURE() << "sixteen_digits(" << v + i << ", " << v + i << ")";
                    return;
                }
                // And where the writer takes each value to begin, from those digits.
                std::uint32_t x = v + i;
                std::size_t shown = 1;
                for (std::uint32_t p = 10; p <= x && shown < 8; p *= 10)
                    ++shown;
                std::uint64_t nibbles = shown_digit_nibbles(both);
                if (shown_of_low(nibbles) != shown || shown_of_high(nibbles) != shown ||
                    (x != 0 && shown_of_sixteen(nibbles) != 8 + shown)) {
                    ADD_FAILURE() << "the digits shown of " << x;
                    return;
                }
            }
#endif
        } else if (avx512) {
#if CASEGEN_TIER_AVX512
            // Each value in two lanes, the high 32 bits of the second set (the split leaves them so).
            std::uint64_t eight[8];
            for (std::uint32_t i = 0; i < 4; ++i)
                eight[i] = v + i, eight[4 + i] = (std::uint64_t{0xdeadbeef} << 32) + v + i;
            char digits[64];
            avx512::eight_digits_of_eight(eight, digits);
            for (int i = 0; i < 4; ++i) {
                got[i] = word_at(digits + 8 * i);
                if (word_at(digits + 32 + 8 * i) != got[i]) {
                    ADD_FAILURE() << "the eight digits of " << v + static_cast<std::uint32_t>(i) << " under high bits";
                    return;
                }
            }
#endif
        } else if (avx2) {
#if CASEGEN_TIER_AVX2
            const std::uint32_t four[4] = {v, v + 1, v + 2, v + 3};
            char digits[32];
            avx2::eight_digits_of_four(four, digits);
            for (int i = 0; i < 4; ++i)
                got[i] = word_at(digits + 8 * i);
#endif
        } else {
#if CASEGEN_TIER_WORDS
            for (std::uint32_t i = 0; i < 4; ++i) {
                got[i] = eight_digits(v + i);
                if (value_of_eight(got[i] ^ 0x3030303030303030) != v + i) {
                    ADD_FAILURE() << "value_of_eight of the digits of " << v + i;
                    return;
                }
            }
#endif
        }
        for (std::uint32_t i = 0; i < 4; ++i)
            if (got[i] != want[i]) {
                ADD_FAILURE() << "the eight digits of " << v + i << ": " << std::string(reinterpret_cast<char*>(&got[i]), 8);
                return;
            }
    }
}

// Values where a split by 10^8 can go wrong: the multiples of 10^8 (which the 32-bit split first
// gets one short) and their neighbours near 0, 2^32, 2^63 and 2^64, those of 10^16 (whose
// quotients, split again, are multiples of 10^8), and at random.
#if CASEGEN_TIER_SSE2
// split_e8_lanes of v[0] and v[1] (32-bit x86's writer), and split_e8_small_lanes of their quotients.
void split_two(const std::uint64_t* v, std::uint64_t* top, std::uint64_t* low, std::uint64_t* top_top, std::uint64_t* top_low)
{
    lanes_split s = split_e8_lanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)));
    lanes_split t = split_e8_small_lanes(s.top);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(top), s.top);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(low), _mm_and_si128(s.low, _mm_set1_epi64x(0xffffffff)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(top_top), t.top);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(top_low), t.low);
}
#endif

std::vector<std::uint64_t> split_edges()
{
    std::vector<std::uint64_t> v;
    std::mt19937_64 rng(3);
    const std::uint64_t last = ~std::uint64_t{0} / e8; // the largest quotient
    std::vector<std::uint64_t> quotients;
    for (std::uint64_t q = 0; q < 200; ++q)
        quotients.insert(quotients.end(), {q, (std::uint64_t{1} << 32) / e8 + q - 100, (std::uint64_t{1} << 63) / e8 + q - 100,
                                           last - q});
    for (std::uint64_t k = 0; k * e8 <= last; ++k)
        for (std::uint64_t q : {k * e8 - 1, k * e8, k * e8 + 1}) // k = 0 wraps to the largest, left out
            if (q <= last)
                quotients.push_back(q);
    for (int i = 0; i < 20000; ++i)
        quotients.push_back(rng() % (last + 1));
    for (std::uint64_t q : quotients)
        for (std::int64_t d : {-2, -1, 0, 1, 2, 99999999})
            v.push_back(q * e8 + static_cast<std::uint64_t>(d)); // wraps below 0 and above 2^64 - 1
    for (int k = 32; k < 64; ++k)
        for (std::int64_t d : {-1, 0, 1})
            v.push_back((std::uint64_t{1} << k) + static_cast<std::uint64_t>(d));
    for (int i = 0; i < 2000000; ++i)
        v.push_back(rng() >> (rng() % 64));
    return v;
}

// A vector tier's split_e8 of `lanes` values at a time, and split_e8_small of their quotients,
// against exact division, as `split` (its kernels) gives them.
using lane_split = void (*)(const std::uint64_t* v, std::uint64_t* top, std::uint64_t* low, std::uint64_t* top_top,
                            std::uint64_t* top_low);
template <std::size_t lanes>
[[maybe_unused]] void expect_lane_splits(const std::vector<std::uint64_t>& values, lane_split split)
{
    for (std::size_t i = 0; i + lanes <= values.size(); i += lanes) {
        std::uint64_t top[lanes], low[lanes], top_top[lanes], top_low[lanes];
        split(&values[i], top, low, top_top, top_low);
        for (std::size_t k = 0; k < lanes; ++k) {
            std::uint64_t v = values[i + k], t = v / e8;
            if (top[k] != t || low[k] != v % e8 || top_top[k] != t / e8 || top_low[k] != t % e8) {
                ADD_FAILURE() << v << " split in a lane as " << top[k] << " * 10^8 + " << low[k] << ", its quotient as "
                              << top_top[k] << " * 10^8 + " << top_low[k];
                return;
            }
        }
    }
}

TEST(Kernels, SplitBy1e8AsExactDivision)
{
    std::vector<std::uint64_t> values = split_edges();
    for (std::uint64_t v : values) {
        split s = split_e8_narrow(v);
        if (s.top != v / e8 || s.low != v % e8) {
            ADD_FAILURE() << v << " split as " << s.top << " * 10^8 + " << s.low;
            return;
        }
    }
#if CASEGEN_TIER_AVX512
    if (tier_in_use == "avx512")
        expect_lane_splits<8>(values, avx512::split_eight);
#endif
#if CASEGEN_TIER_AVX2
    if (tier_in_use == "avx2")
        expect_lane_splits<4>(values, avx2::split_four);
#endif
#if CASEGEN_TIER_SSE2
    if (tier_in_use == "sse2")
        expect_lane_splits<2>(values, split_two);
#endif
}

// Each tier's conversion of digits to a value, for every string of eight digits: the AVX-512
// reader's eight lanes at a time, the AVX2 kernel's with the digits as the last eight of its 32
// bytes and as the eight before them, and a baseline's plain path (read_plain) on the digits
// followed by a blank, in a block with its front room and pad as the reader has them (and SSE2's
// conversion in a lane there, 32-bit x86's).
TEST(Kernels, ValuesOfEveryEightDigits)
{
    odometer digits;
    if (tier_in_use == "avx512") {
#if CASEGEN_TIER_AVX512
        for (std::uint32_t v = 0; v < e8; v += 8) {
            std::uint64_t words[8], got[8];
            for (std::uint64_t& w : words) {
                w = digits.word;
                digits.next();
            }
            avx512::values_of_eight_eights(reinterpret_cast<const char*>(words), got);
            for (std::uint32_t i = 0; i < 8; ++i)
                if (got[i] != v + i) {
                    ADD_FAILURE() << "the value of the digits of " << v + i << ": " << got[i];
                    return;
                }
        }
#endif
    } else if (tier_in_use == "avx2") {
#if CASEGEN_TIER_AVX2
        for (std::uint32_t v = 0; v < e8; ++v, digits.next()) {
            unsigned char last[32] = {}, middle[32] = {};
            std::uint64_t values = digits.word ^ 0x3030303030303030; // '0' to '9' as 0 to 9
            std::memcpy(last + 24, &values, 8);
            std::memcpy(middle + 16, &values, 8);
            if (avx2::value_of_32(last) != v || avx2::value_of_32(middle) != std::uint64_t{v} * e8) {
                ADD_FAILURE() << "the value of the digits of " << v << ": " << avx2::value_of_32(last) << ", then "
                              << avx2::value_of_32(middle);
                return;
            }
        }
#endif
    } else {
        static char block[read_front + 8 + 1 + read_pad];
        std::memset(block, ' ', sizeof block);
        char* const start = block + read_front;
        for (std::uint32_t v = 0; v < e8; ++v, digits.next()) {
            std::memcpy(start, &digits.word, 8);
            position at{start, 1};
            std::int64_t got = -1;
            if (!read_plain(at, got) || got != v || at.p != start + 9) {
                ADD_FAILURE() << "the plain path on the digits of " << v << ": " << got;
                return;
            }
#if CASEGEN_TIER_SSE2
            // And 32-bit x86's conversion in a lane.
            std::uint64_t in_lane;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(&in_lane), value_in_lane(start + 8, last_bytes_mask.of + 8));
            if (in_lane != v) {
                ADD_FAILURE() << "the value in a lane of the digits of " << v << ": " << in_lane;
                return;
            }
#endif
        }
    }
}

// Each tier's conversion of 17 to 19 digits, for every value of the digits before the last 16 (0
// to 999) with edge and random values of those 16: the part that 32-bit x86 multiplies by 10^16
// in two halves. The baseline's plain path takes those below 2^63 alone.
TEST(Kernels, ValuesOfEveryHead)
{
    constexpr std::uint64_t e16 = 10000000000000000;
    std::vector<std::uint64_t> tails = {0, 1, e8 - 1, e8, e16 / 10, 3372036854775807, 3372036854775808, e16 - 1};
    std::mt19937_64 random(19);
    for (int i = 0; i < 40; ++i)
        tails.push_back(random() % e16);
    static char block[read_front + 20 + read_pad];
    for (std::uint64_t head = 0; head < 1000; ++head)
        for (std::uint64_t tail : tails) {
            const std::uint64_t v = head * e16 + tail;
            const std::string text = std::to_string(v);
            const std::size_t len = text.size();
            if (tier_in_use == "avx2") {
#if CASEGEN_TIER_AVX2
                unsigned char digits[32] = {};
                for (std::size_t i = 0; i < len; ++i)
                    digits[32 - len + i] = static_cast<unsigned char>(text[i] - '0');
                if (avx2::value_of_32(digits) != v) {
                    ADD_FAILURE() << "the value of the digits of " << v << ": " << avx2::value_of_32(digits);
                    return;
                }
#endif
            } else if (tier_in_use != "avx512") {
                std::memset(block, ' ', sizeof block);
                char* const start = block + read_front;
                std::memcpy(start, text.data(), len);
                position at{start, 1};
                std::int64_t got = -1;
                bool plain = read_plain(at, got);
                if (plain != (v < std::uint64_t{1} << 63) || (plain && static_cast<std::uint64_t>(got) != v)) {
                    ADD_FAILURE() << "the plain path on the digits of " << v << ": " << got;
                    return;
                }
#if CASEGEN_TIER_SSE2
                std::uint64_t in_lane;
                _mm_storel_epi64(reinterpret_cast<__m128i*>(&in_lane), value_in_lane(start + len, last_bytes_mask.of + len));
                if (in_lane != v) {
                    ADD_FAILURE() << "the value in a lane of the digits of " << v << ": " << in_lane;
                    return;
                }
#endif
            }
        }
}

// The shifts that MSVC's 32-bit x86 builds make of 32-bit halves, by every count, against the
// 64-bit shifts, on the same edge values and random ones.
TEST(Kernels, ShiftsByHalvesAsWholeShifts)
{
    std::vector<std::uint64_t> values = split_edges();
    values.erase(values.begin() + 10000, values.end() - 10000); // edges near 0 and 2^32, and random
    for (std::uint64_t v : values)
        for (unsigned k = 0; k < 64; ++k)
            if (shift_right_by_halves(v, k) != v >> k || shift_left_by_halves(v, k) != v << k) {
                ADD_FAILURE() << v << " shifted by " << k << ": " << shift_right_by_halves(v, k) << " and "
                              << shift_left_by_halves(v, k);
                return;
            }
}

} // namespace
