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

// 'table' is in zig-zag order, as in the DQT segment.
void JpegPrepareQuantiser(const WORD table[64], JPEG_QUANTISER* quantiser);

// Each value scaled by 1/4, rounded half away from zero and quantised, all
// in natural order.
void JpegRoundAndQuantise(const double values[64], const JPEG_QUANTISER* quantiser, LONG out[64]);

// 'samples' holds the block transposed, samples[column][row], each sample
// already less 128; it is used as work area. 'coefficients' receives the
// quantised values in zig-zag order.
void JpegForwardDct(double samples[8][8], const JPEG_QUANTISER* quantiser, LONG coefficients[64]);
