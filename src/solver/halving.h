// The halving: how many times a value must be halved to come down to the limit, by a table filled
// once a case, so that a value costs a lookup, a compare and a shift and no branch (whether its
// last halving is due is as good as random, and a branch on it would miss every other time).
#pragma once

#include <cstdint>
#include <type_traits>

#include "digits.h"

namespace casegen {

// The table's two arrays, in the order the baseline's loop reads best: NEON's run of plain values
// looks up the shift alone (bring_down_plain), which then needs no offset from the table's
// start; on 32-bit x86 GCC's loop is an instruction a value shorter with `last` first.
struct halving_shift_first {
    int shift[64];
    std::uint64_t last[64];
};
struct halving_last_first {
    std::uint64_t last[64];
    int shift[64];
};
// By a value's row (halving_row): shifting off the bits it has beyond lim's width takes shift[r]
// halvings and leaves it at that width, one halving short when it is then still above lim, that
// is when it is above last[r]. A value's row stands for its top bit (row_top_bit): 0 goes with 1,
// and a negative value, taken as unsigned, has bit 63, where nothing is halved.
struct halving_table : std::conditional_t<halving_by_zeros, halving_shift_first, halving_last_first> {
    // lim itself and its bits (0 for 0), for code that works the count out rather than look it up
    std::int64_t limit;
    int limit_width;
};

// Fills the table for the limit `lim` >= 0.
void fill(halving_table& h, std::int64_t lim);

namespace {

// The row of `u`: the leading zeros of u | 1 where the baseline counts them in one instruction
// (halving_by_zeros), else its top bit, which x86 finds in one.
inline unsigned halving_row(std::uint64_t u)
{
    if constexpr (halving_by_zeros)
        return static_cast<unsigned>(leading_zeros(u | 1));
    else
        return static_cast<unsigned>(top_bit(u | 1));
}

// The top bit of the values of row `r`.
constexpr int row_top_bit(int r) { return halving_by_zeros ? 63 - r : r; }


// Brings `v` down to the table's limit and returns the halvings it took.
inline int bring_down(std::int64_t& v, const halving_table& h)
{
    auto u = static_cast<std::uint64_t>(v);
    unsigned r = halving_row(u);
    int k = h.shift[r] + (u > h.last[r]);
    v = static_cast<std::int64_t>(shift_right(u, static_cast<unsigned>(k))); // k = 0 for a negative value
    return k;
}

// The same for a value known to be non-negative (as the plain path's are), with one lookup: after
// the shift the value is above lim exactly when it was above last[r] before it. `lim` is the
// table's, which the caller keeps in a register: a store of a value might change h.limit, for
// all the compiler knows, so it would be loaded anew for every value.
inline int bring_down_plain(std::int64_t& v, const halving_table& h, std::uint64_t lim)
{
    auto u = static_cast<std::uint64_t>(v);
    int s = h.shift[halving_row(u)];
    int k = s + (shift_right(u, static_cast<unsigned>(s)) > lim);
    v = static_cast<std::int64_t>(shift_right(u, static_cast<unsigned>(k)));
    return k;
}

} // namespace
} // namespace casegen
