// The digit kernels of the reader and the writer: decimal digits to values and back, several
// digits at a time. The word kernels serve every target; where the build's baseline has vector
// registers (SSE2 on x86, NEON on 64-bit ARM) its own kernels take their place in the plain paths.
// Nothing here needs a libgcc helper on 32-bit x86.
#pragma once

#include <bit> // std::endian
#include <cstddef>
#include <cstdint>
#include <cstring>

// The baseline tier's own headers are in its folder, which the build names (CASEGEN_BASELINE:
// sse2 on x86, neon on 64-bit ARM, words elsewhere); the shared code includes them by
// CASEGEN_BASELINE_FILE(NAME). What a baseline provides is listed in the solver's README.
#define CASEGEN_QUOTE(x) #x
#define CASEGEN_TIER_FILE(tier, name) CASEGEN_QUOTE(tier/name)
#define CASEGEN_BASELINE_FILE(name) CASEGEN_TIER_FILE(CASEGEN_BASELINE, name)

static_assert(std::endian::native == std::endian::little, "the word kernels assume little-endian words");

// CASEGEN_INLINE for the few functions of the hot loops that the compiler's heuristics would
// otherwise leave as calls once they have more than one caller; CASEGEN_NOINLINE for the few that
// would take registers from the loop they are called in.
#if defined(__GNUC__)
#define CASEGEN_INLINE [[gnu::always_inline]] inline
#define CASEGEN_NOINLINE [[gnu::noinline]]
#elif defined(_MSC_VER)
#define CASEGEN_INLINE __forceinline
#define CASEGEN_NOINLINE __declspec(noinline)
#else
#define CASEGEN_INLINE inline
#define CASEGEN_NOINLINE
#endif

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace casegen {

inline constexpr bool wide_words = sizeof(void*) >= 8; // 64-bit operations are single instructions

// The functions of the shared headers have internal linkage, each file its own copy: a wider
// tier's file includes them, and where the compiler builds that file for the tier's instructions
// as a whole (MSVC's /arch), a copy with external linkage is one that the linker may hand to the
// baseline. For the same reason they instantiate no library template.
namespace {

// The index of the lowest (bit_scan_forward) and of the highest (bit_scan_reverse) set bit of
// x != 0, by the compiler's own builtins rather than <bit>'s templates (MSVC's std::countl_zero,
// compiled under /arch:AVX2, takes lzcnt unasked).
CASEGEN_INLINE int bit_scan_forward(std::uint32_t x)
{
#if defined(_MSC_VER) && !defined(__clang__)
    unsigned long i;
    _BitScanForward(&i, x);
    return static_cast<int>(i);
#else
    return __builtin_ctz(x);
#endif
}
CASEGEN_INLINE int bit_scan_reverse(std::uint32_t x)
{
#if defined(_MSC_VER) && !defined(__clang__)
    unsigned long i;
    _BitScanReverse(&i, x);
    return static_cast<int>(i);
#else
    return 31 ^ __builtin_clz(x);
#endif
}
// The same of 64-bit words, for 64-bit targets, where each is one instruction.
CASEGEN_INLINE int bit_scan_forward64(std::uint64_t x)
{
#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_X64) || defined(_M_ARM64))
    unsigned long i;
    _BitScanForward64(&i, x);
    return static_cast<int>(i);
#elif defined(_MSC_VER) && !defined(__clang__)
    auto low = static_cast<std::uint32_t>(x);
    return low != 0 ? bit_scan_forward(low) : 32 + bit_scan_forward(static_cast<std::uint32_t>(x >> 32));
#else
    return __builtin_ctzll(x);
#endif
}
CASEGEN_INLINE int bit_scan_reverse64(std::uint64_t x)
{
#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_X64) || defined(_M_ARM64))
    unsigned long i;
    _BitScanReverse64(&i, x);
    return static_cast<int>(i);
#elif defined(_MSC_VER) && !defined(__clang__)
    auto high = static_cast<std::uint32_t>(x >> 32);
    return high != 0 ? 32 + bit_scan_reverse(high) : bit_scan_reverse(static_cast<std::uint32_t>(x));
#else
    return 63 ^ __builtin_clzll(x);
#endif
}

// u >> k and u << k for k from 0 to 63, from 32-bit halves with no branch on k. MSVC for 32-bit x86
// makes a 64-bit shift by a count it does not know a call of its runtime's helper (__aullshr,
// __allshl): there, and only there, the shifts are made of these.
CASEGEN_INLINE std::uint64_t shift_right_by_halves(std::uint64_t u, unsigned k)
{
    auto lo = static_cast<std::uint32_t>(u);
    auto hi = static_cast<std::uint32_t>(u >> 32);
    unsigned s = k & 31;
    std::uint32_t low = lo >> s | hi << 1 << (31 - s); // two shifts: s = 0 takes nothing of hi
    std::uint32_t high = hi >> s;
    return k & 32 ? high : std::uint64_t{high} << 32 | low;
}
CASEGEN_INLINE std::uint64_t shift_left_by_halves(std::uint64_t u, unsigned k)
{
    auto lo = static_cast<std::uint32_t>(u);
    auto hi = static_cast<std::uint32_t>(u >> 32);
    unsigned s = k & 31;
    std::uint32_t high = hi << s | lo >> 1 >> (31 - s);
    std::uint32_t low = lo << s;
    return k & 32 ? std::uint64_t{low} << 32 : std::uint64_t{high} << 32 | low;
}
#if defined(_MSC_VER) && defined(_M_IX86) && !defined(__clang__)
CASEGEN_INLINE std::uint64_t shift_right(std::uint64_t u, unsigned k) { return shift_right_by_halves(u, k); }
CASEGEN_INLINE std::uint64_t shift_left(std::uint64_t u, unsigned k) { return shift_left_by_halves(u, k); }
#else
CASEGEN_INLINE std::uint64_t shift_right(std::uint64_t u, unsigned k) { return u >> k; }
CASEGEN_INLINE std::uint64_t shift_left(std::uint64_t u, unsigned k) { return u << k; }
#endif

// Leading and trailing zero bits of a 64-bit word (64 for 0); on 32-bit targets from its halves,
// since the 64-bit forms are libgcc calls there.
inline int leading_zeros(std::uint64_t v)
{
    if (v == 0)
        return 64;
    if constexpr (wide_words) {
        return 63 ^ bit_scan_reverse64(v);
    } else {
        auto high = static_cast<std::uint32_t>(v >> 32);
        return high != 0 ? 31 ^ bit_scan_reverse(high) : 63 ^ bit_scan_reverse(static_cast<std::uint32_t>(v));
    }
}

// The top bit of v > 0: on 32-bit targets from the half that has it, so that each path is one
// bit scan.
inline int top_bit(std::uint64_t v)
{
    if constexpr (wide_words) {
        return bit_scan_reverse64(v);
    } else {
        auto high = static_cast<std::uint32_t>(v >> 32);
        return high != 0 ? 32 + bit_scan_reverse(high) : bit_scan_reverse(static_cast<std::uint32_t>(v));
    }
}

// The bits `v` needs: 0 for 0.
inline int bit_width(std::uint64_t v) { return v == 0 ? 0 : top_bit(v) + 1; }

inline int trailing_zeros(std::uint64_t v)
{
    if (v == 0)
        return 64;
    if constexpr (wide_words) {
        return bit_scan_forward64(v);
    } else {
        auto low = static_cast<std::uint32_t>(v);
        return low != 0 ? bit_scan_forward(low) : 32 + bit_scan_forward(static_cast<std::uint32_t>(v >> 32));
    }
}

// --- Reading: bytes to values ------------------------------------------------------------------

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

// The value of the eight digits in `d`, the first in the lowest byte: pairs, then quads, then
// the two quads, each step one multiply that adds neighbouring lanes with their weights.
inline std::uint64_t value_of_eight(std::uint64_t d)
{
    d = d * 10 + (d >> 8); // each even byte: two digits
    constexpr std::uint64_t pairs = 0x000000ff000000ff;
    return ((d & pairs) * (100 + (1000000ULL << 32)) + ((d >> 16) & pairs) * (1 + (10000ULL << 32))) >> 32;
}

} // namespace
} // namespace casegen

// The baseline tier's kernels: SSE2 on x86, NEON on 64-bit ARM, plain words elsewhere.
#include CASEGEN_BASELINE_FILE(digits.h)
