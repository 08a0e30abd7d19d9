// Values that the number writer must spell exactly as std::to_chars does: 0, the extremes, and
// for every digit length each power of ten and its neighbours and one value of distinct
// digits, with both signs.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

inline std::vector<std::int64_t> number_values()
{
    using limits = std::numeric_limits<std::int64_t>;
    std::vector<std::int64_t> v{0, limits::max(), limits::min(), limits::min() + 1};
    std::int64_t power = 1;
    std::int64_t mixed = 0; // 1, 12, 123, ... 1234567890123456789
    for (int k = 0; k < 19; ++k, power *= k < 19 ? 10 : 1) {
        mixed = mixed * 10 + (k + 1) % 10;
        for (std::int64_t x : {power - 1, power, power + 1, mixed})
            v.insert(v.end(), {x, -x});
    }
    return v;
}
