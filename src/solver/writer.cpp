// The number writer. A block is filled from its end towards its start, each number ending where
// the next one begins: so a number's digits can be made with their leading zeros and stored as
// whole words, the zeros landing on bytes that the numbers before it write over later. A value
// is split into parts of eight digits with 32-bit operations (a 64-bit division is a library
// call on 32-bit x86) and each part becomes its digits at once (digits.h).
#include "writer.h"

#include <algorithm>

#include "writer_kernels.h"

namespace casegen {

namespace {

// The values [stop, v) two or four at a time (put_two_values, put_four_values), written back to
// front so that they end at `e`; the blank a constant, so that each value's end folds into its
// stores' addresses.
template <line_values kind, std::ptrdiff_t blank, int at_once>
CASEGEN_INLINE char* put_runs(char* e, const std::int64_t* v, const std::int64_t* const stop)
{
    for (; v != stop; v -= at_once)
        if constexpr (at_once == 4)
            e = put_four_values<kind>(e, v - 4, blank);
        else
            e = put_two_values<kind>(e, v - 2, blank);
    return e;
}

// The block loop of put_blocks (writer_kernels.h), written out here with the per-value code: through
// a lambda GCC 12 spends 0.3 instructions a value more on the baseline. Each kind of line has a
// function of its own: inlined together into put_line, each loop's registers shifted with the
// others' (the loop of lines below 2^53 cost the lines above it 1.0 instruction a value on x86).
template <line_values kind>
CASEGEN_NOINLINE bool put_values(writer& w, const std::int64_t* values, std::int64_t count, bool blanks)
{
    const std::ptrdiff_t blank = blanks; // 0 or 1 byte after each value
    char* const last = w.space + sizeof w.space;
    const std::int64_t* from = values;
    const std::int64_t* const end = values + count;
    do {
        const std::int64_t* to = from + std::min<std::int64_t>(end - from, values_a_block);
        char* e = last;
        if (to == end)
            e = put_line_end(e);
        const std::int64_t* v = to;
        if constexpr (kind == line_values::below_2_26) { // two or four share one conversion, down to the odd one
            if constexpr (four_at_once) {
                const std::int64_t* const fours = from + ((to - from) & 3);
                e = blank ? put_runs<kind, 1, 4>(e, v, fours) : put_runs<kind, 0, 4>(e, v, fours);
                v = fours;
            }
            for (const std::int64_t* const odd = from + ((to - from) & 1); v != odd; v -= 2)
                e = put_two_eights(e, static_cast<std::uint32_t>(v[-2]), static_cast<std::uint32_t>(v[-1]), blank);
        } else if constexpr (two_at_once && kind != line_values::any) {
            const std::int64_t* const odd = from + ((to - from) & 1);
            e = blank ? put_runs<kind, 1, 2>(e, v, odd) : put_runs<kind, 0, 2>(e, v, odd);
            v = odd;
        }
        while (v != from) {
            --v;
            e = put_blank(e, blank);
            e = put_value<kind == line_values::any, kind == line_values::below_2_53>(e, *v);
        }
        if (!hand_over(w, e, static_cast<std::size_t>(last - e), to == end))
            return false;
        from = to;
    } while (from != end);
    return true;
}

} // namespace

bool put_line(writer& w, const std::int64_t* values, std::int64_t count, bool blanks, line_values kind)
{
    switch (kind) {
    case line_values::below_2_26:
        return put_values<line_values::below_2_26>(w, values, count, blanks);
    case line_values::below_2_53:
        return put_values<line_values::below_2_53>(w, values, count, blanks);
    case line_values::non_negative:
        return put_values<line_values::non_negative>(w, values, count, blanks);
    default:
        return put_values<line_values::any>(w, values, count, blanks);
    }
}

} // namespace casegen
