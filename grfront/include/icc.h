// The driver's own colour engine: reads ICC profiles (big-endian, ICC.1) and
// uses one kind of table, an 8-bit lut ("mft1") under the tag "B2A0" with
// three inputs and three outputs, kept as a 17 x 17 x 17 grid per output
// channel and interpolated in prisms.
#pragma once

#include <windows.h>

#define ICC_HEADER_SIZE 128
#define ICC_TAG_TABLE 132  // tag count (u32) at 128, then entries of 12 bytes
#define ICC_TAG_ENTRY_SIZE 12

// Header fields by byte offset.
#define ICC_OFF_SIZE 0
#define ICC_OFF_VERSION 8
#define ICC_OFF_CLASS 12
#define ICC_OFF_COLOR_SPACE 16
#define ICC_OFF_CONNECTION 20
#define ICC_OFF_FLAGS 44
#define ICC_OFF_INTENT 64

#define ICC_SIG(a, b, c, d) \
    (static_cast<DWORD>(a) << 24 | static_cast<DWORD>(b) << 16 | static_cast<DWORD>(c) << 8 | (d))
#define ICC_SPACE_RGB ICC_SIG('R', 'G', 'B', ' ')
#define ICC_SPACE_XYZ ICC_SIG('X', 'Y', 'Z', ' ')

// The lut8 tag: signature, reserved, channel and grid counts, a matrix that
// is not applied, 256-byte input curves, the grid (first input slowest, the
// outputs of one point together), 256-byte output curves.
#define ICC_LUT8_TYPE ICC_SIG('m', 'f', 't', '1')
#define ICC_LUT8_CURVES 48
#define ICC_LUT8_CURVE_SIZE 256

// The one grid accepted: node n of each axis stands for input value 16 * n.
#define ICC_NODES 17
#define ICC_PLANE_SIZE (ICC_NODES * ICC_NODES * ICC_NODES)
#define ICC_NODE(i, j, k) ((i)*ICC_NODES * ICC_NODES + (j)*ICC_NODES + (k))

struct ICCPROFILE {
    BYTE abHeader[ICC_HEADER_SIZE];  // as stored
    DWORD dwTagCount;
    // The header fields in native order.
    DWORD dwSize;
    DWORD dwVersion;
    DWORD dwClass;
    DWORD dwColorSpace;
    DWORD dwConnection;
    DWORD dwFlags;
    DWORD dwIntent;
};

// bGrid is the tag's grid count; 0 for a profile that loaded without a
// "B2A0" table (its planes hold nothing).
struct ICCTABLE {
    BYTE bGrid;
    BYTE abPlane[3][ICC_PLANE_SIZE];
};

// dwBusy non-zero makes translation and deletion refuse; this engine never
// sets it. The table in use is the destination's.
struct ICCXFORM {
    DWORD dwBusy;
    ICCTABLE* pSource;
    ICCTABLE* pDest;
    ICCTABLE* pTable;
};

// Transforms. A non-zero refuse flag gives NULL at once.
ICCXFORM* CreateIccTransform(LPCWSTR srcProfile, LPCWSTR dstProfile, int refuse);
// 0, or -1 without freeing while the transform is busy (or for NULL).
int DeleteIccTransform(ICCXFORM* xform);
// 1 with the matched colour in *out, 0 (out untouched) while busy.
int TranslateIccColor(ICCXFORM* xform, COLORREF color, COLORREF* out, PVOID unused);

// Tables.
ICCTABLE* LoadIccTable(LPCWSTR path);
// The same from profile bytes already in memory; nothing outside them is read.
ICCTABLE* LoadIccTableFrom(const BYTE* file, DWORD size);
ICCTABLE* CombineIccTables(ICCTABLE* source, ICCTABLE* dest);
void InterpolateIcc(const ICCTABLE* table, const BYTE in[3], BYTE out[3]);
// The interpolation increment (d * f + 8) / 16, truncated toward zero, for a
// difference d of -255..255 and a fraction f of 0..15.
SHORT IccIncrement(int d, int f);
ICCTABLE* NewIccTable();
void FreeIccTable(ICCTABLE* table);

// Profile files. ReadIccFile gives the whole file (NULL when it cannot be
// read, when the path has 128 characters or more, or when the file is too
// short for a header and tag count); ParseIccHeader NULL when the tag table
// does not fit in the file.
BYTE* ReadIccFile(LPCWSTR path, DWORD* size);
ICCPROFILE* ParseIccHeader(const BYTE* file, DWORD size);
// 1 with a copy of the first tag of that signature in *copy and its size in
// *cb; 0 when there is none, it is empty or lies beyond the file, or memory
// is short.
int FindIccTag(const BYTE* file, DWORD size, const ICCPROFILE* header, DWORD signature, BYTE** copy,
               DWORD* cb);

// Zero-filled global memory; IccFree accepts NULL.
PVOID IccAlloc(SIZE_T cb);
void IccFree(PVOID pv);

// Big-endian u32 of profile bytes.
DWORD IccDword(const BYTE* b);

// The device's own transforms: at job start one per object class whose
// colour-matching mode is non-zero, from the device's source profile and that
// class's destination profile (NULL where a profile is missing or refused);
// at job end, or before a reset device makes them again, all deleted. Both
// do nothing unless the device uses the driver's own colour matching.
struct PDEV;
void CreateDeviceTransforms(PDEV* dev);
void DeleteDeviceTransforms(PDEV* dev);
