// The baseline tier: the plain paths of reader.h and the writer of writer.cpp, as every build
// for this instruction set runs them. Its reading loop is here to be inlined into solve_case.
#pragma once

#include "tiers.h"

namespace base {
inline bool plain_path(position& at, std::int64_t& out) { return read_plain(at, out); }

#include "value_loop.h"
} // namespace base
