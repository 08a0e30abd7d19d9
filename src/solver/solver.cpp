// The case solver: the case data and the two operations the driver calls.
#include "solver.h"

#include <cstdio>

#include "tiers.h"

namespace {

// The case data lives for the whole run; each case overwrites what it reads.
std::int64_t n;
std::int64_t m;
std::int64_t a[capacity];
line_values a_kind; // what the writer may take for granted of `a`

reader in;
writer out;
halving_table halvings_of; // this case's

std::size_t read_stdin(void*, char* buf, std::size_t size) { return std::fread(buf, 1, size, stdin); }

bool write_stdout(void*, const char* data, std::size_t size)
{
    return std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
}

} // namespace

const byte_source standard_input{read_stdin, nullptr};
const byte_sink standard_output{write_stdout, nullptr};

solved solve_case(byte_source from)
{
    solved r{0, {0, {}}};
    fault& f = r.error;
    a_kind = line_values::any; // until the values are known
    start_reading(in, from);
    if (got g = read_number(in, n); g != got::number) {
        reject(in, g, "before the count n", f);
        return r;
    }
    if (n > capacity) {
        f.line = line_before(in);
        std::snprintf(f.text, sizeof f.text, "n = %lld is above the limit %lld", static_cast<long long>(n),
                      static_cast<long long>(capacity));
        return r;
    }
    if (got g = read_number(in, m); g != got::number) {
        reject(in, g, "before the limit m", f);
        return r;
    }
    if (m < 0) {
        f.line = line_before(in);
        std::snprintf(f.text, sizeof f.text, "m = %lld is negative", static_cast<long long>(m));
        return r;
    }
    const int count = n > 0 ? static_cast<int>(n) : 0; // at most the capacity
    fill(halvings_of, m);
    values_read got_values{a + count, got::number, 0, 0};
    kernels->read_values(in, a, a + count, halvings_of, got_values);
    if (got_values.stop != a + count) {
        char missing[64];
        std::snprintf(missing, sizeof missing, "after %d of %d values", static_cast<int>(got_values.stop - a), count);
        reject(in, got_values.why, missing, f);
        return r;
    }
    a_kind = kind_of(got_values.all_bits);
    r.ans = got_values.halvings;
    return r;
}

bool write_case(std::int64_t ans, byte_sink to)
{
    out.dst = to;
    return put_line(out, &ans, 1, false, kind_of(ans)) &&
           kernels->put_line(out, a, n > 0 ? n : 0, true, a_kind); // n <= 0: no values
}
