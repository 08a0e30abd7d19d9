// The AVX-512 tier's registry entry and its run-time check: baseline code, since it runs on every
// CPU. The tier is taken where the CPU has what target.h names and the OS saves the opmask and
// ZMM registers across a switch (XGETBV bits 1, 2 and 5 to 7); GCC's and clang's
// __builtin_cpu_supports check both. clang's target region for AVX-512 F enables FMA and F16C
// too (it implies them), so those are checked as well, though every CPU with AVX-512 has them.
#include "../cpu_x86.h"
#include "../tiers.h"

#if defined(__GNUC__)
#include <cpuid.h>
#endif

namespace casegen {

namespace {

bool runs_avx512()
{
#if defined(__GNUC__)
    __builtin_cpu_init();
    unsigned eax, ebx, ecx, edx; // F16C by CPUID: clang 14's __builtin_cpu_supports does not know it
    bool f16c = __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_F16C) != 0;
    return f16c && __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512cd") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
#elif defined(_MSC_VER)
    // FMA (12), POPCNT (23), AVX (28), F16C (29); BMI1 (3), AVX2 (5), BMI2 (8), F (16), DQ (17),
    // CD (28), BW (30), VL (31); VBMI (1), VBMI2 (6); the XMM, YMM, opmask and both halves of the
    // ZMM state
    return cpu_has(1u << 12 | 1u << 23 | 1u << 28 | 1u << 29,
                   1u << 3 | 1u << 5 | 1u << 8 | 1u << 16 | 1u << 17 | 1u << 28 | 1u << 30 | 1u << 31, 1u << 1 | 1u << 6,
                   0xe6);
#else
    return false;
#endif
}

} // namespace

extern const tier_kernels avx512_kernels; // tier.cpp
extern const tier_entry avx512_tier{"avx512", runs_avx512, &avx512_kernels};

} // namespace casegen
