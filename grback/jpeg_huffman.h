// Entropy coding of one block (T.81 F.1.2).
#pragma once

#include "jpeg_bits.h"
#include "jpeg_tables.h"

// Room one block may take in the output: a code and 11 bits for DC, a code
// and 10 bits for each of 63 AC values, every byte possibly stuffed, and four
// bytes the coder may store beyond its position.
constexpr SIZE_T kJpegBlockWorstBytes = 2 * ((16 + 11 + 63 * (16 + 10)) / 8 + 1) + 4;

// Codes the zig-zag coefficients against the DC predictor, which then takes
// this block's DC value. FALSE for a magnitude category above 11 or a value
// the tables have no code for.
BOOL JpegEncodeBlock(const LONG coefficients[64], LONG* predictor, const JPEG_HUFFCODES* dc,
                     const JPEG_HUFFCODES* ac, JPEG_BITWRITER* w, JPEG_OUTPUT* out);
