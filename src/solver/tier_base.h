// The baseline tier: the plain paths of reader.h and the writer of writer.cpp, as every build
// for this instruction set runs them. Its reading loop is here to be inlined into read_case.
#pragma once

#include <type_traits>

#include "tiers.h"

namespace casegen::base {
namespace {

// One value on the general path, around which the loop's own position is handed to the reader
// and back: false, with `r.why` saying why, when no number came.
CASEGEN_INLINE bool read_general(position& at, std::int64_t& v, values_read& r)
{
    case_input.at = at;
    got g = read_rest(case_input, v);
    at = case_input.at;
    if (g == got::number)
        return true;
    r.why = g;
    return false;
}

// What a loop leaves: where it stopped, and what it gathered. The reader's position needs no
// update: a loop stopped short stops on the general path, which left it there, and after a
// case's last value nothing more of it is read.
CASEGEN_INLINE void finish(std::int64_t* stop, std::uint32_t halvings, std::int64_t all_bits, values_read& r)
{
    r.stop = stop;
    r.halvings = halvings;
    r.all_bits = all_bits;
}

// The values are read on the plain path, kept in registers; anything else takes the baseline's
// general path.
inline void read_values_in_one_loop(std::int64_t* to, std::int64_t* const end, values_read& r)
{
    const halving_table& h = case_halvings;
    std::uint32_t halvings = 0;
    std::int64_t all_bits = 0;
    position at = case_input.at;
    for (; to != end; ++to) {
        std::int64_t v;
        if (!read_plain(at, v) && !read_general(at, v, r))
            break;
        halvings += static_cast<std::uint32_t>(bring_down(v, h));
        all_bits |= v;
        *to = v;
    }
    finish(to, halvings, all_bits, r);
}

// The same, but the plain numbers that come are read in an inner loop of their own, with no call
// in it, so that the constants stay in registers across it: where registers are many (NEON's)
// that spares 11 instructions a value; on 32-bit x86 it costs 3.
inline void read_values_in_runs(std::int64_t* to, std::int64_t* const end, values_read& r)
{
    const halving_table& h = case_halvings;
    const auto limit = static_cast<std::uint64_t>(h.limit);
    std::uint32_t halvings = 0;
    std::int64_t all_bits = 0;
    position at = case_input.at;
    while (to != end) {
        std::int64_t p; // not v, whose address read_rest takes: it would be stored each time
        while (read_plain(at, p)) {
            halvings += static_cast<std::uint32_t>(bring_down_plain(p, h, limit));
            all_bits |= p;
            *to = p;
            if (++to == end)
                break;
        }
        if (to == end)
            break;
        std::int64_t v;
        if (!read_general(at, v, r))
            break;
        halvings += static_cast<std::uint32_t>(bring_down(v, h));
        all_bits |= v;
        *to++ = v;
    }
    finish(to, halvings, all_bits, r);
}

// One value on the general path from the reader's position, into *to and halved: the halvings it
// took, or -1 with `r.why` saying why no number came. Not inlined: the general path's registers
// would be the loop's, which on 32-bit x86 then keeps its own pointer in memory. (A template of
// the loop's `Lanes`, so that a build without that loop has none.)
template <class Lanes>
CASEGEN_NOINLINE int halved_by_general_path(std::int64_t* to, values_read& r)
{
    std::int64_t v;
    got g = read_rest(case_input, v);
    if (g != got::number) {
        r.why = g;
        return -1;
    }
    int k = bring_down(v, case_halvings);
    *to = v;
    return k;
}

// The same loop where the baseline makes, halves and stores each plain value in vector lanes and
// keeps what it gathers there (`Lanes`, its reader.h's plain_lanes), the general path's values'
// too.
template <class Lanes>
inline void read_values_in_lanes(std::int64_t* to, std::int64_t* const end, values_read& r)
{
    const halving_table& h = case_halvings;
    Lanes lanes;
    position at = case_input.at;
    for (; to != end; ++to) {
        if (lanes.read(at, to, h))
            continue;
        case_input.at = at;
        int k = halved_by_general_path<Lanes>(to, r);
        at = case_input.at;
        if (k < 0)
            break;
        lanes.gather(*to, k);
    }
    finish(to, lanes.halvings(), lanes.all_bits(), r);
}

// The baseline's loop: the shape its reader.h asks for (plain_runs, plain_lanes).
inline void read_values(std::int64_t* to, std::int64_t* const end, values_read& r)
{
    if constexpr (plain_runs)
        read_values_in_runs(to, end, r);
    else if constexpr (std::is_void_v<plain_lanes>)
        read_values_in_one_loop(to, end, r);
    else
        read_values_in_lanes<plain_lanes>(to, end, r);
}

} // namespace
} // namespace casegen::base
