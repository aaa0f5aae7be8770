// Included first by the files built for AVX-512 (F, BW, DQ, VL): the rest of
// the file is compiled for it, without contracting multiplies and adds into
// fused operations, which would round differently.
#pragma once

#if defined(__GNUC__) && defined(__x86_64__)
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl")
#pragma GCC optimize("fp-contract=off")
// The compiler's own AVX-512 header leaves its "undefined" vectors
// uninitialised on purpose, which this warning reports in every intrinsic.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>
#endif
