// Entropy coding of one block (T.81 F.1.2).
#pragma once

#include "jpeg_bits.h"
#include "jpeg_tables.h"

// Room one block may take in the output: a code and 11 bits for DC, a code
// and 10 bits for each of 63 AC values, every byte possibly stuffed, and four
// bytes the coder may store beyond its position.
constexpr SIZE_T kJpegBlockWorstBytes = 2 * ((16 + 11 + 63 * (16 + 10)) / 8 + 1) + 4;

// One block for the coder: its quantised values in zig-zag order, and bit k
// set when value k is not 0.
struct JPEG_QBLOCK {
    LONG coefficients[64];
    ULONGLONG nonzero;
};

// Codes 'count' MCUs of three blocks (Y, Cb, Cr) against the components' DC
// predictors, which then hold the last block's DC values. 'codes' are the
// four tables in DHT order: DC 0, AC 0 for Y, DC 1, AC 1 for Cb and Cr. The
// caller has reserved 3 * kJpegBlockWorstBytes per MCU. FALSE for a
// magnitude category above 11 or a value the tables have no code for.
BOOL JpegEncodeMcus(const JPEG_QBLOCK (*mcus)[3], DWORD count, LONG predictors[3],
                    const JPEG_HUFFCODES codes[4], JPEG_BITWRITER* w, JPEG_OUTPUT* out);
