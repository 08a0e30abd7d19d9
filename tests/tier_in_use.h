// The tier of the number code that solver_test runs its tables on, as its main chose it.
#pragma once

#include <string>

inline std::string tier_in_use;
