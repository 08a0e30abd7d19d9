// The AVX-512 tier's instructions and the region its code is compiled in for them alone, for the
// tier's own file and for the tests that check its kernels directly: F, BW, DQ, VL, CD (the
// count of leading zeros), VBMI (any byte of 64 moved) and VBMI2 (bytes compressed), with AVX2,
// BMI1, BMI2 and POPCNT, which every CPU that has them has (clang's region for AVX-512 F enables
// FMA and F16C as well, which entry.cpp checks too).
#pragma once

#include <immintrin.h>
#if defined(_MSC_VER) && defined(__clang__)
// clang-cl before 16 declares in <immintrin.h> only what the command line enables (as for the
// AVX2 tier, avx2/target.h); the target region enables the rest, and these headers declare it.
#include <smmintrin.h>
#include <avxintrin.h>
#include <avx2intrin.h>
#include <bmiintrin.h>
#include <bmi2intrin.h>
#include <popcntintrin.h>
#include <avx512fintrin.h>
#include <avx512bwintrin.h>
#include <avx512dqintrin.h>
#include <avx512cdintrin.h>
#include <avx512vlintrin.h>
#include <avx512vlbwintrin.h>
#include <avx512vldqintrin.h>
#include <avx512vbmiintrin.h>
#include <avx512vbmi2intrin.h>
#endif

// CASEGEN_AVX512_BEGIN ... CASEGEN_AVX512_END: the functions defined between are compiled for
// those instructions (MSVC compiles the tier's file with /arch:AVX512 instead).
#if defined(__clang__)
#define CASEGEN_AVX512_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2,bmi,bmi2,popcnt,avx512f,avx512bw,avx512dq,avx512vl,avx512cd,avx512vbmi,avx512vbmi2\"))), apply_to = function)")
#define CASEGEN_AVX512_END _Pragma("clang attribute pop")
#elif defined(__GNUC__)
#define CASEGEN_AVX512_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,bmi,bmi2,popcnt,avx512f,avx512bw,avx512dq,avx512vl,avx512cd,avx512vbmi,avx512vbmi2\")")
#define CASEGEN_AVX512_END _Pragma("GCC pop_options")
#else
#define CASEGEN_AVX512_BEGIN
#define CASEGEN_AVX512_END
#endif
