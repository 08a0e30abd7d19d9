// Choosing the tier: the widest whose instructions this CPU has and, for AVX, whose registers the
// OS saves across a switch (XGETBV). GCC's and clang's __builtin_cpu_supports check both.
#include "solver.h"
#include "tiers.h"

#if defined(_MSC_VER) && CASEGEN_AVX2
#include <intrin.h>
#endif

namespace casegen {

const tier_kernels* kernels = &base_kernels;

#if CASEGEN_AVX2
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
#endif

tier use_widest_tier(tier most)
{
#if CASEGEN_AVX2
    if (most >= tier::avx2 && runs_avx2()) {
        kernels = &avx2_kernels;
        return tier::avx2;
    }
#endif
    (void)most;
    kernels = &base_kernels;
    return CASEGEN_SSE2 ? tier::sse2 : tier::words;
}

} // namespace casegen
