// The registry of the tiers, and choosing one: the widest that this build has and the CPU runs,
// but none wider than the one a build or test names.
#include "solver.h"
#include "tiers.h"

#include <cstring>
#include <iterator>

#include "wider_tiers.h"

namespace casegen {

const tier_kernels* kernels = &base_kernels;

namespace {

bool always() { return true; }

#define CASEGEN_NAME(tier) CASEGEN_QUOTE(tier)
const tier_entry baseline_tier{CASEGEN_NAME(CASEGEN_BASELINE), always, &base_kernels};

} // namespace

const tier_entry* const tier_registry[] = {&baseline_tier CASEGEN_WIDER_TIERS};
const int tier_count = static_cast<int>(std::size(tier_registry));

const char* use_widest_tier(const char* most)
{
    int last = tier_count - 1;
    for (int t = 0; most && t < tier_count; ++t)
        if (std::strcmp(tier_registry[t]->name, most) == 0)
            last = t;
    while (last > 0 && !tier_registry[last]->runs_here())
        --last;
    kernels = tier_registry[last]->kernels;
    return tier_registry[last]->name;
}

} // namespace casegen
