// The AVX2 tier (with BMI1, BMI2 and POPCNT): numbers read from an index of a chunk's number ends
// and halved four at a time (reader.h), and written four at a time (writer.h), on 32-byte
// registers. Only the code of this file's namespace is compiled for these instructions
// (target.h); the headers above the target region stay baseline code, so that no function that
// the baseline shares with this tier can be linked in as the wide copy.
#include "target.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "../read_case.h"
#include "../tiers.h"
#include "../writer_kernels.h"

namespace casegen {

CASEGEN_AVX2_BEGIN

namespace avx2 {

#include "digits.h"
#include "reader.h"
#include "writer.h"
#include "../write_line.h"

} // namespace avx2

CASEGEN_AVX2_END

// Named by the registry entry (entry.cpp); extern, since a const object would be this file's alone.
extern const tier_kernels avx2_kernels{read_case<avx2::read_values>, avx2::write_line};

} // namespace casegen
