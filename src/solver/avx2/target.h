// The AVX2 tier's instructions and the region its code is compiled in for them alone, for the
// tier's own file and for the tests that check its kernels directly.
#pragma once

#include <immintrin.h>
#if defined(_MSC_VER) && defined(__clang__)
// clang-cl before 16 declares in <immintrin.h> only what the command line enables; the target
// region enables the rest, and these headers declare it.
#include <smmintrin.h>
#include <avxintrin.h>
#include <avx2intrin.h>
#include <bmi2intrin.h>
#include <popcntintrin.h>
#endif

// CASEGEN_AVX2_BEGIN ... CASEGEN_AVX2_END: the functions defined between are compiled for AVX2,
// BMI1, BMI2 and POPCNT (MSVC needs no region for intrinsics).
#if defined(__clang__)
#define CASEGEN_AVX2_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2,bmi,bmi2,popcnt\"))), apply_to = function)")
#define CASEGEN_AVX2_END _Pragma("clang attribute pop")
#elif defined(__GNUC__)
#define CASEGEN_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,bmi,bmi2,popcnt\")")
#define CASEGEN_AVX2_END _Pragma("GCC pop_options")
#else
#define CASEGEN_AVX2_BEGIN
#define CASEGEN_AVX2_END
#endif
