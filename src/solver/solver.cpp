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

} // namespace

reader case_input;
halving_table case_halvings;
const tier_kernels base_kernels{read_case<base::read_values>, put_line};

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
    out.last_line = false;
    if (!put_line(out, &ans, 1, false, kind_of(ans)))
        return false;
    out.last_line = true;
    return kernels->put_line(out, a, n > 0 ? n : 0, true, a_kind); // n <= 0: no values
}

} // namespace casegen
