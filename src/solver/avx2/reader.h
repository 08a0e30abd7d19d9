// The AVX2 tier's reader: the plain path of one number by a load at its start, a chunk's number
// ends indexed from 64-byte windows on x86-64 (one number at a time on 32-bit x86), and the values
// halved four at a time afterwards. Included into the tier's namespace, inside its target region
// (avx2/tier.cpp).
#pragma once

// The windows load 64 bytes at a time up to the block's pad, plain_value 32 bytes ending at a
// number's end, non_digits_of_32 32 bytes at its start.
static_assert(read_pad >= 32 && read_front >= 32, "the block's pad and front room must hold the tier's loads");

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
CASEGEN_INLINE bool plain_value(const char* s, std::size_t len, kind_word& after, std::int64_t& out)
{
    after = space_kinds.of[static_cast<unsigned char>(s[len])];
    if ((after >> len & 1) == 0)
        return false;
    __m256i digits = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + len - 32)), _mm256_set1_epi8('0'));
    digits = _mm256_and_si256(digits, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last_bytes_mask.of + len)));
    if constexpr (wide_words) {
        out = static_cast<std::int64_t>(value_of_digits(digits));
        return out >= 0; // below 2^64: at most 10^19 - 1
    } else {
        __m128i value = value_in_lane(digits);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&out), value);
        // its top bit clear: vtestpd against lane 0's sign alone, one instruction
        return _mm_testz_pd(_mm_castsi128_pd(value), _mm_castsi128_pd(_mm_set_epi64x(0, INT64_MIN))) != 0;
    }
}

// The plain path of one number, its digits found by a load at its start: false, with nothing
// consumed, for any other shape.
inline bool plain_path(position& at, std::int64_t& out)
{
    auto len = static_cast<std::size_t>(bit_scan_forward(non_digits_of_32(at.p) | 1u << 20));
    kind_word after;
    if (!plain_value(at.p, len, after, out))
        return false;
    at.line += static_cast<long>(after >> line_end_shift);
    at.p += len + 1;
    return true;
}

// Halves the values of [v, end), all non-negative, four at a time, as bring_down does; the rest
// one at a time. A value's width w comes from the exponent of the double it is converted to
// exactly (below 2^52 as the low bits of 2^52's double, above after 11 bits shifted off); then
// s = max(0, w - the limit's width) halvings leave it as wide as the limit, and one more is due
// when it is still above it.
inline void halve_all(std::int64_t* v, std::int64_t* const end, std::uint32_t& halvings, std::int64_t& all_bits)
{
    const halving_table& h = case_halvings;
    const __m256i limit = _mm256_set1_epi64x(h.limit), below_2_52 = _mm256_set1_epi64x((std::int64_t{1} << 52) - 1);
    const __m256i magic = _mm256_set1_epi64x(0x4330000000000000); // 2^52 as a double
    const __m256i bias = _mm256_set1_epi64x(1022 + h.limit_width), eleven = _mm256_set1_epi64x(11);
    __m256i sum = _mm256_setzero_si256(), bits = _mm256_setzero_si256();
    for (std::ptrdiff_t fours = (end - v) / 4; fours != 0; --fours, v += 4) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v));
        __m256i big = _mm256_cmpgt_epi64(x, below_2_52);
        __m256i low = _mm256_blendv_epi8(x, _mm256_srli_epi64(x, 11), big);
        __m256d d = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(low, magic)), _mm256_castsi256_pd(magic));
        __m256i exponent = _mm256_srli_epi64(_mm256_castpd_si256(d), 52); // 1023 + its top bit, 0 for 0
        // w - the limit's width in the low 32 bits of each lane (the high ones stay 0), at least 0.
        __m256i s = _mm256_max_epi32(_mm256_sub_epi32(_mm256_add_epi32(exponent, _mm256_and_si256(big, eleven)), bias),
                                     _mm256_setzero_si256());
        __m256i k = _mm256_sub_epi64(s, _mm256_cmpgt_epi64(_mm256_srlv_epi64(x, s), limit));
        x = _mm256_srlv_epi64(x, k);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(v), x);
        sum = _mm256_add_epi64(sum, k);
        bits = _mm256_or_si256(bits, x);
    }
    __m128i sum2 = _mm_add_epi64(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    __m128i bits2 = _mm_or_si128(_mm256_castsi256_si128(bits), _mm256_extracti128_si256(bits, 1));
    halvings += static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_add_epi64(sum2, _mm_unpackhi_epi64(sum2, sum2))));
    std::int64_t lanes_bits;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&lanes_bits), _mm_or_si128(bits2, _mm_unpackhi_epi64(bits2, bits2)));
    all_bits |= lanes_bits;
    for (; v != end; ++v) {
        halvings += static_cast<std::uint32_t>(bring_down(*v, h));
        all_bits |= *v;
    }
}

// The values that a reading loop has stored and not yet halved, from `from` on, and what the
// halving has gathered of those before them.
struct halving_run {
    std::int64_t* from;
    std::uint32_t halvings = 0;
    std::int64_t all_bits = 0;

    // A negative value, stored at `at`: halve_all does not take those, so the values before it are
    // halved first, then it by itself.
    void negative(std::int64_t* at)
    {
        halve_all(from, at, halvings, all_bits);
        halvings += static_cast<std::uint32_t>(bring_down(*at, case_halvings));
        all_bits |= *at;
        from = at + 1;
    }

    void finish(std::int64_t* stop, values_read& r)
    {
        halve_all(from, stop, halvings, all_bits);
        r.stop = stop;
        r.halvings = halvings;
        r.all_bits = all_bits;
    }
};

// The number at `at` by the baseline's general path, into *to, the reader's own position handed
// over and back: false at a fault, with its reason in `r`.
CASEGEN_INLINE bool general_value(position& at, std::int64_t* to, halving_run& run, values_read& r)
{
    reader& in = case_input;
    in.at = at;
    got g = read_rest(in, *to);
    at = in.at;
    if (g != got::number) {
        r.why = g;
        return false;
    }
    if (*to < 0)
        run.negative(to);
    return true;
}

#if defined(__x86_64__) || defined(_M_X64)
// The digits are classified a window of 64 bytes at a time, one 64-bit word of bits.
using window_bits = std::uint64_t;
constexpr unsigned window = 64;
// A chunk is indexed at most this many windows at a time (4 KiB, ~200 numbers of 19 digits), its
// index on the stack.
constexpr unsigned chunk_windows = 64;

inline window_bits non_digits_of(const char* s) { return non_digits_of_32(s) | window_bits{non_digits_of_32(s + 32)} << 32; }

// The ends of the numbers in the window at `b`: the addresses of the non-digits after a digit,
// `before` the window before it. Up to the first of two non-digits in a row only, so that each
// number begins right after the end before it and its bytes up to its end are digits: true there.
// A pair across windows is found by the second one, at its bit 0, where it ends the index before
// that window's first end. Four entries are written whatever the count, a loop only past four: the
// count is data, and a branch on it every window would miss often.
CASEGEN_INLINE bool index_window(const char* b, window_bits before, window_bits here, const char**& ends)
{
    window_bits carry = before >> 63;
    window_bits e = here & ~(here << 1 | carry);
    window_bits pairs = here & (here >> 1 | carry);
    if (pairs != 0)
        e &= _blsmsk_u64(pairs); // the ends up to the pair's first byte
    const char** out = ends + _mm_popcnt_u64(e);
    for (int k = 0; k != 4; ++k) {
        window_bits rest = _blsr_u64(e);
        ends[k] = b + _tzcnt_u64(e);
        e = rest;
    }
    for (int k = 4; e != 0; ++k, e = _blsr_u64(e))
        ends[k] = b + _tzcnt_u64(e);
    ends = out;
    return pairs != 0;
}

// The ends of the numbers in `rounds` rounds of two windows from `b`, b a digit (index_window);
// two a round, so that no register is copied to shift them along. Returns the index's end; a few
// entries past it are written as well. Not inlined: the reading loop keeps its registers.
CASEGEN_NOINLINE const char** index_ends(const char* b, unsigned rounds, const char** ends)
{
    window_bits before = ~window_bits{0}; // the byte before b counts as a non-digit
    for (;; b += 2 * window) {
        window_bits here = non_digits_of(b);
        if (index_window(b, before, here, ends))
            return ends;
        before = non_digits_of(b + window);
        if (index_window(b + window, here, before, ends) || --rounds == 0)
            return ends;
    }
}

// The reading loop. Where each number's end is found from the one before it (as plain_path does),
// a branch on whether it lies in the next window would be data, and miss for every third number or
// so. Here a chunk of windows is indexed first, every number's end from its bits, then the numbers
// are read from the index, in a loop whose one branch is the index's end; they are halved
// afterwards, four at a time. Near the block's end, and for every number that is not plain, one
// number at a time as in the other tiers.
inline void read_values(std::int64_t* to, std::int64_t* const end, values_read& r)
{
    reader& in = case_input;
    position at = in.at;
    halving_run run{to};
    // The windows to index next: a whole chunk at first, two after a number that was not plain,
    // twice as many after each chunk read whole.
    unsigned chunk = chunk_windows;
    const char* ends[chunk_windows * window / 2]; // one end in two bytes at most
    while (to != end) {
        char* p = at.p;
        std::ptrdiff_t ahead = in.end + read_pad - p; // the bytes the windows may load: they stay in the pad
        unsigned rounds = ahead < static_cast<std::ptrdiff_t>(window * chunk) ? static_cast<unsigned>(ahead / (2 * window)) : chunk / 2;
        if (rounds != 0 && static_cast<unsigned char>(*p - '0') <= 9) {
            std::ptrdiff_t count = index_ends(p, rounds, ends) - ends;
            if (count > end - to)
                count = end - to;
            // The number at p ends at last[i], i counting up to 0 (no compare with the end).
            const char** const last = ends + count;
            std::int64_t* const last_to = to + count;
            std::ptrdiff_t i = -count;
            long line = at.line;
            for (std::int64_t v; i != 0; ++i) {
                auto len = static_cast<std::size_t>(last[i] - p);
                kind_word after;
                if (len > 19 || !plain_value(p, len, after, v))
                    break;
                line += static_cast<long>(after >> line_end_shift);
                p += len + 1;
                last_to[i] = v;
            }
            to = last_to - static_cast<std::size_t>(-i); // (as a count: GCC then keeps no i * 8 in the loop)
            at = {p, line};
            if (to == end)
                break;
            chunk = i != 0 ? 2 : 2 * chunk < chunk_windows ? 2 * chunk : chunk_windows;
        }
        if (!plain_path(at, *to) && !general_value(at, to, run, r))
            break;
        ++to;
    }
    run.finish(to, r); // the reader's position as the base loops leave it (tier_base.h)
}
#else
// The general path out of line, from the reader's own position: inlined, its registers would be
// those of the loop below, which then keeps its pointer and line in memory.
CASEGEN_NOINLINE bool general_value_apart(std::int64_t* to, halving_run& run, values_read& r)
{
    position at = case_input.at;
    return general_value(at, to, run, r);
}

// On 32-bit x86 the index costs more than it spares (a window is 32 bytes there, and holds one or
// two numbers): one number at a time, each value halved four at a time afterwards.
inline void read_values(std::int64_t* to, std::int64_t* const end, values_read& r)
{
    position at = case_input.at;
    halving_run run{to};
    for (; to != end; ++to) {
        if (plain_path(at, *to))
            continue;
        case_input.at = at;
        bool got = general_value_apart(to, run, r);
        at = case_input.at;
        if (!got)
            break;
    }
    run.finish(to, r);
}
#endif
