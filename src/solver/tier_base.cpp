// The baseline tier: the plain paths of reader.h and the writer of writer.cpp, as every build
// for this instruction set runs them.
#include "tiers.h"

namespace base {
inline bool plain_path(position& at, std::int64_t& out) { return read_plain(at, out); }

#include "value_loop.h"
} // namespace base

const tier_kernels base_kernels{base::read_values, put_line};
