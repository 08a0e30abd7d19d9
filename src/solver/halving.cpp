// Filling the halving table for a case's limit.
#include "halving.h"

namespace casegen {

void fill(halving_table& h, std::int64_t lim)
{
    const auto limit = static_cast<std::uint64_t>(lim);
    const int lim_top = bit_width(limit) - 1; // -1 for 0
    h.limit = lim;
    h.limit_width = lim_top + 1;
    for (int r = 0; r < 64; ++r) {
        const int t = row_top_bit(r);
        h.shift[r] = 0;
        h.last[r] = limit; // no more bits than lim, or 0 and 1: one halving at most, when above it
        if (t == 63) {
            h.last[r] = ~std::uint64_t{0}; // negative
        } else if (t > lim_top && t > 0) {
            int s = t - lim_top;
            h.shift[r] = s;
            h.last[r] = ((limit + 1) << s) - 1; // below 2^(t + 1) <= 2^63
        }
    }
}

} // namespace casegen
