// The halving: how many times a value must be halved to come down to the limit, by a table filled
// once a case, so that a value costs a lookup, a compare and a shift and no branch (whether its
// last halving is due is as good as random, and a branch on it would miss every other time).
#pragma once

#include <cstdint>

#include "digits.h"

namespace casegen {

// By a value's top bit t: shifting off the bits it has beyond lim's width takes shift[t] halvings
// and leaves it at that width, one halving short when it is then still above lim, that is when it
// is above last[t]. The top bit is taken of v | 1 (0 goes with 1), and of a negative value as
// unsigned: 63, where nothing is halved.
struct halving_table {
    std::uint64_t last[64];
    int shift[64];
    // lim itself and its bits (0 for 0), for code that works the count out rather than look it up
    std::int64_t limit;
    int limit_width;
};

// Fills the table for the limit `lim` >= 0.
void fill(halving_table& h, std::int64_t lim);

// Brings `v` down to the table's limit and returns the halvings it took.
inline int bring_down(std::int64_t& v, const halving_table& h)
{
    auto u = static_cast<std::uint64_t>(v);
    auto t = static_cast<unsigned>(63 ^ leading_zeros(u | 1)); // the top bit
    int k = h.shift[t] + (u > h.last[t]);
    v = static_cast<std::int64_t>(u >> k); // k = 0 for a negative value
    return k;
}

} // namespace casegen
