// The case solver: the case data and the two operations the driver calls.
#include "solver.h"

#include <cstdio>
#include <cstring>

#include "tier_base.h"

namespace casegen {

namespace {

// The case data lives for the whole run; each case overwrites what it reads.
std::int64_t n;
std::int64_t m;
std::int64_t a[capacity];
line_values a_kind; // what the writer may take for granted of `a`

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
const tier_kernels base_kernels{base::read_values, put_line};

const byte_source standard_input{read_stdin, nullptr};
const byte_sink standard_output{write_stdout, nullptr};

namespace {

// Reads the case into the storage above and halves its values; `r.error` says why when it is
// rejected.
void read_case(solved& r)
{
    fault& f = r.error;
    if (got g = read_number(case_input, n); g != got::number) {
        reject(case_input, g, "before the count n", f);
        return;
    }
    if (n > capacity) {
        f.line = line_before(case_input);
        std::snprintf(f.text, sizeof f.text, "n = %lld is above the limit %lld", static_cast<long long>(n),
                      static_cast<long long>(capacity));
        return;
    }
    if (got g = read_number(case_input, m); g != got::number) {
        reject(case_input, g, "before the limit m", f);
        return;
    }
    if (m < 0) {
        f.line = line_before(case_input);
        std::snprintf(f.text, sizeof f.text, "m = %lld is negative", static_cast<long long>(m));
        return;
    }
    const int count = n > 0 ? static_cast<int>(n) : 0; // at most the capacity
    fill(case_halvings, m);
    values_read got_values{a + count, got::number, 0, 0};
    if (kernels == &base_kernels) // inlined here: through the pointer it costs 1 instruction a value, 2 on 32-bit x86
        base::read_values(a, a + count, got_values);
    else
        kernels->read_values(a, a + count, got_values);
    if (got_values.stop != a + count) {
        char missing[64];
        std::snprintf(missing, sizeof missing, "after %d of %d values", static_cast<int>(got_values.stop - a), count);
        reject(case_input, got_values.why, missing, f);
        return;
    }
    a_kind = kind_of(got_values.all_bits);
    r.ans = got_values.halvings;
}

} // namespace

solved solve_case(byte_source from)
{
    solved r{0, {0, {}}};
    a_kind = line_values::any; // until the values are known
    start_reading(case_input, from);
    read_case(r);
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
