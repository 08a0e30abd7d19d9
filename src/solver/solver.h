// The case solver: reads one case, brings every value down to the limit, writes the result.
#pragma once

#include <cstddef>
#include <cstdint>

namespace casegen {

// The most values a case may hold; a larger count is rejected before anything is stored.
inline constexpr std::int64_t capacity = 100010;

// Why a case was rejected, and on which line of its input (0 for a fault of no line: a read that
// failed); `text` is empty for a good case.
struct fault {
    long line;
    char text[160];
};

struct solved {
    std::int64_t ans; // halvings over all the values
    fault error;
};

// Where a case's bytes come from and go to, a block at a time. The driver gives the reopened
// standard input and output, moved by the platform's code on their descriptors (POSIX) or the C
// runtime's stream and the file's handle (Windows), a block a call, with no C library's or C++
// library's buffer between. The tests put in their own.
struct byte_source {
    // The bytes read (up to `size`), 0 at the end of the input, or -1 when the read failed, with
    // errno saying why: a failure is never taken for the end.
    std::ptrdiff_t (*read)(void* context, char* buf, std::size_t size);
    void* context;
};
struct byte_sink {
    // All written and flushed? `last`: these bytes end the case's output, so that an output
    // rewritten in place can be cut to its length before they are written.
    bool (*write)(void* context, const char* data, std::size_t size, bool last);
    void* context;
};

// The number code comes in tiers (tiers.h), named as CASEGEN_SIMD names them ("sse2", "avx2",
// "avx512", "neon"; "words" for plain 64-bit integers). All give the same bytes. Makes the number code use
// the widest tier that this build has and this CPU and OS run, but none wider than the one named
// `most` (none: the widest of all); returns its name. The driver calls it once, before the first
// case.
const char* use_widest_tier(const char* most = nullptr);

// Reads `n`, `m` and the `n` values, halving each value while it is above `m`. Nothing after
// the n-th value is looked at.
solved solve_case(byte_source from);

// Writes `ans` and the case's values, flushing at each line end. Returns false when a write or
// a flush failed.
bool write_case(std::int64_t ans, byte_sink to);

} // namespace casegen
