// The AVX2 tier's registry entry and its run-time check: baseline code, since it runs on every CPU.
// The tier is taken where the CPU has AVX2, BMI1, BMI2 and POPCNT and the OS saves the YMM
// registers across a switch (XGETBV); GCC's and clang's __builtin_cpu_supports check both.
#include "../tiers.h"

#if defined(_MSC_VER)
#include <intrin.h>
#endif

namespace casegen {

namespace {

#if defined(_MSC_VER) && defined(__clang__)
__attribute__((target("xsave"))) // clang-cl: _xgetbv is an XSAVE instruction
#endif
bool runs_avx2()
{
#if defined(__GNUC__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
#elif defined(_MSC_VER)
    int r[4];
    __cpuid(r, 0);
    if (r[0] < 7)
        return false;
    __cpuid(r, 1);
    bool os_saves_ymm = (r[2] >> 27 & 1) && (r[2] >> 28 & 1) && (_xgetbv(0) & 6) == 6; // OSXSAVE, AVX; XMM, YMM
    bool popcnt = r[2] >> 23 & 1;
    __cpuidex(r, 7, 0);
    return os_saves_ymm && popcnt && (r[1] >> 5 & 1) && (r[1] >> 3 & 1) && (r[1] >> 8 & 1); // AVX2, BMI1, BMI2
#else
    return false;
#endif
}

} // namespace

extern const tier_kernels avx2_kernels; // tier.cpp
extern const tier_entry avx2_tier{"avx2", runs_avx2, &avx2_kernels};

} // namespace casegen
