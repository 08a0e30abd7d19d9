// The writer's per-value kernels: the digits of one value (or two small ones) stored so that they
// end where the next value begins. In an unnamed namespace, so that every file that includes it
// compiles its own copy: a tier compiled for wider instructions uses them too, and must not hand
// its copy to the baseline through the linker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "digits.h"
#include "platform/text.h"
#include "writer.h"

namespace casegen {
namespace {

// The bytes one value takes at most: "-9223372036854775808" and its blank.
constexpr std::int64_t widest_value = 21;
constexpr std::uint32_t e8 = 100000000;

// v / 10^8 and v % 10^8 for every v < 2^64.
struct split {
    std::uint64_t top;
    std::uint32_t low;
};

// v / 10^8 as the high half of v * ceil(2^90 / 10^8), shifted down by 26 (exact for every v below
// 2^64), for 32-bit targets: of the four 32-bit products only the three that reach the high half
// are taken, so the carry of the lower halves is lost and the quotient may come out one short
// (exact multiples of 10^8 do); the remainder, exact mod 2^32, then shows it by being 10^8 or more.
[[maybe_unused]] CASEGEN_INLINE split split_e8_narrow(std::uint64_t v)
{
    auto a0 = static_cast<std::uint32_t>(v);
    auto a1 = static_cast<std::uint32_t>(v >> 32);
    if (a1 == 0) // a 32-bit division by a constant: a multiply
        return {a0 / e8, a0 % e8};
    constexpr std::uint32_t b0 = 0x8461cefd, b1 = 0xabcc7711;
    std::uint64_t high = std::uint64_t{a1} * b1 + (std::uint64_t{a0} * b1 >> 32) + (std::uint64_t{a1} * b0 >> 32);
    std::uint64_t top = high >> 26;
    std::uint32_t low = a0 - static_cast<std::uint32_t>(top) * e8;
    std::uint32_t short_by = low >= e8;
    return {top + short_by, low - short_by * e8};
}

CASEGEN_INLINE split split_e8(std::uint64_t v)
{
    if constexpr (wide_words) {
        std::uint64_t top = v / e8; // a multiply where 64-bit products are single instructions
        return {top, static_cast<std::uint32_t>(v - top * e8)};
    } else {
        return split_e8_narrow(v);
    }
}

// The head of a value, its digits before the last sixteen (below 1000), for the writers that
// store twenty digits whole: four ASCII digits with their leading zeros, the first in the lowest
// byte, and above them a bit for each that is not '0', and bit 19 of the high half, the last of
// the twenty digits', which always shows.
constexpr auto head_digits = [] {
    struct table {
        std::uint64_t of[1000];
    } t{};
    for (std::uint32_t h = 0; h < 1000; ++h) {
        t.of[h] = std::uint64_t{1} << (32 + 19);
        for (std::uint32_t i = 0, x = h; i < 4; ++i, x /= 10) {
            std::uint64_t digit = x % 10;
            t.of[h] |= ('0' + digit) << (24 - 8 * i) | std::uint64_t{digit != 0} << (35 - i);
        }
    }
    return t;
}();

// Each put_* below stores the digits of its value so that they end at `e` and returns where they
// begin; it may store as far as 16 bytes below that.

// The blank after a value, where `blank` is 1; where it is 0, the value's last digit lands on it.
// Either way no branch: returns where the value ends.
CASEGEN_INLINE char* put_blank(char* e, std::ptrdiff_t blank)
{
    e[-1] = ' ';
    return e - blank;
}

} // namespace
} // namespace casegen

// The baseline tier's put_eight_digits, put_sixteen_digits and put_two_eights.
#include CASEGEN_BASELINE_FILE(writer.h)

namespace casegen {
namespace {

// The digits of every v < 1000 as one word: the ASCII digits in its top bytes, the last highest,
// and their count in its lowest byte, which is below the first digit and is written over.
constexpr auto small_words = [] {
    struct table {
        std::uint32_t word[1000];
    } t{};
    for (std::uint32_t v = 0; v < 1000; ++v) {
        std::uint32_t len = v >= 100 ? 3 : v >= 10 ? 2 : 1;
        std::uint32_t word = len;
        for (std::uint32_t i = 0, x = v; i < len; ++i, x /= 10)
            word |= ('0' + x % 10) << (24 - 8 * i);
        t.word[v] = word;
    }
    return t;
}();

CASEGEN_INLINE char* put_small(char* e, std::uint32_t v)
{
    std::uint32_t word = small_words.word[v];
    std::memcpy(e - 4, &word, sizeof word);
    return e - (word & 0xff);
}

// `signed_values`: whether any value may be negative; without, there is no sign to test.
// `sixteen_at_most`: whether every value is below 10^16, so that none has a head to test for.
template <bool signed_values, bool sixteen_at_most = false>
CASEGEN_INLINE char* put_value(char* e, std::int64_t value)
{
    auto v = static_cast<std::uint64_t>(value);
    if constexpr (signed_values) {
        if (value < 0)
            v = 0 - v;
    }
    if (v < e8) {
        e = put_eight_digits(e, static_cast<std::uint32_t>(v), false);
    } else {
        split s = split_e8(v); // s.top below 2^38
        bool headless = true;
        if constexpr (!sixteen_at_most)
            headless = s.top < e8;
        if (headless) {
            e = put_sixteen_digits(e, static_cast<std::uint32_t>(s.top), s.low, false);
        } else {
            std::uint32_t head = static_cast<std::uint32_t>(s.top >> 8) / 390625; // top / 10^8: 10^8 = 2^8 * 390625
            e = put_sixteen_digits(e, static_cast<std::uint32_t>(s.top) - head * e8, s.low, true);
            e = put_small(e, head); // below 1000: |value| is at most 2^63, 19 digits
        }
    }
    if constexpr (signed_values) {
        if (value < 0)
            *--e = '-';
    }
    return e;
}

// As many values as surely fit a block, less its line end.
constexpr std::int64_t values_a_block = static_cast<std::int64_t>(write_block - (sizeof line_end - 1)) / widest_value;

// Puts the platform's line end so that it ends at `e`; returns where it begins.
CASEGEN_INLINE char* put_line_end(char* e)
{
    e -= sizeof line_end - 1;
    std::memcpy(e, line_end, sizeof line_end - 1);
    return e;
}

// Writes a line of `count` values through `fill`, a block at a time: fill(e, from, to) puts the
// values [from, to) so that they end at `e` and returns where they begin; the last block gets the
// line end too. False when the sink failed.
template <class Fill>
bool put_blocks(writer& w, const std::int64_t* values, std::int64_t count, Fill fill)
{
    char* const last = w.space + sizeof w.space;
    const std::int64_t* from = values;
    const std::int64_t* const end = values + count;
    do {
        const std::int64_t* to = end - from < values_a_block ? end : from + values_a_block;
        char* e = fill(to == end ? put_line_end(last) : last, from, to);
        if (!hand_over(w, e, static_cast<std::size_t>(last - e), to == end))
            return false;
        from = to;
    } while (from != end);
    return true;
}

} // namespace
} // namespace casegen
