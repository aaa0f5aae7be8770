// Forward DCT and quantisation of one 8 x 8 block.
#pragma once

#include <windows.h>

// Quantiser of one table, in natural order: the divisor, half of it, and a
// reciprocal that divides exactly far beyond the DCT's range.
struct JPEG_QUANTISER {
    DWORD half[64];
    ULONGLONG reciprocal[64];
};

// 'table' is in zig-zag order, as in the DQT segment.
void JpegPrepareQuantiser(const WORD table[64], JPEG_QUANTISER* quantiser);

// 'samples' holds the block transposed, samples[column][row], each sample
// already less 128; it is used as work area. 'coefficients' receives the
// quantised values in zig-zag order.
void JpegForwardDct(double samples[8][8], const JPEG_QUANTISER* quantiser, LONG coefficients[64]);
