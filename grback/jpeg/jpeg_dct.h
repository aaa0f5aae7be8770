// Forward DCT and quantisation of one 8 x 8 block.
#pragma once

#include <windows.h>

// Quantiser of one table, in natural order: half the divisor (truncated)
// and its reciprocal, both as doubles so that the whole block is quantised
// in vector registers.
struct JPEG_QUANTISER {
    double half[64];
    double reciprocal[64];
};

// The DCT's constants, from the C library's functions, shared by every build
// of the transform.
struct JPEG_DCTCONSTANTS {
    double c4, c6, s6, c1, s1, c3, s3;  // cos(pi/4), cos(3pi/8), sin(3pi/8), ...
};
extern const JPEG_DCTCONSTANTS g_jpegDct;

// Whether the AVX2 code runs: where the processor has it, unless turned off
// (the tests compare the portable code's bytes with it). The setting covers
// the AVX-512 code too.
BOOL JpegUseAvx2(void);
BOOL JpegUseAvx512(void);  // AVX-512 F, BW, DQ and VL
void JpegAllowVectorCode(BOOL allow);

// 'table' is in zig-zag order, as in the DQT segment.
void JpegPrepareQuantiser(const WORD table[64], JPEG_QUANTISER* quantiser);

// Each value scaled by 1/4, rounded half away from zero and quantised, all
// in natural order.
void JpegRoundAndQuantise(const double values[64], const JPEG_QUANTISER* quantiser, LONG out[64]);

// Level shift, forward DCT, rounding and quantisation of the 8 x 8 block whose
// rows lie 'stride' bytes apart from 'plane' on; 'coefficients' receives the
// quantised values in zig-zag order; the answer has bit k set when value k is
// not 0. 'work' is the portable code's work area.
ULONGLONG JpegTransformBlock(const BYTE* plane, DWORD stride, const JPEG_QUANTISER* quantiser,
                             double work[8][8], LONG coefficients[64]);

// The AVX2 and AVX-512 builds, chosen by the two above.
void JpegRoundAndQuantiseAvx2(const double values[64], const JPEG_QUANTISER* quantiser,
                              LONG out[64]);
void JpegRoundAndQuantiseAvx512(const double values[64], const JPEG_QUANTISER* quantiser,
                                LONG out[64]);
ULONGLONG JpegTransformBlockAvx2(const BYTE* plane, DWORD stride, const JPEG_QUANTISER* quantiser,
                                 LONG coefficients[64]);
ULONGLONG JpegTransformBlockAvx512(const BYTE* plane, DWORD stride, const JPEG_QUANTISER* quantiser,
                                   LONG coefficients[64]);

// Bit k set when coefficients[k] is not 0.
ULONGLONG JpegNonzeroMask(const LONG coefficients[64]);
