// The AVX2 tier (with BMI1 and BMI2): the reader's plain path, and the writer four values at a
// time, on 32-byte registers. Only the code of this file's namespace is compiled for these
// instructions: the headers above the target region stay baseline code, so that no function
// that the baseline shares with this tier can be linked in as the wide copy.
#include "tiers.h"

#if CASEGEN_AVX2 // x86, with SIMD: elsewhere this file is empty
#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "writer_kernels.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2")
#endif

namespace avx2 {

#include "digits_avx2.h"

// --- Reading -----------------------------------------------------------------------------------

// The bytes of the 32 at `s` that are not ASCII digits, as bits: XOR '0' takes the digits, and
// only them, to 0 to 9, and + 118 with saturation leaves just those below 128.
inline std::uint32_t non_digits_of_32(const char* s)
{
    __m256i x = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), _mm256_set1_epi8('0'));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_adds_epu8(x, _mm256_set1_epi8(118))));
}

// The value of the number of `len` digits at `s` (20 for 20 or more), and the kind of the byte
// after it, when it is plain: 1 to 19 digits followed by white space, and below 2^63; false
// otherwise. It is converted in a register that ends at its last byte, the lanes before it
// cleared (the block has room in front of its data for that load).
CASEGEN_INLINE bool plain_value(const char* s, std::size_t len, std::uint32_t& after, std::int64_t& out)
{
    after = space_kinds.of[static_cast<unsigned char>(s[len])];
    if ((after >> len & 1) == 0)
        return false;
    __m256i digits = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + len - 32)), _mm256_set1_epi8('0'));
    out = static_cast<std::int64_t>(value_of_digits(
        _mm256_and_si256(digits, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last_bytes_mask.of + len)))));
    return out >= 0; // below 2^64: at most 10^19 - 1
}

// The plain path of one number, its digits found by a load at its start: false, with nothing
// consumed, for any other shape.
inline bool plain_path(position& at, std::int64_t& out)
{
    auto len = static_cast<std::size_t>(std::countr_zero(non_digits_of_32(at.p) | 1u << 20));
    std::uint32_t after;
    if (!plain_value(at.p, len, after, out))
        return false;
    at.line += after >> 31;
    at.p += len + 1;
    return true;
}

#if defined(__SIZEOF_INT128__)
// The digits are classified a window of 64 bytes at a time, and a pair of windows shifted as one
// 128-bit integer is one instruction. A number of up to 20 digits that starts in one window ends
// in it or in the next.
using window_bits = std::uint64_t;
__extension__ using double_window = unsigned __int128;
constexpr unsigned window = 64;

inline window_bits non_digits_of(const char* s) { return non_digits_of_32(s) | window_bits{non_digits_of_32(s + 32)} << 32; }

// The reading loop. Where each number's end is found from the one before it (as plain_path does)
// every number waits for a load, a compare and a bit scan of its own. Here the digits are
// classified a window at a time, the windows following each other whatever the numbers in them,
// so a number's end is a shift and a bit scan away from the last one's: the number at at.p ends
// in the window at `base` or in the next. Near the block's end, and for every number that is not
// plain, one number at a time as in the other tiers.
inline void read_values(std::int64_t* to, std::int64_t* const end, values_read& r)
{
    reader& in = case_input;
    const halving_table& h = case_halvings;
    std::uint32_t halvings = 0;
    std::int64_t all_bits = 0;
    position at = in.at;
    auto keep = [&](std::int64_t v) {
        halvings += static_cast<std::uint32_t>(bring_down(v, h));
        all_bits |= v;
        *to++ = v;
    };
    while (to != end) {
        char* base = at.p;
        // The last window start whose next window still ends in the pad (as an address: with a
        // short block it lies before the buffer).
        const std::uintptr_t last_base = reinterpret_cast<std::uintptr_t>(in.end + read_pad) - 2 * window;
        if (reinterpret_cast<std::uintptr_t>(base) <= last_base) {
            window_bits here = non_digits_of(base), next = non_digits_of(base + window);
            std::size_t off = 0; // at.p is base + off
            long line = at.line;
            for (std::int64_t v; to != end;) {
                if (off >= window) { // into the next window
                    if (reinterpret_cast<std::uintptr_t>(base + window) > last_base)
                        break;
                    base += window;
                    off -= window;
                    here = next;
                    next = non_digits_of(base + window);
                }
                // A plain number has at most 19 digits: the low 32 bits of the two windows shifted as one
                // by `off` say where it ends.
                auto ahead = static_cast<std::uint32_t>((double_window{next} << window | here) >> (off % window));
                auto len = static_cast<std::size_t>(std::countr_zero(ahead | 1u << 20));
                std::uint32_t after;
                if (!plain_value(base + off, len, after, v))
                    break;
                line += after >> 31;
                off += len + 1;
                keep(v);
            }
            at = {base + off, line};
            if (to == end)
                break;
        }
        std::int64_t v;
        if (!plain_path(at, v)) {
            in.at = at;
            got g = read_rest(in, v);
            at = in.at;
            if (g != got::number) {
                r.why = g;
                break;
            }
        }
        keep(v);
    }
    in.at = at;
    r.stop = to;
    r.halvings = halvings;
    r.all_bits = all_bits;
}
#else
// On 32-bit x86 a pair of windows is shifted as a pair of registers, and that costs more than the
// load it would spare: one number at a time.
#include "value_loop.h"
#endif

// --- Writing -----------------------------------------------------------------------------------

// Each put_* below stores a value, its blank after it, so that they end at `e`, and returns where
// the value begins; it may store as far as 21 bytes below `e` (the writer's front room is 32).
// `nonzero` has bit i set where digit i of the value's digits is not '0' (bits beyond them are
// ignored).

CASEGEN_INLINE char* put_eight(char* e, __m128i d, bool upper, std::uint32_t nonzero)
{
    e[-1] = ' ';
    if (upper)
        _mm_storeh_pd(reinterpret_cast<double*>(e - 9), _mm_castsi128_pd(d));
    else
        _mm_storel_epi64(reinterpret_cast<__m128i*>(e - 9), d);
    return e - 9 + _tzcnt_u32(nonzero | 1u << 7);
}

CASEGEN_INLINE char* put_sixteen(char* e, __m128i d, std::uint32_t nonzero)
{
    e[-1] = ' ';
    _mm_storeu_si128(reinterpret_cast<__m128i*>(e - 17), d);
    return e - 17 + _tzcnt_u32(nonzero | 1u << 15);
}

// The head of a value, its digits before the last sixteen (below 1000): four ASCII digits with
// their leading zeros, the first in the lowest byte, and above them a bit for each that is not '0'.
constexpr auto head_digits = [] {
    struct table {
        std::uint64_t of[1000];
    } t{};
    for (std::uint32_t h = 0; h < 1000; ++h)
        for (std::uint32_t i = 0, x = h; i < 4; ++i, x /= 10) {
            std::uint64_t digit = x % 10;
            t.of[h] |= ('0' + digit) << (24 - 8 * i) | std::uint64_t{digit != 0} << (35 - i);
        }
    return t;
}();

// Any value: its head, then its sixteen, twenty digits stored whole, and the value begins at the
// first that is not '0' (its last digit at least).
CASEGEN_INLINE char* put_headed(char* e, __m128i d, std::uint32_t nonzero, std::uint32_t head)
{
    e[-1] = ' ';
    _mm_storeu_si128(reinterpret_cast<__m128i*>(e - 17), d);
    std::uint64_t h = head_digits.of[head];
    auto digits = static_cast<std::uint32_t>(h);
    std::memcpy(e - 21, &digits, sizeof digits);
    return e - 21 + _tzcnt_u32(static_cast<std::uint32_t>(h >> 32) | nonzero << 4 | 1u << 19);
}

// Four values v[0] to v[3] at once, written back to front, each of the kind the line holds.
template <line_values kind>
CASEGEN_INLINE char* put_four(char* e, const std::int64_t* v)
{
    __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v));
    if constexpr (kind == line_values::below_2_26) { // eight digits each, all four in one register
        __m256i d = eight_digits_x4(values);
        std::uint32_t nonzero = nonzero_digit_bits(d);
        __m128i low = _mm256_castsi256_si128(d), high = _mm256_extracti128_si256(d, 1);
        e = put_eight(e, high, true, nonzero >> 24);
        e = put_eight(e, high, false, nonzero >> 16);
        e = put_eight(e, low, true, nonzero >> 8);
        return put_eight(e, low, false, nonzero);
    } else {
        lanes_split s = split_e8(values);
        lanes_split t{s.top, _mm256_setzero_si256()}; // below 2^53: the quotient is below 10^8, no head
        if constexpr (kind == line_values::non_negative)
            t = split_e8_small(s.top);
        sixteens d = sixteen_digits_x4(kind == line_values::non_negative ? t.low : s.top, s.low);
        std::uint32_t first_third = nonzero_digit_bits(d.first_third);
        std::uint32_t second_fourth = nonzero_digit_bits(d.second_fourth);
        __m128i first = _mm256_castsi256_si128(d.first_third), third = _mm256_extracti128_si256(d.first_third, 1);
        __m128i second = _mm256_castsi256_si128(d.second_fourth), fourth = _mm256_extracti128_si256(d.second_fourth, 1);
        if constexpr (kind == line_values::non_negative) {
            __m128i heads_low = _mm256_castsi256_si128(t.top), heads_high = _mm256_extracti128_si256(t.top, 1);
            e = put_headed(e, fourth, second_fourth >> 16, static_cast<std::uint32_t>(_mm_extract_epi32(heads_high, 2)));
            e = put_headed(e, third, first_third >> 16, static_cast<std::uint32_t>(_mm_cvtsi128_si32(heads_high)));
            e = put_headed(e, second, second_fourth, static_cast<std::uint32_t>(_mm_extract_epi32(heads_low, 2)));
            return put_headed(e, first, first_third, static_cast<std::uint32_t>(_mm_cvtsi128_si32(heads_low)));
        } else {
            e = put_sixteen(e, fourth, second_fourth >> 16);
            e = put_sixteen(e, third, first_third >> 16);
            e = put_sixteen(e, second, second_fourth);
            return put_sixteen(e, first, first_third);
        }
    }
}

// A line of values with a blank after each, four at a time; the values before the last multiple of
// four one at a time, by the baseline's kernel.
template <line_values kind>
bool put_values(writer& w, const std::int64_t* values, std::int64_t count)
{
    return put_blocks(w, values, count, [](char* e, const std::int64_t* from, const std::int64_t* v) {
        for (; v - from >= 4; v -= 4)
            e = put_four<kind>(e, v - 4);
        while (v != from)
            e = put_value<false>(put_blank(e, 1), *--v);
        return e;
    });
}

// Lines with negative values, and lines without blanks (the total's), are left to the baseline.
bool write_line(writer& w, const std::int64_t* values, std::int64_t count, bool blanks, line_values kind)
{
    switch (blanks ? kind : line_values::any) {
    case line_values::below_2_26:
        return put_values<line_values::below_2_26>(w, values, count);
    case line_values::below_2_53:
        return put_values<line_values::below_2_53>(w, values, count);
    case line_values::non_negative:
        return put_values<line_values::non_negative>(w, values, count);
    default:
        return ::put_line(w, values, count, blanks, kind);
    }
}

} // namespace avx2

#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif

const tier_kernels avx2_kernels{avx2::read_values, avx2::write_line};
#endif
