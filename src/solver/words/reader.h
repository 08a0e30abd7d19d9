// The words tier's plain path of the reader, eight digits a word. Included by reader.h.
#pragma once

#include <cstdint>

namespace casegen {

// Whether the baseline's reading loop gives the plain path an inner loop of its own (tier_base.h).
inline constexpr bool plain_runs = false;
// The plain path gives its value in general registers (tier_base.h).
using plain_lanes = void;

namespace {

inline constexpr std::uint64_t powers_of_ten[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// The plain path: false, with nothing consumed, for any other shape.
inline bool read_plain(position& at, std::int64_t& out)
{
    char* s = at.p;
    std::uint64_t v = 0;
    std::uint64_t d = load_digits(s);
    std::uint64_t stop = non_digits(d);
    if (stop == 0) {
        v = value_of_eight(d);
        d = load_digits(s += 8);
        stop = non_digits(d);
        if (stop == 0) {
            v = v * 100000000 + value_of_eight(d);
            d = load_digits(s += 8);
            stop = non_digits(d) & 0x80808080; // a 20th digit is for the general path
            if (stop == 0)
                return false;
        }
    } else if (stop & 0x80) {
        return false; // not a digit
    }
    int k = trailing_zeros(stop) / 8; // digits before the stop, 0 to 7
    v = v * powers_of_ten[k] + value_of_eight(shift_left(d << 1, static_cast<unsigned>(63 - 8 * k))); // two shifts: k = 0 gives 0
    s += k;
    char after = *s; // a NUL at the block's end: the number may go on in the next block
    if (!is_space(after) || static_cast<std::int64_t>(v) < 0)
        return false;
    at.line += after == '\n';
    at.p = s + 1;
    out = static_cast<std::int64_t>(v);
    return true;
}

} // namespace
} // namespace casegen
