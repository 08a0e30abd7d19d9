// Writes the largest data set the problem allows into DIR: 30 cases of 100010 values, each
// below 2^63 (almost all of 19 digits), about 57 MB in all; with VALUES, that many a case, drawn
// the same way. Deterministic. The shape "mixed" draws each case's limit over every bit width, so
// that many outputs are short; "long" draws limits of 2^59 or more and values of 18 and 19
// digits, so that every output keeps 18 or 19.
//   gen-largest DIR [VALUES [mixed|long]]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4)
        return 2;
    const int values = argc >= 3 ? std::atoi(argv[2]) : 100010;
    const bool long_outputs = argc == 4 && std::string(argv[3]) == "long";
    if (argc == 4 && !long_outputs && std::string(argv[3]) != "mixed")
        return 2;
    std::uint64_t state = 57;
    auto next = [&state] { // splitmix64
        std::uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    };
    for (int c = 1; c <= 30; ++c) {
        std::string name = std::string(argv[1]) + "/." + std::to_string(c) + ".in";
        std::FILE* f = std::fopen(name.c_str(), "w");
        if (!f)
            return 1;
        constexpr std::uint64_t top = std::uint64_t{1} << 63, lowest_long_limit = std::uint64_t{1} << 59;
        constexpr std::uint64_t lowest_long_value = 100000000000000000; // 10^17, the first of 18 digits
        std::uint64_t limit = long_outputs ? lowest_long_limit + next() % (top - lowest_long_limit) : next() >> (1 + next() % 63);
        std::fprintf(f, "%d %llu\n", values, static_cast<unsigned long long>(limit));
        for (int i = 0; i < values; ++i) {
            std::uint64_t v = long_outputs ? lowest_long_value + next() % (top - lowest_long_value) : next() >> 1;
            std::fprintf(f, "%llu%c", static_cast<unsigned long long>(v), i % 10 == 9 ? '\n' : ' ');
        }
        std::fputc('\n', f);
        if (std::fclose(f) != 0)
            return 1;
    }
    return 0;
}
