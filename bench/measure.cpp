// Runs each command ROUNDS times, interleaved (one of each per round), and prints the median
// wall time and the largest peak resident set of each, each one's time against the first, and
// the medians of its user and system time (getrusage, as wait4 gives them).
// Each round runs them in an order of its own (seeded, so the same every time): a run right after
// one that left much written data to the kernel is slower (after the stream program, by about a
// tenth), and no program should always be the one that pays.
// With --fresh DIR, the outputs DIR/.1.out to DIR/.30.out are removed before each run (not timed),
// so that every run makes them anew; without it each run finds those of the run before, still in
// the page cache as a run right after another finds them, or with --settled on the disk (a sync
// before each run, not timed), as a run finds the outputs of one long before.
//   measure [--fresh DIR | --settled] ROUNDS 'NAME=COMMAND ARGS' ...
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct program {
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> seconds;
    std::vector<double> user, system;
    long max_rss_kib = 0;
};

bool run(program& p)
{
    std::vector<char*> argv;
    for (auto& a : p.argv)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    p.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    p.max_rss_kib = std::max(p.max_rss_kib, usage.ru_maxrss);
    auto seconds_of = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    p.user.push_back(seconds_of(usage.ru_utime));
    p.system.push_back(seconds_of(usage.ru_stime));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string fresh;
    bool settled = false;
    if (argc > 2 && std::string(argv[1]) == "--fresh") {
        fresh = argv[2];
        argv += 2;
        argc -= 2;
    } else if (argc > 1 && std::string(argv[1]) == "--settled") {
        settled = true;
        ++argv;
        --argc;
    }
    if (argc < 3)
        return 2;
    int rounds = std::atoi(argv[1]);
    std::vector<program> programs;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        program p;
        p.name = arg.substr(0, arg.find('='));
        std::istringstream words(arg.substr(arg.find('=') + 1));
        for (std::string w; words >> w;)
            p.argv.push_back(w);
        programs.push_back(p);
    }
    std::vector<std::size_t> order(programs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::mt19937 rng(1);
    for (int r = 0; r < rounds; ++r) {
        std::shuffle(order.begin(), order.end(), rng);
        for (std::size_t i : order) {
            for (int c = 1; c <= 30 && !fresh.empty(); ++c)
                unlink((fresh + "/." + std::to_string(c) + ".out").c_str());
            if (settled)
                sync();
            if (program& p = programs[i]; !run(p)) {
                std::fprintf(stderr, "measure: %s failed\n", p.name.c_str());
                return 1;
            }
        }
    }
    double base = median(programs[0].seconds);
    std::printf("%-10s %12s %10s %13s %10s %10s\n", "program", "median (ms)", ("vs " + programs[0].name).c_str(), "peak RSS",
                "user (ms)", "sys (ms)");
    for (auto& p : programs)
        std::printf("%-10s %12.1f %9.2fx %9ld KiB %10.1f %10.1f\n", p.name.c_str(), median(p.seconds) * 1000,
                    median(p.seconds) / base, p.max_rss_kib, median(p.user) * 1000, median(p.system) * 1000);
    return 0;
}
