// The tier of the number code that solver_test runs its tables on, as its main chose it.
#pragma once

#include "solver/solver.h"

inline casegen::tier tier_in_use = casegen::tier::words;
