// The case solver: the case data and the two operations the driver calls.
#include "solver.h"

#include <cstdio>
#include <cstring>

#include "read_case.h"
#include "tier_base.h"

namespace casegen {

std::int64_t n;
std::int64_t m;
std::int64_t a[capacity];
line_values a_kind;

namespace {

writer out;

// A read that fails after some bytes arrived fails whole: the file was not read to its end, so
// those bytes cannot make a case.
std::ptrdiff_t read_stdin(void*, char* buf, std::size_t size)
{
    std::size_t got = std::fread(buf, 1, size, stdin);
    return std::ferror(stdin) ? -1 : static_cast<std::ptrdiff_t>(got);
}

bool write_stdout(void*, const char* data, std::size_t size)
{
    return std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
}

} // namespace

reader case_input;
halving_table case_halvings;
const tier_kernels base_kernels{read_case<base::read_values>, put_line};

const byte_source standard_input{read_stdin, nullptr};
const byte_sink standard_output{write_stdout, nullptr};

solved solve_case(byte_source from)
{
    solved r{0, {0, {}}};
    a_kind = line_values::any; // until the values are known
    start_reading(case_input, from);
    kernels->read_case(r);
    // A failed read ends the data where it failed: whatever the bytes before it made of the case,
    // good or bad, the failure is what is reported.
    if (case_input.read_error != 0) {
        r.error.line = 0;
        std::snprintf(r.error.text, sizeof r.error.text, "cannot read: %s", std::strerror(case_input.read_error));
    }
    return r;
}

bool write_case(std::int64_t ans, byte_sink to)
{
    out.dst = to;
    return put_line(out, &ans, 1, false, kind_of(ans)) &&
           kernels->put_line(out, a, n > 0 ? n : 0, true, a_kind); // n <= 0: no values
}

} // namespace casegen
