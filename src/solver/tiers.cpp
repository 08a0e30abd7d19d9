// Choosing the tier: the widest whose instructions this CPU has and, for AVX, whose registers the
// OS saves across a switch (XGETBV). GCC's and clang's __builtin_cpu_supports check both.
#include "solver.h"
#include "tiers.h"

#include <cstring>
#include <iterator>

#if defined(_MSC_VER) && CASEGEN_TIER_AVX2
#include <intrin.h>
#endif

namespace casegen {

const tier_kernels* kernels = &base_kernels;

namespace {

#if CASEGEN_TIER_AVX2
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
#endif

bool always() { return true; }

} // namespace

#if CASEGEN_TIER_AVX2
extern const tier_kernels avx2_kernels; // avx2/tier.cpp
#endif

#define CASEGEN_NAME(tier) CASEGEN_QUOTE(tier)
const tier_entry tier_registry[] = {
    {CASEGEN_NAME(CASEGEN_BASELINE), baseline_needs, always, &base_kernels},
#if CASEGEN_TIER_AVX2
    {"avx2", "AVX2, BMI1, BMI2, POPCNT", runs_avx2, &avx2_kernels},
#endif
};
const int tier_count = static_cast<int>(std::size(tier_registry));

const char* use_widest_tier(const char* most)
{
    int last = tier_count - 1;
    for (int t = 0; most && t < tier_count; ++t)
        if (std::strcmp(tier_registry[t].name, most) == 0)
            last = t;
    while (last > 0 && !tier_registry[last].runs_here())
        --last;
    kernels = tier_registry[last].kernels;
    return tier_registry[last].name;
}

} // namespace casegen
