// Writes the 30 sample inputs .1.in to .30.in into a directory: hand-made edge cases first,
// then random cases of growing size, the last ones at full size. Deterministic: the same
// files on every machine, so data/ can be regenerated and compared.
//   gendata DIR
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::uint64_t state = 20261216;

std::uint64_t next() // splitmix64
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

// A non-negative value of a random bit width up to `max_bits` (at most 63).
std::int64_t value(int max_bits)
{
    int bits = static_cast<int>(next() % static_cast<std::uint64_t>(max_bits + 1));
    return bits == 0 ? 0 : static_cast<std::int64_t>(next() >> (64 - bits));
}

std::string random_case(long n, int max_bits, int per_line)
{
    std::string s = std::to_string(n) + ' ' + std::to_string(value(max_bits)) + '\n';
    for (long i = 0; i < n; ++i) {
        s += std::to_string(value(max_bits));
        s += (i + 1) % per_line == 0 || i + 1 == n ? '\n' : ' ';
    }
    return s;
}

std::string powers_of_two()
{
    std::string s = "126 0\n";
    for (int k = 0; k < 63; ++k)
        s += std::to_string(std::int64_t{1} << k) + ' ' + std::to_string((std::int64_t{1} << k) - 1) + '\n';
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gendata DIR\n");
        return 2;
    }
    std::string cases[31] = {
        "",
        "3 5\n20 7 3\n",                               // the problem's example
        "1 0\n8\n",                                     // 8, 4, 2, 1, 0
        "0 7\n",                                        // no values
        "1 0\n9223372036854775807\n",                   // the largest value: 63 halvings
        "7 100\n100 99 0 -1 -100 101 -9223372036854775808\n", // at or below the limit, and one above
        "12 9\n10\n11 12\n\n13 14 15\n16\t17\n18\n19 20\n21\n", // values over many lines
        "4 3\n10 20 30 40",                             // no line end after the last value
        "4 3\r\n10 20\r\n30 40\r\n",                    // CRLF line ends
        "3 50\n60 70 80\n90 100 110\n",                 // numbers after the n-th are not read
        powers_of_two(),                                // every bit width against m = 0
        "5 9223372036854775807\n9223372036854775807 1 0 4611686018427387904 77\n",
    };
    long n = 10;
    for (int c = 12; c <= 27; ++c, n = n * 2) // 10 .. 327680, capped below
        cases[c] = random_case(n < 50000 ? n : 50000, c % 2 ? 63 : 40, c % 3 ? 1000000 : 10);
    cases[28] = random_case(100010, 20, 1000000);
    cases[29] = random_case(100010, 63, 1000000);
    cases[30] = random_case(100010, 63, 1);
    for (int c = 1; c <= 30; ++c) {
        std::string name = std::string(argv[1]) + "/." + std::to_string(c) + ".in";
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (!f || std::fwrite(cases[c].data(), 1, cases[c].size(), f) != cases[c].size() || std::fclose(f) != 0) {
            std::perror(name.c_str());
            return 1;
        }
    }
    return 0;
}
