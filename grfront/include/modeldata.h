// The model data file zntg40.dat: the graphics driver's per-model tables and
// switches. A 12,048-byte header of little-endian fields, followed by up to
// 12 blocks of 32,768 bytes (dither matrices).
#pragma once

#include <windows.h>

#include "devmode.h"

// Header layout, by byte offset.
#define MDF_HEADER_SIZE 12048
#define MDF_BLOCK_SIZE 32768
#define MDF_MAX_BLOCKS 12
#define MDF_MEMORY_COUNT 0x0000  // u32: used entries of the memory table
#define MDF_MEMORY_TABLE 0x0004  // 32 entries of {key in KB, five u32 limits}
#define MDF_MEMORY_ENTRIES 32
#define MDF_MEMORY_ENTRY_SIZE 24
#define MDF_TAG_FLAGS 0x0304       // u32, MDT_* bits
#define MDF_FEATURES 0x0308        // u32, MDX_* bits
#define MDF_PATH_POINTS 0x030C     // u16: largest point count of one figure
#define MDF_BAND_SIZE 0x0310       // u16: width of a banding strip
#define MDF_DEVICE_FONTS 0x0314    // u32: device fonts offered
#define MDF_JOB_WORD 0x0318        // u16
#define MDF_MODEL_WORD 0x031C      // u16: high byte and low byte of the model code
#define MDF_SOURCE_PROFILE 0x03C0  // UTF-16 file name
#define MDF_DEST_PROFILES 0x0880   // 36 UTF-16 file names of 32 characters
#define MDF_PROFILE_CHARS 32
#define MDF_DEST_PROFILE_COUNT 36
#define MDF_MODEL_NAME 0x1180  // ANSI model name
#define MDF_MODEL_NAME_SIZE 0x100
#define MDF_TONE_TABLES 0x1280    // 256 bytes at + 0x300 * plane + 0x100 * class
#define MDF_MATRIX_SIZES 0x1E80   // two u32 at + 0x20 * class + 8 * plane
#define MDF_MATRIX_BLOCKS 0x1EE0  // u32 block number (from 1) at + 0x10 * class + 4 * plane
#define MDF_BLOCK_COUNT 0x1F10    // u32
#define MDF_BOLD 0x1F18           // six u32; the emboldening order starts at 0x1F2C
#define MDF_LOG_VERSION 0x1F30    // u32: 0 records of version 1, else version 2
#define MDF_FEATURES2 0x1F34      // u32, MDY_* bits
#define MDF_MATRIX_MAX_COLUMNS 32
#define MDF_MATRIX_LEVEL_BYTES 128  // one level's pattern in a matrix block
#define MDF_MIN_PATH_POINTS 5
#define MDF_CLASSES 3  // resolution classes of the halftone tables
#define MDF_PLANES 4   // red, green, blue, grey

// Tag-flag word.
#define MDT_PAGE_C 0x01
#define MDT_JOB_W 0x02
#define MDT_PAGE_SOURCE_FLAG 0x04
#define MDT_PAGE_O 0x08
#define MDT_PAGE_D 0x10
#define MDT_JOB_S 0x20
#define MDT_JOB_USER_BLOCK 0x80
#define MDT_JOB_M 0x800
#define MDT_PAPER_FORM 0x1000
#define MDT_JOB_P 0x2000
#define MDT_JOB_U 0x4000
#define MDT_PRINT_LOG 0x8000
#define MDT_PART_T 0x10000
#define MDT_DIRECT_SCANLINES 0x20000
#define MDT_TURN_THIN_STRIPS 0x40000
#define MDT_GREY_MAPS 0x80000
#define MDT_IMAGE_TO_FILL 0x200000
#define MDT_IMAGE_F000 0x400000
#define MDT_TINY_POLYGONS 0x800000
#define MDT_MERGE_STRIPS 0x1000000
#define MDT_HALFTONE 0x2000000
#define MDT_HALFTONE_GREY24 0x4000000

// Feature word.
#define MDX_WIDE_LINES 0x02
#define MDX_FILL_MODES 0x10
#define MDX_BIT5 0x20
#define MDX_BEZIERS 0x40
#define MDX_BIT7 0x80
#define MDX_HOOK_TEXT 0x10000
#define MDX_NO_JOURNAL 0x8000000
#define MDX_BIT28 0x10000000
#define MDX_EXCLUSIVE_EDGES 0x20000000

// Second feature word.
#define MDY_PLANAR_IMAGES 0x01
#define MDY_GREY_PALETTES 0x02
#define MDY_TRUE_GREY 0x04
#define MDY_BLOCK_IMAGES 0x08
#define MDY_ORIENT_IS_PAPER 0x10
#define MDY_FEED_MARKS_PAGE 0x20
#define MDY_DUPLEX_FOLLOWS_PAPER 0x40
#define MDY_RESET_RESTART 0x80

#define MDF_LIMIT_COUNT 5

// The loaded file: the header as read, the block addresses (NULL for a
// block not read) and, per class and plane, the address of the block of its
// dither matrix (NULL when the header's number names no block read).
struct MODELDATA {
    BYTE abHeader[MDF_HEADER_SIZE];
    BYTE* apBlocks[MDF_MAX_BLOCKS];
    BYTE* apMatrix[MDF_CLASSES][MDF_PLANES];
};

// Reads the whole file into the driver's arenas; NULL when it cannot be
// opened, read or held, or (ERROR_INVALID_DATA) when its header holds a
// value the driver would misuse: a memory-table count above 32, a band size
// below 1, a path-point limit below 5, or a dither matrix of a block it
// names whose sizes are not powers of two or do not fit the block.
MODELDATA* LoadModelDataFile(LPCWSTR path);
void FreeModelDataFile(MODELDATA* file);

// Header fields.
DWORD ModelDataDword(const MODELDATA* file, DWORD offset);
WORD ModelDataWord(const MODELDATA* file, DWORD offset);

// The five writer limits for the printer memory 'key' (KB), in the order
// the writer takes them; with out NULL only the count. Returns 5.
int GetMemoryLimits(const MODELDATA* file, const DRVDEVMODE* pdm, DWORD key, DWORD* out);

struct DEVFEATURES {
    DWORD dwFeatures;  // MDX_* bits adjusted to the settings
    SHORT sMaxPathPoints;
    SHORT sBandSize;
};
void GetDeviceFeatures(const MODELDATA* file, const DRVDEVMODE* pdm, DEVFEATURES* out);

// Device fonts offered (at most 4; none when the settings hide them).
int GetDeviceFontCount(const MODELDATA* file, const DRVDEVMODE* pdm);

// Index of the destination profile for the settings and the colour-matching
// mode (1 or 2).
int DestProfileIndex(const DRVDEVMODE* pdm, int mode);
// Writes the source and destination profile paths (driver folder + "\" +
// name) into the caller's buffers of MAX_PATH characters: 0, or -1 when the
// driver's own colour matching is off, the mode is not 1 or 2, or a path
// does not fit.
int GetColorProfiles(const MODELDATA* file, const DRVDEVMODE* pdm, int mode, LPWSTR srcPath,
                     LPWSTR dstPath);

// The six emboldening values in the device's order: bold mode, the two size
// limits, the three stroke widths.
void GetBoldValues(const MODELDATA* file, LONG out[6]);
