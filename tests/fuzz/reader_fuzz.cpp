// Differential fuzzing of the case reader: any bytes, read as one case, must give what the
// reference gives (the same output, or a rejection on both sides). The first byte sets the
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
    std::string expected = reference_output(input);
    if (got.ok != !expected.empty() || (got.ok && got.text != expected)) {
        std::fprintf(stderr, "casegen: %s\nreference: %s\n", got.text.c_str(),
                     expected.empty() ? "rejected" : expected.c_str());
        std::abort();
    }
    return 0;
}
