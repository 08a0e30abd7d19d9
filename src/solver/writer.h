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

// What the caller knows of a line's values: each kind spares the writer some tests per value, and
// below 2^26 (so below 10^8) two values share one conversion.
enum class line_values { any, non_negative, below_2_26 };

// The kind of values whose bitwise OR is `all_bits`.
inline line_values kind_of(std::int64_t all_bits)
{
    return all_bits < 0 ? line_values::any : all_bits < 1 << 26 ? line_values::below_2_26 : line_values::non_negative;
}

// Writes the `count` >= 0 values as std::to_chars spells them (decimal, a "-" for a negative
// value, no padding), each followed by a blank where `blanks`, then the platform's line end,
// handing each block to the sink as it fills; false when the sink failed.
bool put_line(writer& w, const std::int64_t* values, std::int64_t count, bool blanks, line_values kind);
