// The number writer: lines of decimal numbers put into a block, each block handed to a byte sink.
#pragma once

#include <cstddef>
#include <cstdint>

#include "solver.h"

namespace casegen {

inline constexpr std::size_t write_block = 1 << 18;
inline constexpr std::size_t write_front = 32; // room below the block for the widest stores

struct writer {
    byte_sink dst;
    bool last_line; // the line being written ends the output
    char space[write_front + write_block];
};

// What the caller knows of a line's values: each kind spares the writer some tests per value:
// below 2^26 (so below 10^8) two values share one conversion, and below 2^53 (so below 10^16)
// no value has more than 16 digits.
enum class line_values { any, non_negative, below_2_53, below_2_26 };

namespace {

// Hands a block of a line to the sink; `line_done`: the block ends the line.
inline bool hand_over(writer& w, const char* data, std::size_t size, bool line_done)
{
    return w.dst.write(w.dst.context, data, size, line_done && w.last_line);
}

// The kind of values whose bitwise OR is `all_bits`.
inline line_values kind_of(std::int64_t all_bits)
{
    if (all_bits < 0)
        return line_values::any;
    if (all_bits < std::int64_t{1} << 26)
        return line_values::below_2_26;
    return all_bits < std::int64_t{1} << 53 ? line_values::below_2_53 : line_values::non_negative;
}

} // namespace

// Writes the `count` >= 0 values as std::to_chars spells them (decimal, a "-" for a negative
// value, no padding), each followed by a blank where `blanks`, then the platform's line end,
// handing each block to the sink as it fills; false when the sink failed.
bool put_line(writer& w, const std::int64_t* values, std::int64_t count, bool blanks, line_values kind);

} // namespace casegen
