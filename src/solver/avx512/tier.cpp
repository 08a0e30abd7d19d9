// The AVX-512 tier (F, BW, DQ, VL, CD, VBMI, VBMI2, with AVX2, BMI1, BMI2 and POPCNT): eight
// numbers at a time, read from an index of a chunk's number ends (reader.h) and written as slots
// of fixed width compressed to the digits they show (writer.h). Only the code of this file's
// namespace is compiled for these instructions (target.h); the headers above the target region
// stay baseline code, so that no function that the baseline shares with this tier can be linked
// in as the wide copy.
#include "target.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "../read_case.h"
#include "../tier_base.h"
#include "../tiers.h"
#include "../writer_kernels.h"

namespace casegen {

CASEGEN_AVX512_BEGIN

namespace avx512 {

#include "digits.h"
#include "reader.h"
#include "writer.h"
#include "../write_line.h"

} // namespace avx512

CASEGEN_AVX512_END

// Named by the registry entry (entry.cpp); extern, since a const object would be this file's alone.
extern const tier_kernels avx512_kernels{read_case<avx512::read_values>, avx512::write_line};

} // namespace casegen
