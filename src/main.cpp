// casegen: writes the expected output of every test case of the problem, case by case.
// For cases 1 to 30 it reads DATA_DIR/.c.in and writes DATA_DIR/.c.out; a case whose input is
// wrong is reported on standard error and leaves its output file alone.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "data_dir.h"
#include "solver/solver.h"

namespace {

constexpr char data_dir[] = CASEGEN_DATA_DIR;
constexpr int cases = 30;
constexpr std::size_t name_size = 100;
#ifdef _WIN32
constexpr char separator = '\\';
#else
constexpr char separator = '/';
#endif

constexpr std::size_t digits(int v) { return v < 10 ? 1 : 1 + digits(v / 10); }
static_assert(sizeof data_dir - 1 + 1 + digits(cases) + sizeof ".out" < name_size,
              "DATA_DIR is too long: the name of the last case's output file must fit in 99 characters");

// The directory, the separator, then the case's own name made from `pattern`.
void name_file(char (&name)[name_size], const char* pattern, int c)
{
    int len = std::snprintf(name, name_size, "%s%c", data_dir, separator);
    std::snprintf(name + len, name_size - static_cast<std::size_t>(len), pattern, c);
}

void report(const char* file, long line, const char* message)
{
    if (line > 0)
        std::fprintf(stderr, "casegen: %s:%ld: %s\n", file, line, message);
    else
        std::fprintf(stderr, "casegen: %s: %s\n", file, message);
}

void report_errno(const char* file, const char* action)
{
    char message[160];
    std::snprintf(message, sizeof message, "%s: %s", action, std::strerror(errno != 0 ? errno : EIO));
    report(file, 0, message);
}

// Runs case `c`; false when it was rejected or its output could not be written.
bool run_case(int c)
{
    char in[name_size];
    char out[name_size];
    name_file(in, ".%d.in", c);
    if (!std::freopen(in, "r", stdin)) {
        report_errno(in, "cannot open");
        return false;
    }
    // The solver moves data in blocks of its own; a stdio buffer would be a second copy, and
    // one allocated anew for every reopened file.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::cin.clear();
    solved s = solve_case();
    if (s.error.text[0] != '\0') {
        if (std::ferror(stdin))
            report_errno(in, "cannot read");
        else
            report(in, s.error.line, s.error.text);
        return false;
    }
    name_file(out, ".%d.out", c);
    if (!std::freopen(out, "w", stdout)) {
        report_errno(out, "cannot open");
        return false;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::cout.clear();
    errno = 0;
    if (!write_case(s.ans)) {
        report_errno(out, "cannot write");
        return false;
    }
    return true;
}

} // namespace

int main()
{
    bool all = true;
    for (int c = 1; c <= cases; ++c)
        all = run_case(c) && all;
    return all ? 0 : 1;
}
