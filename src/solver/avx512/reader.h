// The AVX-512 tier's reader. A chunk of the block is indexed first: the ends of its numbers are
// compressed (vpcompressb) out of 64-byte windows as offsets, with no branch on where they fall.
// Then eight numbers are read at a time from the index: their digits are permuted out of the
// 128 bytes from the first's start and from the fifth's into the eight lanes of three registers
// (each lane's last eight digits, the eight before, the rest), converted side by side, checked
// and halved there. Included into the tier's namespace, inside its target region (tier.cpp).
#pragma once

// A group loads 128 bytes from a number's start, which lies before the block's end.
static_assert(read_pad >= 128, "the block's pad must hold a group's windows");

// --- The index -------------------------------------------------------------------------------

// A chunk is indexed at most this many windows of 64 bytes at a time (4 KiB, ~200 numbers of 19
// digits); an entry is a number's end as its offset from the chunk's start, doubled, and 1 added
// where that end is a line end: below 2^13, so 16 bits.
constexpr unsigned window = 64;
constexpr unsigned chunk_windows = 64;
// A window has 32 ends at most and its store of 32 entries starts after the windows' before it,
// so no store passes most_ends.
constexpr unsigned most_ends = chunk_windows * window / 2;

// Byte i: 2i, the entry of an end at byte i of a window.
alignas(64) constexpr unsigned char doubled_offsets[64] = {
    0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42,
    44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68, 70, 72, 74, 76, 78, 80, 82, 84, 86,
    88, 90, 92, 94, 96, 98, 100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 126};

// The ends of the numbers in up to `windows` windows from `p`, p a digit, into `ends`: where a
// non-digit follows a digit, up to the first non-digit that follows a non-digit or that is neither
// a blank nor a line end (the numbers before it are plain in shape, 19 digits or fewer aside).
// Returns how many; up to 32 entries past them may be written (a window has 32 ends at most, and
// each window's are stored as 32, whatever it holds).
CASEGEN_NOINLINE unsigned index_ends(const char* p, unsigned windows, std::uint16_t* ends)
{
    const __m512i offsets = _mm512_load_si512(doubled_offsets);
    __m512i base = _mm512_setzero_si512(); // the window's offset, doubled, in every 16-bit lane
    std::uint16_t* out = ends;
    std::uint64_t digit_before = 0, other_before = 1; // the byte before p counts as a non-digit
    for (unsigned w = 0; w != windows; ++w) {
        __m512i x = _mm512_loadu_si512(p + w * window);
        std::uint64_t digits = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(x, _mm512_set1_epi8('0')), _mm512_set1_epi8(10));
        __mmask64 line_ends = _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\n'));
        std::uint64_t blanks = _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(' ')) | line_ends;
        std::uint64_t others = ~digits;
        std::uint64_t e = others & (digits << 1 | digit_before);
        std::uint64_t stop = (others & (others << 1 | other_before)) | (others & ~blanks);
        e = _bzhi_u64(e, static_cast<unsigned>(_tzcnt_u64(stop)));
        __m512i entries = _mm512_mask_add_epi8(offsets, line_ends, offsets, _mm512_set1_epi8(1));
        __m512i packed = _mm512_maskz_compress_epi8(e, entries);
        _mm512_storeu_si512(out, _mm512_add_epi16(_mm512_maskz_cvtepu8_epi16(all32, _mm512_maskz_extracti64x4_epi64(all, packed, 0)), base));
        base = _mm512_add_epi16(base, _mm512_set1_epi16(2 * window));
        out += _mm_popcnt_u64(e);
        if (stop != 0)
            break;
        digit_before = digits >> 63;
        other_before = others >> 63;
    }
    return static_cast<unsigned>(out - ends);
}

// --- Groups of eight -------------------------------------------------------------------------

// What the reading loop keeps in registers for a case.
struct lanes_state {
    __m512i limit;      // the case's limit in every lane
    __m512i over_width; // 64 - the limit's width: a value with as many leading zeros is no wider
    __m512i halvings;   // the halvings of each lane
    __m512i bits;       // the OR of the values
};

// The digit values (0 to 9) of each lane's number from `back` bytes before its end to `back` - 8,
// those before its start 0. Lanes 0 to 3 take their bytes from the 128 at `first`, 4 to 7 from
// those at `second`; `ends` and `lengths` are each lane's end (as an offset from its 128 bytes)
// and length, in every byte of the lane.
inline __m512i digits_before(__m512i first_a, __m512i first_b, __m512i second_a, __m512i second_b, __m512i ends,
                             __m512i lengths, int back)
{
    const __m512i j = _mm512_set1_epi64(0x0706050403020100);
    const __m512i index = _mm512_add_epi8(ends, _mm512_sub_epi8(j, _mm512_set1_epi8(static_cast<char>(back))));
    const __mmask64 own = _mm512_cmpge_epu8_mask(lengths, _mm512_sub_epi8(_mm512_set1_epi8(static_cast<char>(back)), j));
    __m512i bytes = _mm512_mask_blend_epi8(0xffffffff00000000, _mm512_permutex2var_epi8(first_a, index, first_b),
                                           _mm512_permutex2var_epi8(second_a, index, second_b));
    return _mm512_maskz_sub_epi8(own, bytes, _mm512_set1_epi8('0'));
}

// Reads the eight numbers whose entries are ends[0] to ends[7] (ends[-1] the one before them) of
// the chunk at `p` into `to`, halved: false, with nothing stored, where one is longer than 19
// digits or above 2^63 - 1. Adds the line ends after them to `line`.
CASEGEN_INLINE bool read_eight(const char* p, const std::uint16_t* ends, std::int64_t* to, long& line, lanes_state& s)
{
    const __m256i entries = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ends)));
    const __m256i before = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ends - 1)));
    const __m256i end = _mm256_srli_epi32(entries, 1);
    const __m256i start = _mm256_add_epi32(_mm256_srai_epi32(before, 1), _mm256_set1_epi32(1));
    const __m256i length = _mm256_sub_epi32(end, start);
    const int first = (static_cast<std::int16_t>(ends[-1]) >> 1) + 1, second = (ends[3] >> 1) + 1;
    const __m256i from = _mm256_permutevar8x32_epi32(start, _mm256_set_epi32(4, 4, 4, 4, 0, 0, 0, 0));
    // byte 4i of the eight 32-bit values into every byte of lane i
    const __m512i spread = _mm512_set_epi64(0x1c1c1c1c1c1c1c1c, 0x1818181818181818, 0x1414141414141414, 0x1010101010101010,
                                            0x0c0c0c0c0c0c0c0c, 0x0808080808080808, 0x0404040404040404, 0);
    const __m512i ends_b = _mm512_maskz_permutexvar_epi8(all64, spread, _mm512_castsi256_si512(_mm256_sub_epi32(end, from)));
    const __m512i lengths_b = _mm512_maskz_permutexvar_epi8(all64, spread, _mm512_castsi256_si512(length));
    const char* a = p + first;
    const char* b = p + second;
    const __m512i a0 = _mm512_loadu_si512(a), a1 = _mm512_loadu_si512(a + 64);
    const __m512i b0 = _mm512_loadu_si512(b), b1 = _mm512_loadu_si512(b + 64);
    __m512i last = value_of_eights(digits_before(a0, a1, b0, b1, ends_b, lengths_b, 8));
    __m512i middle = value_of_eights(digits_before(a0, a1, b0, b1, ends_b, lengths_b, 16));
    __m512i head = value_of_eights(digits_before(a0, a1, b0, b1, ends_b, lengths_b, 24));
    __m512i v = _mm512_add_epi64(_mm512_add_epi64(last, _mm512_maskz_mul_epu32(all, middle, _mm512_set1_epi64(100000000))),
                                 _mm512_maskz_mullo_epi64(all, head, _mm512_set1_epi64(10000000000000000)));
    __mmask8 bad = _mm256_cmpgt_epi32_mask(length, _mm256_set1_epi32(19)) | _mm512_movepi64_mask(v);
    if (bad != 0)
        return false;
    line += _mm_popcnt_u32(_mm256_test_epi32_mask(entries, _mm256_set1_epi32(1)));
    // Halved: s = max(0, the value's width - the limit's), and one more where it is still above.
    __m512i k = _mm512_maskz_max_epi64(all, _mm512_sub_epi64(s.over_width, _mm512_lzcnt_epi64(v)), _mm512_setzero_si512());
    __mmask8 over = _mm512_cmpgt_epi64_mask(_mm512_maskz_srlv_epi64(all, v, k), s.limit);
    k = _mm512_mask_add_epi64(k, over, k, _mm512_set1_epi64(1));
    v = _mm512_maskz_srlv_epi64(all, v, k);
    _mm512_storeu_si512(to, v);
    s.halvings = _mm512_add_epi64(s.halvings, k);
    s.bits = _mm512_or_si512(s.bits, v);
    return true;
}

// The sum and the OR of the eight lanes. (GCC 12's _mm512_reduce_* and casts to narrower registers
// start from undefined ones, which its -Wuninitialized flags: the masked forms instead.)
inline std::int64_t sum_of_lanes(__m512i x)
{
    __m256i y = _mm256_add_epi64(_mm512_maskz_extracti64x4_epi64(all, x, 0), _mm512_maskz_extracti64x4_epi64(all, x, 1));
    __m128i z = _mm_add_epi64(_mm256_castsi256_si128(y), _mm256_extracti128_si256(y, 1));
    return _mm_cvtsi128_si64(_mm_add_epi64(z, _mm_unpackhi_epi64(z, z)));
}
inline std::int64_t or_of_lanes(__m512i x)
{
    __m256i y = _mm256_or_si256(_mm512_maskz_extracti64x4_epi64(all, x, 0), _mm512_maskz_extracti64x4_epi64(all, x, 1));
    __m128i z = _mm_or_si128(_mm256_castsi256_si128(y), _mm256_extracti128_si256(y, 1));
    return _mm_cvtsi128_si64(_mm_or_si128(z, _mm_unpackhi_epi64(z, z)));
}

// --- The reading loop ------------------------------------------------------------------------

// A chunk is indexed, then read eight numbers at a time from the index; the few after the last
// eight, any number that is not plain and the data near the block's end one at a time, as in
// the other tiers.
inline void read_values(std::int64_t* to, std::int64_t* const end, values_read& r)
{
    reader& in = case_input;
    const halving_table& h = case_halvings;
    position at = in.at;
    lanes_state s{_mm512_set1_epi64(h.limit), _mm512_set1_epi64(64 - h.limit_width), _mm512_setzero_si512(),
                  _mm512_setzero_si512()};
    std::uint32_t halvings = 0;
    std::int64_t all_bits = 0;
    unsigned chunk = chunk_windows;
    alignas(64) std::uint16_t index[most_ends + 32];
    index[31] = static_cast<std::uint16_t>(-2); // the end before the first number: offset -1
    std::uint16_t* const ends = index + 32;
    while (to != end) {
        char* p = at.p;
        std::ptrdiff_t ahead = in.end + read_pad - p; // the windows stay in the pad
        unsigned windows = ahead < static_cast<std::ptrdiff_t>(window * chunk) ? static_cast<unsigned>(ahead / window) : chunk;
        bool stopped = true;
        if (windows != 0 && static_cast<unsigned char>(*p - '0') <= 9) {
            std::ptrdiff_t count = index_ends(p, windows, ends);
            count = count < end - to ? count : end - to;
            std::ptrdiff_t i = 0;
            long line = at.line;
            for (; i + 8 <= count; i += 8)
                if (!read_eight(p, ends + i, to + i, line, s))
                    break;
            to += i;
            at = {p + (static_cast<std::int16_t>(ends[i - 1]) >> 1) + 1, line};
            stopped = i + 8 <= count || count == 0;
            // The rest of the chunk one at a time.
            for (std::ptrdiff_t rest = count - i; !stopped && rest != 0; --rest, ++to) {
                std::int64_t v;
                if (!read_plain(at, v)) {
                    stopped = true;
                    break;
                }
                halvings += static_cast<std::uint32_t>(bring_down(v, h));
                all_bits |= v;
                *to = v;
            }
            if (to == end)
                break;
            chunk = stopped ? 2 : 2 * chunk < chunk_windows ? 2 * chunk : chunk_windows;
            if (!stopped)
                continue;
        }
        std::int64_t v;
        if (!read_plain(at, v) && !base::read_general(at, v, r))
            break;
        halvings += static_cast<std::uint32_t>(bring_down(v, h));
        all_bits |= v;
        *to++ = v;
    }
    r.stop = to;
    r.halvings = halvings + static_cast<std::uint32_t>(sum_of_lanes(s.halvings));
    r.all_bits = all_bits | or_of_lanes(s.bits);
}
