// The number reader: decimal integers from a byte source, read as formatted extraction of a
// signed 64-bit integer reads them, with the line of every fault and the offending token quoted.
// The plain path, taken by almost every number (up to 19 digits, no sign, then white space),
// is here to be inlined into the caller's loop; the rest is in reader.cpp.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "solver.h"

enum class got { number, eof, junk, too_big };

// Input arrives in blocks of this size: large enough that the calls cost little, small enough to
// stay well within the memory budget.
inline constexpr std::size_t read_block = 1 << 18;
// Spare bytes hold NULs after the data, so the scanning loops stop at the block's end without a
// bounds check (`p == end` tells that stop apart from a NUL in the file), and eight bytes can be
// loaded at once anywhere in the data.
inline constexpr int read_pad = 8;
inline constexpr std::ptrdiff_t token_shown = 24; // bytes of a bad token quoted in its message

struct reader {
    byte_source src;
    char* p;        // the next byte
    char* end;      // the end of the data in `buf`
    bool at_eof;
    long line;      // the line `p` is on
    char last_byte; // the byte before buf[0], once a block has been consumed
    // The number being read, for messages only: where it began, and what earlier blocks held of it.
    const char* token_start;
    std::ptrdiff_t token_kept;   // bytes in token_head
    std::ptrdiff_t token_before; // bytes of the token in earlier blocks, all counted
    char token_head[token_shown];
    char buf[read_block + read_pad];
};

void start_reading(reader& r, byte_source src);

// The line of the last byte read: where the number just read is, or where the file ends.
long line_before(const reader& r);

// Describes the number that could not be read; `missing` names what the end of the file cut off.
void reject(reader& r, got why, const char* missing, fault& f);

// Skips white space, refilling as needed, then reads a number by either path.
got read_rest(reader& r, std::int64_t& out);

static_assert(std::endian::native == std::endian::little, "the eight-byte reading assumes little-endian words");

// Blank, \t, \n, \v, \f and \r, as one test of a bit mask.
inline bool is_space(char c)
{
    auto u = static_cast<unsigned char>(c);
    return u <= ' ' && (0x100003e00 >> u & 1) != 0;
}

// Eight bytes at `s` as one little-endian word, each byte XOR '0': digits become their values.
inline std::uint64_t load_digits(const char* s)
{
    std::uint64_t x;
    std::memcpy(&x, s, sizeof x);
    return x ^ 0x3030303030303030;
}

// The high bit of every byte of `d` (from load_digits) that is not a digit. Exact up to the
// first such byte, which is all that callers look at: a carry only runs from a non-digit upwards.
inline std::uint64_t non_digits(std::uint64_t d) { return (d | (d + 0x7676767676767676)) & 0x8080808080808080; }

// The value of the eight digits in `d`, the first in the lowest byte.
inline std::uint64_t value_of_eight(std::uint64_t d)
{
    d = d * 10 + (d >> 8); // each even byte: two digits
    constexpr std::uint64_t pairs = 0x000000ff000000ff;
    return ((d & pairs) * (100 + (1000000ULL << 32)) + ((d >> 16) & pairs) * (1 + (10000ULL << 32))) >> 32;
}

inline constexpr std::uint64_t powers_of_ten[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// The plain path: false, with nothing consumed, for any other shape.
inline bool read_plain(reader& r, std::int64_t& out)
{
    char* s = r.p;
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
    int k = std::countr_zero(stop) / 8; // digits before the stop, 0 to 7
    v = v * powers_of_ten[k] + value_of_eight(d << 1 << (63 - 8 * k)); // two shifts: k = 0 gives 0
    s += k;
    char after = *s; // a NUL at the block's end: the number may go on in the next block
    if (!is_space(after) || static_cast<std::int64_t>(v) < 0)
        return false;
    r.line += after == '\n';
    r.p = s + 1;
    out = static_cast<std::int64_t>(v);
    return true;
}

// Reads one number, which must be followed by white space or the end of the file.
inline got read_number(reader& r, std::int64_t& out)
{
    if (read_plain(r, out))
        return got::number;
    return read_rest(r, out);
}
