// The number writer: lines of decimal numbers put into a block, each block handed to a byte sink.
#pragma once

#include <cstddef>
#include <cstdint>

#include "solver.h"

inline constexpr std::size_t write_block = 1 << 18;
inline constexpr std::size_t write_front = 32; // room below the block for the widest stores

struct writer {
    byte_sink dst;
    char space[write_front + write_block];
};

// Writes the `count` >= 0 values as std::to_chars spells them (decimal, a "-" for a negative
// value, no padding), each followed by a blank where `blanks`, then the platform's line end,
// handing each block to the sink as it fills; false when the sink failed. `signed_values` false
// says that no value is negative, which spares the sign's test.
bool put_line(writer& w, const std::int64_t* values, std::int64_t count, bool blanks, bool signed_values);
