// The AVX2 tier's registry entry and its run-time check: baseline code, since it runs on every CPU.
// The tier is taken where the CPU has AVX2, BMI1, BMI2 and POPCNT and the OS saves the YMM
// registers across a switch (XGETBV); GCC's and clang's __builtin_cpu_supports check both.
#include "../cpu_x86.h"
#include "../tiers.h"

namespace casegen {

namespace {

bool runs_avx2()
{
#if defined(__GNUC__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
#elif defined(_MSC_VER)
    // POPCNT (23), AVX (28); BMI1 (3), AVX2 (5), BMI2 (8); the XMM and YMM state
    return cpu_has(1u << 23 | 1u << 28, 1u << 3 | 1u << 5 | 1u << 8, 0, 0x6);
#else
    return false;
#endif
}

} // namespace

extern const tier_kernels avx2_kernels; // tier.cpp
extern const tier_entry avx2_tier{"avx2", runs_avx2, &avx2_kernels};

} // namespace casegen
