// casegen's own work on each tier, timed in one process: the 30 cases of DIR are read into memory
// first, then each round solves and writes every case on every tier this CPU runs, interleaved,
// the bytes coming from memory and going nowhere. Prints each tier's best round, reading (less
// the copying of the bytes from memory, timed alone) and writing apart, and each tier against the
// one before it; and checks that every tier wrote the same bytes. Unlike the user time of a run
// (which this kernel may count by the tick, 4 ms at a time), this is exact to a microsecond.
//   own-work DIR ROUNDS
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "solver/solver.h"
#include "solver/tiers.h"

using namespace casegen;

namespace {

struct memory_source {
    const std::string* data;
    std::size_t at = 0;

    static std::ptrdiff_t read(void* context, char* buf, std::size_t size)
    {
        auto& s = *static_cast<memory_source*>(context);
        std::size_t n = std::min(size, s.data->size() - s.at);
        std::memcpy(buf, s.data->data() + s.at, n);
        s.at += n;
        return static_cast<std::ptrdiff_t>(n);
    }
};

// The bytes written, as a hash: the tiers must agree.
struct hashing_sink {
    std::uint64_t hash = 14695981039346656037u;

    static bool write(void* context, const char* data, std::size_t size, bool)
    {
        auto& h = static_cast<hashing_sink*>(context)->hash;
        for (std::size_t i = 0; i < size; ++i)
            h = (h ^ static_cast<unsigned char>(data[i])) * 1099511628211u;
        return true;
    }
};
bool discard(void*, const char*, std::size_t, bool) { return true; }

double seconds_since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: own-work DIR ROUNDS\n");
        return 2;
    }
    std::vector<std::string> inputs;
    for (int c = 1; c <= 30; ++c) {
        std::ifstream f(std::string(argv[1]) + "/." + std::to_string(c) + ".in", std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    struct tier {
        const char* name;
        double read = 1e9, write = 1e9;
        std::uint64_t hash = 0;
    };
    std::vector<tier> tiers;
    for (int t = 0; t < tier_count; ++t)
        if (tier_registry[t]->runs_here())
            tiers.push_back({tier_registry[t]->name});
    double copy = 1e9;
    static char block[1 << 18];
    for (int round = 0; round < std::atoi(argv[2]); ++round) {
        auto start = std::chrono::steady_clock::now();
        for (const std::string& in : inputs)
            for (memory_source s{&in}; memory_source::read(&s, block, sizeof block) > 0;) {
            }
        copy = std::min(copy, seconds_since(start));
        for (tier& t : tiers) {
            use_widest_tier(t.name);
            double read = 0, write = 0;
            hashing_sink sink;
            for (const std::string& in : inputs) {
                memory_source s{&in};
                start = std::chrono::steady_clock::now();
                solved r = solve_case({memory_source::read, &s});
                read += seconds_since(start);
                start = std::chrono::steady_clock::now();
                write_case(r.ans, {discard, nullptr});
                write += seconds_since(start);
                write_case(r.ans, {hashing_sink::write, &sink}); // untimed
            }
            t.read = std::min(t.read, read);
            t.write = std::min(t.write, write);
            t.hash = sink.hash;
        }
    }
    std::printf("%-8s %10s %10s %10s %12s\n", "tier", "read (ms)", "write (ms)", "sum (ms)", "vs the last");
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        const tier& t = tiers[i];
        double sum = t.read - copy + t.write;
        std::printf("%-8s %10.1f %10.1f %10.1f", t.name, (t.read - copy) * 1000, t.write * 1000, sum * 1000);
        if (i > 0) {
            const tier& p = tiers[i - 1];
            std::printf("  %.2fx (read %.2fx, write %.2fx)", sum / (p.read - copy + p.write), (t.read - copy) / (p.read - copy),
                        t.write / p.write);
        }
        std::printf("\n");
        if (t.hash != tiers[0].hash) {
            std::fprintf(stderr, "own-work: the %s tier wrote other bytes than the %s tier\n", t.name, tiers[0].name);
            return 1;
        }
    }
    std::printf("(reading less %.1f ms of copying from memory; the best of %s rounds)\n", copy * 1000, argv[2]);
    return 0;
}
