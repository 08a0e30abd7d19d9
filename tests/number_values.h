// Values that the number writer must spell exactly as std::to_chars does: 0, the extremes, and
// for every digit length each power of ten and its neighbours and one value of distinct
// digits, with both signs.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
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

struct written_back {
    std::string input;  // the values under the largest limit, one a line
    std::string output; // what casegen must write for them: each value as read
};

// The values (those above unless given) as one case, with the output std::to_chars gives.
inline written_back number_case(const std::vector<std::int64_t>& values = number_values())
{
    written_back w{std::to_string(values.size()) + " 9223372036854775807\n", "0\n"};
    for (std::int64_t v : values) {
        char digits[24];
        std::string text(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
        w.input += text + '\n';
        w.output += text + ' ';
    }
    w.output += '\n';
    return w;
}
