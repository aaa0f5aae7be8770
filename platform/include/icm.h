// Image colour management: colour profiles, transforms and the translation
// of bitmaps (mscms.dll).
#pragma once

#include "windows.h"

typedef HANDLE HPROFILE;
typedef HPROFILE* PHPROFILE;
typedef HANDLE HTRANSFORM;

// Where a profile comes from.
#define PROFILE_FILENAME 1   // pProfileData is a file name
#define PROFILE_MEMBUFFER 2  // pProfileData points at the profile's bytes

// Access to an opened profile.
#define PROFILE_READ 1
#define PROFILE_READWRITE 2

typedef struct tagPROFILE {
    DWORD dwType;
    PVOID pProfileData;
    DWORD cbDataSize;  // bytes; for a file name with its NUL
} PROFILE, *PPROFILE, *LPPROFILE;

// Quality of a transform, and options.
#define PROOF_MODE 0x00000001
#define NORMAL_MODE 0x00000002
#define BEST_MODE 0x00000003
#define ENABLE_GAMUT_CHECKING 0x00010000
#define USE_RELATIVE_COLORIMETRIC 0x00020000
#define FAST_TRANSLATE 0x00040000

// Pixel formats of TranslateBitmapBits, 8 bits a channel. The channels of a
// name run from the most significant byte of the little-endian pixel value
// down, as in a bitmap's rows: BM_RGBTRIPLETS is blue, green, red in memory,
// BM_xRGBQUADS blue, green, red and a padding byte, BM_CMYKQUADS black,
// yellow, magenta, cyan. A padding byte of the output is left as it was.
typedef enum {
    BM_RGBTRIPLETS = 0x0002,
    BM_BGRTRIPLETS = 0x0004,
    BM_xRGBQUADS = 0x0008,
    BM_xBGRQUADS = 0x0010,
    BM_CMYKQUADS = 0x0020,
    BM_GRAY = 0x0209,
    BM_KYMCQUADS = 0x0305,
} BMFORMAT,
    *PBMFORMAT, *LPBMFORMAT;

// Progress of a translation: called after each row with the row count and
// the rows done; FALSE stops the translation (ERROR_CANCELLED).
typedef BOOL(WINAPI* PBMCALLBACKFN)(ULONG ulMax, ULONG ulCurrent, LPARAM ulCallbackData);

// Opens a profile for reading: a file (a bare name lies in the colour
// directory) or a memory buffer, whose bytes are copied. A file that is no
// ICC profile fails with ERROR_INVALID_PROFILE; one that is damaged opens and
// IsColorProfileValid finds it invalid.
WINBASEAPI HPROFILE WINAPI OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess,
                                             DWORD dwShareMode, DWORD dwCreationMode);
WINBASEAPI BOOL WINAPI CloseColorProfile(HPROFILE hProfile);
WINBASEAPI BOOL WINAPI IsColorProfileValid(HPROFILE hProfile, PBOOL pbValid);
// The colour directory; *pdwSize is in bytes, the NUL included.
WINBASEAPI BOOL WINAPI GetColorDirectoryW(PCWSTR pMachineName, PWSTR pBuffer, PDWORD pdwSize);
// A transform from a logical colour space to the destination profile,
// through the target profile when one is given (proofing).
WINBASEAPI HTRANSFORM WINAPI CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace,
                                                   HPROFILE hDestProfile, HPROFILE hTargetProfile,
                                                   DWORD dwFlags);
WINBASEAPI BOOL WINAPI DeleteColorTransform(HTRANSFORM hxform);
// Strides are bytes from one row to the next; 0 means rows padded to 4 bytes.
// The output may be the input itself when its pixels and rows are no larger.
WINBASEAPI BOOL WINAPI TranslateBitmapBits(HTRANSFORM hColorTransform, PVOID pSrcBits,
                                           BMFORMAT bmInput, DWORD dwWidth, DWORD dwHeight,
                                           DWORD dwInputStride, PVOID pDestBits, BMFORMAT bmOutput,
                                           DWORD dwOutputStride, PBMCALLBACKFN pfnCallBack,
                                           LPARAM ulCallbackData);
