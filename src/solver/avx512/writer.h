// The AVX-512 tier's writer: eight values at a time, front to back. Each value's digits are made
// with their leading zeros in slots of fixed width, a blank at each slot's start, and compressed
// (vpcompressb) to the digits it shows: so a value costs no branch and no store of its own.
// Included into the tier's namespace, inside its target region (avx512/tier.cpp).
#pragma once

// A line's values in slots of 64-bit words: three (24 bytes: a blank, seven bytes whose last
// three are the head's digits, all '0' where the line is below 2^53, then sixteen digits), or two
// where every value is below 2^26 (a blank, seven '0's, eight digits). The blank at a slot's start
// is the one after the value before it.
template <line_values kind>
constexpr int slot_words = kind == line_values::below_2_26 ? 2 : 3;

// Bit masks over eight slots' bytes, a bit a byte (`words` 64-bit words): the slots' blanks, the
// byte after each blank (where each slot's digit places count from), and each slot's last digit,
// which is shown even when the value is 0.
template <int words>
struct slot_masks {
    std::uint64_t blank[words], start[words], last[words];
};
template <int words>
constexpr slot_masks<words> masks_of_slots = [] {
    slot_masks<words> m{};
    for (int slot = 0; slot < 8; ++slot) {
        int first = slot * words * 8, end = first + words * 8;
        m.blank[first / 64] |= std::uint64_t{1} << first % 64;
        m.start[(first + 1) / 64] |= std::uint64_t{1} << (first + 1) % 64;
        m.last[(end - 1) / 64] |= std::uint64_t{1} << (end - 1) % 64;
    }
    return m;
}();

// Eight values as slots: `words` registers of 64 bytes, the slots in order.
template <line_values kind>
struct slots {
    __m512i bytes[slot_words<kind>];
};

// The digits of v[0] to v[7] in their slots, the blank at each slot's start.
template <line_values kind>
CASEGEN_INLINE slots<kind> slots_of(const std::int64_t* v)
{
    const __m512i values = _mm512_loadu_si512(v);
    const __m512i blank_word = _mm512_set1_epi64(0x3030303030303020); // " 0000000"
    if constexpr (kind == line_values::below_2_26) {
        __m512i low = eight_digits(values);
        return {{_mm512_permutex2var_epi64(blank_word, _mm512_set_epi64(11, 0, 10, 0, 9, 0, 8, 0), low),
                 _mm512_permutex2var_epi64(blank_word, _mm512_set_epi64(15, 0, 14, 0, 13, 0, 12, 0), low)}};
    } else {
        lanes_split s = split_e8(values);
        __m512i head = blank_word, middle = s.top;
        if constexpr (kind == line_values::non_negative) { // the head below 1000, in the word's top four bytes
            lanes_split t = split_e8_small(s.top);
            middle = t.low;
            head = _mm512_mask_mov_epi8(digits_of_quads(_mm512_maskz_slli_epi64(all, t.top, 32)), 0x0101010101010101,
                                        _mm512_set1_epi8(' '));
        }
        __m512i m = eight_digits(middle), l = eight_digits(s.low);
        // Words in order: head, middle, low of value 0, then of value 1, and so on.
        __m512i hm0 = _mm512_permutex2var_epi64(head, _mm512_set_epi64(10, 2, 0, 9, 1, 0, 8, 0), m);
        __m512i hm1 = _mm512_permutex2var_epi64(head, _mm512_set_epi64(5, 0, 12, 4, 0, 11, 3, 0), m);
        __m512i hm2 = _mm512_permutex2var_epi64(head, _mm512_set_epi64(0, 15, 7, 0, 14, 6, 0, 13), m);
        return {{_mm512_permutex2var_epi64(hm0, _mm512_set_epi64(7, 6, 9, 4, 3, 8, 1, 0), l),
                 _mm512_permutex2var_epi64(hm1, _mm512_set_epi64(7, 12, 5, 4, 11, 2, 1, 10), l),
                 _mm512_permutex2var_epi64(hm2, _mm512_set_epi64(15, 6, 5, 14, 3, 2, 13, 0), l)}};
    }
}

// Stores the eight values of v so that the first begins at `p`, and a blank before it at p - 1
// (where the value before it has its blank); returns where the value after the last one begins,
// its blank before that left to the caller. Up to 64 bytes past the last value are written too.
// Each slot shows its blank and its digits from the first that is not '0' (the last at least):
// with a bit set for each of those digits, subtracting a bit at the slot's first digit place
// borrows through the places before the first set bit and stops there, so it sets exactly the
// places of the leading '0's, which are then cleared. No borrow leaves a slot, whose last bit is
// always set; across the three words of a group, the borrow is carried (sbb).
template <line_values kind>
CASEGEN_INLINE char* put_eight(char* p, const std::int64_t* v)
{
    constexpr int words = slot_words<kind>;
    constexpr slot_masks<words> k = masks_of_slots<words>;
    slots<kind> s = slots_of<kind>(v);
    std::uint64_t digits[words], kept[words];
    for (int i = 0; i < words; ++i)
        digits[i] = (_mm512_cmpneq_epi8_mask(s.bytes[i], _mm512_set1_epi8('0')) | k.last[i]) & ~k.blank[i];
    unsigned char borrow = 0;
    for (int i = 0; i < words; ++i) {
        unsigned long long d;
        borrow = _subborrow_u64(borrow, digits[i], k.start[i], &d);
        kept[i] = ~(d & ~digits[i]); // the zeros before the first digit cleared
    }
    char* at = p - 1;
    for (int i = 0; i < words; ++i) {
        _mm512_storeu_si512(at, _mm512_maskz_compress_epi8(kept[i], s.bytes[i]));
        at += _mm_popcnt_u64(kept[i]);
    }
    return at + 1;
}

// The values a block of this writer holds: 20 bytes each at most (19 digits and a blank), less
// the room in front of the eight-value groups, the spill of their last store and the line end.
constexpr std::int64_t group_front = 8 * widest_value;
constexpr std::int64_t values_in_a_block = static_cast<std::int64_t>(write_block + write_front - group_front - 64 - 8) / 20;

// A line of values with a blank after each, a block at a time: the first (the block's count mod
// 8) values by the baseline's kernel, back to front, so that they end where the first group of
// eight begins, then the groups front to back.
template <line_values kind>
bool put_values(writer& w, const std::int64_t* values, std::int64_t count)
{
    char* const groups = w.space + group_front;
    const std::int64_t* from = values;
    const std::int64_t* const end = values + count;
    do {
        const std::int64_t* to = end - from < values_in_a_block ? end : from + values_in_a_block;
        const std::int64_t* v = from + (to - from) % 8;
        char* begin = groups;
        for (const std::int64_t* u = v; u != from;)
            begin = put_value<false, kind == line_values::below_2_53>(put_blank(begin, 1), *--u);
        char* p = groups;
        if (v != to) {
            for (; v != to; v += 8)
                p = put_eight<kind>(p, v);
            p[-1] = ' ';
        }
        if (to == end) {
            std::memcpy(p, line_end, sizeof line_end - 1);
            p += sizeof line_end - 1;
        }
        if (!hand_over(w, begin, static_cast<std::size_t>(p - begin), to == end))
            return false;
        from = to;
    } while (from != end);
    return true;
}
