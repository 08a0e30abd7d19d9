// The case solver: reads one case, brings every value down to the limit, writes the result.
#pragma once

#include <cstdint>

// The most values a case may hold; a larger count is rejected before anything is stored.
inline constexpr std::int64_t capacity = 100010;

// Why a case was rejected, and on which line of its input; `text` is empty for a good case.
struct fault {
    long line;
    char text[160];
};

struct solved {
    std::int64_t ans; // halvings over all the values
    fault error;
};

// Reads `n`, `m` and the `n` values from std::cin's stream buffer, halving each value
// while it is above `m`. Nothing after the n-th value is looked at.
solved solve_case();

// Writes `ans` and the case's values to std::cout's stream buffer, flushing at each line end.
// Returns false when a write or a flush failed.
bool write_case(std::int64_t ans);
