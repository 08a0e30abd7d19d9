// Whether this x86 CPU and OS run a wider tier, for the tiers' run-time checks (TIER/entry.cpp):
// baseline code, since it runs on every CPU. GCC and clang ask __builtin_cpu_supports, which also
// checks that the OS saves the registers; MSVC asks CPUID and XGETBV itself, by cpu_has.
#pragma once

#if defined(_MSC_VER)
#include <intrin.h>

namespace casegen {

// Whether CPUID leaf 1's ECX has every bit of `ecx1` and OSXSAVE (bit 27), leaf 7's EBX and ECX
// every bit of `ebx7` and `ecx7`, and XCR0 every bit of `saved` (the register state the OS saves
// across a switch: 0x6 for XMM and YMM, 0xe6 with the opmask and ZMM state).
#if defined(__clang__)
__attribute__((target("xsave"))) // clang-cl: _xgetbv is an XSAVE instruction
#endif
inline bool cpu_has(unsigned ecx1, unsigned ebx7, unsigned ecx7, unsigned long long saved)
{
    auto all = [](int word, unsigned bits) { return (static_cast<unsigned>(word) & bits) == bits; };
    int r[4];
    __cpuid(r, 0);
    if (r[0] < 7)
        return false;
    __cpuid(r, 1);
    if (!all(r[2], ecx1 | 1u << 27) || (_xgetbv(0) & saved) != saved)
        return false;
    __cpuidex(r, 7, 0);
    return all(r[1], ebx7) && all(r[2], ecx7);
}

} // namespace casegen
#endif
