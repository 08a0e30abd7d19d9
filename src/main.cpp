// casegen: writes the expected output of every test case of the problem, case by case.
// For cases 1 to 30 it reads DATA_DIR/.c.in and writes DATA_DIR/.c.out; a case whose input is
// wrong is reported on standard error and leaves its output file alone, and an output that could
// not be written whole, or whose run was interrupted, is removed.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "data_dir.h"
#include "platform/files.h"
#include "solver/solver.h"

namespace casegen {
namespace {

#ifdef _WIN32
constexpr path_char data_dir[] = CASEGEN_DATA_DIR_WIDE;
#else
constexpr path_char data_dir[] = CASEGEN_DATA_DIR;
#endif
constexpr char data_dir_shown[] = CASEGEN_DATA_DIR; // UTF-8, for messages
constexpr int cases = 30;
constexpr std::size_t name_size = 100; // in the platform's units: UTF-16 on Windows, bytes elsewhere

constexpr std::size_t digits(int v) { return v < 10 ? 1 : 1 + digits(v / 10); }
static_assert(std::size(data_dir) - 1 + 1 + digits(cases) + sizeof ".out" < name_size,
              "DATA_DIR is too long: the name of the last case's output file must fit in 99 characters");

struct file_name {
    path_char name[name_size]; // as the file is opened
    char shown[4 * name_size]; // as messages show it
};

// The directory, the separator, then the case's own name made from `pattern`.
void name_file(file_name& f, const char* pattern, int c)
{
    char own[16];
    std::snprintf(own, sizeof own, pattern, c);
    std::snprintf(f.shown, sizeof f.shown, "%s%c%s", data_dir_shown, static_cast<char>(separator), own);
    std::size_t len = std::size(data_dir) - 1;
    std::copy_n(data_dir, len, f.name);
    f.name[len++] = separator;
    for (const char* s = own; *s != '\0'; ++s)
        f.name[len++] = static_cast<path_char>(*s);
    f.name[len] = 0;
}

void report(const file_name& f, long line, const char* message)
{
    char text[sizeof f.shown + 200];
    if (line > 0)
        std::snprintf(text, sizeof text, "casegen: %s:%ld: %s", f.shown, line, message);
    else
        std::snprintf(text, sizeof text, "casegen: %s: %s", f.shown, message);
    print_error(text);
}

void report_errno(const file_name& f, const char* action, int error)
{
    char message[160];
    std::snprintf(message, sizeof message, "%s: %s", action, std::strerror(error != 0 ? error : EIO));
    report(f, 0, message);
}

// A cut output is removed before anything is said of it (the error stream may be a pipe that
// nobody reads any more); one that cannot be is named as left behind.
void fail_output(const file_name& out, int error)
{
    bool removed = discard_output(out.name);
    int removal_error = errno;
    report_errno(out, "cannot write", error);
    if (!removed)
        report_errno(out, "cannot remove the cut output", removal_error);
}

// Runs case `c`; false when it was rejected or its output could not be written.
bool run_case(int c)
{
    file_name in;
    file_name out;
    name_file(in, ".%d.in", c);
    if (!open_input(in.name)) {
        report_errno(in, "cannot open", errno);
        return false;
    }
    solved s = solve_case({read_input, nullptr});
    if (s.error.text[0] != '\0') {
        report(in, s.error.line, s.error.text);
        return false;
    }
    name_file(out, ".%d.out", c);
    if (!open_output(out.name)) {
        report_errno(out, "cannot open", errno);
        return false;
    }
    errno = 0;
    // Written only once its close says so: a network file system reports a refused write there.
    if (!clear_output() || !write_case(s.ans, {write_output, nullptr}) || !finish_output()) {
        fail_output(out, errno);
        return false;
    }
    return true;
}

} // namespace
} // namespace casegen

// The widest tier of the number code that this program may use (by its name); a build can pin
// one, and otherwise the widest that the CPU runs is taken.
#ifndef CASEGEN_WIDEST_TIER
#define CASEGEN_WIDEST_TIER nullptr
#endif

int main()
{
    casegen::prepare_streams();
    casegen::use_widest_tier(CASEGEN_WIDEST_TIER);
    bool all = true;
    for (int c = 1; c <= casegen::cases; ++c)
        all = casegen::run_case(c) && all;
    return all ? 0 : 1;
}
