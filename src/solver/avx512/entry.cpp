// The AVX-512 tier's registry entry and its run-time check: baseline code, since it runs on every
// CPU. The tier is taken where the CPU has what target.h names and the OS saves the opmask and
// ZMM registers across a switch (XGETBV bits 1, 2 and 5 to 7); GCC's and clang's
// __builtin_cpu_supports check both.
#include "../tiers.h"

#if defined(_MSC_VER)
#include <intrin.h>
#endif

namespace casegen {

namespace {

#if defined(_MSC_VER) && defined(__clang__)
__attribute__((target("xsave"))) // clang-cl: _xgetbv is an XSAVE instruction
#endif
bool runs_avx512()
{
#if defined(__GNUC__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512cd") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
#elif defined(_MSC_VER)
    int r[4];
    __cpuid(r, 0);
    if (r[0] < 7)
        return false;
    __cpuid(r, 1);
    bool popcnt = r[2] >> 23 & 1;
    // OSXSAVE and AVX; the XMM, YMM, opmask and both halves of the ZMM state saved
    bool os_saves_zmm = (r[2] >> 27 & 1) && (r[2] >> 28 & 1) && (_xgetbv(0) & 0xe6) == 0xe6;
    __cpuidex(r, 7, 0);
    auto b = static_cast<unsigned>(r[1]), c = static_cast<unsigned>(r[2]);
    bool avx2 = (b >> 5 & 1) && (b >> 3 & 1) && (b >> 8 & 1);                                 // AVX2, BMI1, BMI2
    bool avx512 = (b >> 16 & 1) && (b >> 17 & 1) && (b >> 28 & 1) && (b >> 30 & 1) && (b >> 31 & 1); // F DQ CD BW VL
    return os_saves_zmm && popcnt && avx2 && avx512 && (c >> 1 & 1) && (c >> 6 & 1);           // VBMI, VBMI2
#else
    return false;
#endif
}

} // namespace

extern const tier_kernels avx512_kernels; // tier.cpp
extern const tier_entry avx512_tier{"avx512", runs_avx512, &avx512_kernels};

} // namespace casegen
