// Quantisation and Huffman tables of the JPEG encoder (T.81 Annex K).
#pragma once

#include <windows.h>

// Zig-zag position k -> natural (row-major) index of the 8 x 8 block.
extern const BYTE kJpegZigzag[64];

// A DHT list: 16 counts of codes of length 1 to 16, then the values.
struct JPEG_HUFFLIST {
    BYTE counts[16];
    BYTE values[162];
};

extern const JPEG_HUFFLIST kJpegDcLuminance;    // K.3
extern const JPEG_HUFFLIST kJpegDcChrominance;  // K.4
extern const JPEG_HUFFLIST kJpegAcLuminance;    // K.5
extern const JPEG_HUFFLIST kJpegAcChrominance;  // K.6

// Number of values a list holds (the sum of its counts).
DWORD JpegHuffListLength(const JPEG_HUFFLIST* list);

// Code and length for each value; length 0 = the value has no code.
// 'packed' holds both in one word for the coder: code << 8 | length, 0 when
// the value has no code.
struct JPEG_HUFFCODES {
    WORD code[256];
    BYTE length[256];
    DWORD packed[256];
};

// Derives the codes of a list (T.81 C.1 to C.3). FALSE when the list does not
// hold 'expected' values, a value repeats or the codes overflow their lengths.
BOOL JpegBuildHuffCodes(const JPEG_HUFFLIST* list, DWORD expected, JPEG_HUFFCODES* codes);

// Scaled quantisation tables in zig-zag order: table 0 luminance (K.1),
// table 1 chrominance (K.2).
void JpegScaleQuantTables(DWORD quality, WORD tables[2][64]);
