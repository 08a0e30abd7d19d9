// The number writer: decimal numbers put into a block, the block drained into a byte sink.
#pragma once

#include <cstddef>
#include <cstdint>

#include "solver.h"

inline constexpr std::size_t write_block = 1 << 18;

struct writer {
    byte_sink dst;
    char* q; // where the next byte goes
    char buf[write_block];
};

// The block starts empty, with room for a number and a line end.
void start_writing(writer& w, byte_sink dst);

// Writes `value` as std::to_chars does: decimal, a "-" for a negative value, no padding.
void put_number(writer& w, std::int64_t value);

// Writes each of `count` >= 0 values followed by `after`, draining the block as it fills, and leaves
// room for a line end; false when a drain failed.
bool put_numbers(writer& w, const std::int64_t* values, std::int64_t count, char after);

void put_line_end(writer& w); // as the platform's text files end a line

// Hands what the block holds to the sink, which flushes it, and empties it; false when that failed.
bool drain(writer& w);
