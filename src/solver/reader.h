// The number reader: decimal integers from a byte source, read as formatted extraction of a
// signed 64-bit integer reads them, with the line of every fault and the offending token quoted.
// The plain path, taken by almost every number (up to 19 digits, no sign, then white space),
// is here to be inlined into the caller's loop; the rest is in reader.cpp.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "digits.h"
#include "solver.h"

namespace casegen {

enum class got { number, eof, junk, too_big };

// Input arrives in blocks of this size: large enough that the calls cost little, small enough to
// stay well within the memory budget.
inline constexpr std::size_t read_block = 1 << 18;
// Spare bytes hold NULs after the data, so the scanning loops stop at the block's end without a
// bounds check (`p == end` tells that stop apart from a NUL in the file), and 128 bytes can be
// loaded at once anywhere in the data; 32 in front of it can be loaded too.
inline constexpr int read_pad = 128;
inline constexpr int read_front = 32;
inline constexpr std::ptrdiff_t token_shown = 24; // bytes of a bad token quoted in its message

// Where the reader is: what the plain path reads and moves. A loop over many numbers keeps a copy
// of its own, so that it stays in registers, and hands it back around each call of the slow side.
struct position {
    char* p;   // the next byte
    long line; // the line `p` is on
};

struct reader {
    byte_source src;
    position at;
    char* end; // the end of the data in `buf`
    bool at_eof;    // no more blocks: the input ended, or a read failed
    int read_error; // why a read failed (errno), 0 while none has
    char last_byte; // the byte before buf[0], once a block has been consumed
    // The number being read, for messages only: where it began, and what earlier blocks held of it.
    const char* token_start;
    std::ptrdiff_t token_kept;   // bytes in token_head
    std::ptrdiff_t token_before; // bytes of the token in earlier blocks, all counted
    char token_head[token_shown];
    char* buf; // the block's data: read_front bytes into `space`
    char space[read_front + read_block + read_pad];
};

void start_reading(reader& r, byte_source src);

// The line of the last byte read: where the number just read is, or where the file ends.
long line_before(const reader& r);

// Describes the number that could not be read; `missing` names what the end of the file cut off.
void reject(reader& r, got why, const char* missing, fault& f);
// read_case's own faults, said in `f`: a count n above the capacity, a negative limit m, and
// values missing (`why`) after `read` of `count`.
void count_above_capacity(const reader& r, std::int64_t n, fault& f);
void negative_limit(const reader& r, std::int64_t m, fault& f);
void values_missing(reader& r, got why, int read, int count, fault& f);

// Skips white space, refilling as needed, then reads a number by either path.
got read_rest(reader& r, std::int64_t& out);

// Blank, \t, \n, \v, \f and \r, looked up: one load on every target (a 33-bit mask would be
// shifts of register pairs on 32-bit x86). The word of a white-space byte has bit k set for every
// length k of 1 to 19 digits that the plain path takes before it, and its top bit set for a line
// end: so one load and one bit test tell the plain path whether the number ends well, and where,
// and the line count takes the top bit by a shift that 64-bit ARM folds into the add. A word is a
// pointer's width: on 32-bit targets a 64-bit one would be a register pair.
using kind_word = std::uintptr_t;
inline constexpr int line_end_shift = sizeof(kind_word) * 8 - 1;
inline constexpr kind_word plain_lengths = 0xffffe; // bits 1 to 19
inline constexpr kind_word line_end_bit = kind_word{1} << line_end_shift;
struct byte_kinds {
    kind_word of[256];
};
inline constexpr byte_kinds space_kinds = [] {
    byte_kinds t{};
    for (char c : " \t\v\f\r")
        t.of[static_cast<unsigned char>(c)] = c != '\0' ? plain_lengths : 0;
    t.of[static_cast<unsigned char>('\n')] = plain_lengths | line_end_bit;
    return t;
}();

namespace {

inline bool is_space(char c) { return space_kinds.of[static_cast<unsigned char>(c)] != 0; }

// For the SIMD plain paths (SSE2's and AVX2's), which convert a number in registers that end at its
// last byte: keeps the last `k` bytes of a 16-byte load (none for k <= 0, all for k >= 16) and
// clears those before them: the load starting at of + 16 + k has 0xff from lane 16 - k on.
inline constexpr auto last_bytes_mask = [] {
    struct {
        unsigned char of[64];
    } t{};
    for (int i = 32; i < 64; ++i)
        t.of[i] = 0xff;
    return t;
}();

// The end of the SIMD plain paths, once the digits at at.p are counted (`len`, 20 for 20 or
// more): false, with nothing consumed, unless white space follows 1 to 19 of them (a NUL at the
// block's end may be a number going on) and they are below 2^63. `value_of(len)` converts the
// number in registers that end at its last byte, the lanes before it cleared, so that every
// length takes the same steps.
template <class ValueOf>
CASEGEN_INLINE bool plain_number(position& at, std::size_t len, std::int64_t& out, ValueOf value_of)
{
    kind_word after = space_kinds.of[static_cast<unsigned char>(at.p[len])];
    if ((after >> len & 1) == 0)
        return false;
    std::uint64_t v = value_of(len);
    if (static_cast<std::int64_t>(v) < 0) // below 2^64: at most 10^19 - 1
        return false;
    at.line += static_cast<long>(after >> line_end_shift);
    at.p += len + 1;
    out = static_cast<std::int64_t>(v);
    return true;
}

} // namespace
} // namespace casegen

// The baseline tier's plain path, read_plain (position& at, std::int64_t& out): false, with nothing
// consumed, for any shape but up to 19 digits and white space after them.
#include CASEGEN_BASELINE_FILE(reader.h)

namespace casegen {
namespace {

// Reads one number, which must be followed by white space or the end of the file.
inline got read_number(reader& r, std::int64_t& out)
{
    if (read_plain(r.at, out))
        return got::number;
    return read_rest(r, out);
}

} // namespace
} // namespace casegen
