// Differential fuzzing of the case reader: any bytes, read as one case, must give what the
// reference gives (the same output, or the same rejection with the same line). The first byte sets the
// size of the pieces the input arrives in, so that small inputs cross block boundaries too, or
// (from 192 on) has it arrive whole, as a file does, where the widest tier reads whole windows.
// The number code runs on the widest tier that this CPU runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    use_widest_tier();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    outcome got = solve(pieces{input, data[0] < 192 ? data[0] % 64u + 1 : std::string::npos});
    outcome expected = reference_outcome(input);
    if (got != expected) {
        std::fprintf(stderr, "casegen (%s): %s\nreference (%s): %s\n", got.ok ? "written" : "rejected", got.text.c_str(),
                     expected.ok ? "written" : "rejected", expected.text.c_str());
        std::abort();
    }
    return 0;
}
