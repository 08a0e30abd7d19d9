// The tiers of the number code: each tier's value loops, and which of them this CPU runs. The
// loops of a tier are compiled for its instructions alone and reached through one table, chosen
// once before the first case, so that a case costs one indirect call to read (read_case.h) and
// one to write.
#pragma once

#include <cstdint>

#include "halving.h"
#include "reader.h"
#include "writer.h"

namespace casegen {

// What a tier's reading loop leaves: where it stopped (`end` when every value was read), why it
// stopped short, and what it gathered on the way.
struct values_read {
    std::int64_t* stop;
    got why;
    std::uint32_t halvings; // at most 63 a value: fits, and is one register on 32-bit targets
    std::int64_t all_bits;  // the OR of the values, for what the writer may take for granted
};

// The case's reader and its halving table. The reading loops take them from here rather than as
// arguments, which on 32-bit x86 would each take one of its few registers.
extern reader case_input;
extern halving_table case_halvings;

// The case data, which lives for the whole run; each case overwrites what it reads.
extern std::int64_t n;
extern std::int64_t m;
extern std::int64_t a[capacity];
extern line_values a_kind; // what the writer may take for granted of `a`

// A tier's reading loop: reads values from case_input into [to, end), each brought down by
// case_halvings. read_case (read_case.h) calls it.
using read_values_loop = void (*)(std::int64_t* to, std::int64_t* end, values_read& r);

struct tier_kernels {
    // Reads the case into the case data: read_case<the tier's loop>.
    void (*read_case)(solved& r);
    // As put_line (writer.h).
    bool (*put_line)(writer& w, const std::int64_t* values, std::int64_t count, bool blanks, line_values kind);
};

// The tiers' registry: each tier this build has, narrowest first, the first being the build's
// baseline, which every CPU it targets runs. The wider tiers' entries are each in its folder
// (entry.cpp), and CMake lists them from the build's list of tiers (cmake/tiers.cmake).
struct tier_entry {
    const char* name;    // as CASEGEN_SIMD and the tests name it
    bool (*runs_here)(); // whether this CPU has its instructions and this OS saves their registers
    const tier_kernels* kernels;
};
extern const tier_entry* const tier_registry[];
extern const int tier_count;

// The baseline tier's loops (SSE2 on x86, NEON on 64-bit ARM, words elsewhere); each wider
// tier's are in its folder (tier.cpp), named by its entry alone.
extern const tier_kernels base_kernels;

// The tier in use: chosen from the registry once, before the first case.
extern const tier_kernels* kernels;

} // namespace casegen
