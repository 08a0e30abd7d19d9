// Reading a case, as every tier does it: the count, the limit, then the values by the tier's own
// loop. Each tier's registry entry holds read_case<its loop>, so that the baseline's loop is
// inlined here and a wider tier's is one direct call: a case costs one indirect call, a value none.
// Its messages are made in reader.cpp: a wider tier's file instantiates it, and should compile
// none of the C library's inline functions (tier-linkage).
#pragma once

#include "tiers.h"

namespace casegen {

// Reads the case into the case data (tiers.h) and halves its values; `r.error` says why when it
// is rejected.
template <read_values_loop read_values>
void read_case(solved& r)
{
    fault& f = r.error;
    if (got g = read_number(case_input, n); g != got::number) {
        reject(case_input, g, "before the count n", f);
        return;
    }
    if (n > capacity) {
        count_above_capacity(case_input, n, f);
        return;
    }
    if (got g = read_number(case_input, m); g != got::number) {
        reject(case_input, g, "before the limit m", f);
        return;
    }
    if (m < 0) {
        negative_limit(case_input, m, f);
        return;
    }
    const int count = n > 0 ? static_cast<int>(n) : 0; // at most the capacity
    fill(case_halvings, m);
    values_read got_values{a + count, got::number, 0, 0};
    read_values(a, a + count, got_values);
    if (got_values.stop != a + count) {
        values_missing(case_input, got_values.why, static_cast<int>(got_values.stop - a), count, f);
        return;
    }
    a_kind = kind_of(got_values.all_bits);
    r.ans = got_values.halvings;
}

} // namespace casegen
