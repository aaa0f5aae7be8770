// Graphics records shared by the driver: bitmaps and the public settings
// record (DEVMODEW), with their Windows layouts.
#pragma once

#include "windef.h"

// Bitmaps.
#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
// With this value the pixels are described by three DWORD colour masks (red, green, blue) that
// follow the 40-byte header, where a colour table would otherwise begin.
#define BI_BITFIELDS 3L
#define BI_JPEG 4L
#define BI_PNG 5L

// Blue comes first, the reverse of COLORREF and PALETTEENTRY. Pure red is the bytes 00 00 FF 00
// here but FF 00 00 00 in a little-endian COLORREF, so colours must be converted member by member,
// not copied as a block.
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagRGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
} RGBTRIPLE;

// Rows of an uncompressed bitmap are padded to 4 bytes: the stride is ((biWidth * biBitCount + 31)
// / 32) * 4. Ten pixels at 24 bits give (240 + 31) / 32 = 8, so 32 bytes a row instead of 30. Code
// that steps by the unpadded width shears the picture.
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // The sign gives the row order: a positive height stores the bottom row first, a negative one
    // the top row. Take the absolute value before computing sizes.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    // May be 0 for BI_RGB, where the size follows from stride and height; run-length and JPEG or
    // PNG data have no fixed row size and need the real byte count.
    DWORD biSizeImage;
    // Resolution is per metre, not per inch: 600 dpi is 600 / 0.0254, about 23622.
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // Zero stands for the full table at depths up to 8 bits, so 8 bits per pixel with biClrUsed 0
    // means 256 entries, not none.
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

// bmiColors is the start of a table whose real length depends on the header. sizeof gives 44
// bytes, room for one colour; a 256-colour bitmap needs 40 + 256 * 4 = 1064.
typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

#pragma pack(push, 2)
// The 2-byte packing keeps bfSize at offset 2 and the record at 14 bytes; natural alignment would
// insert two bytes after bfType and make it 16. bfSize and bfOffBits are therefore not 4-byte
// aligned, so don't hand out plain DWORD pointers to them.
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER;
#pragma pack(pop)

// The older 12-byte header, told apart from BITMAPINFOHEADER by its leading size member. Width and
// height are unsigned WORDs, so there is no negative height for top-down rows, and its colour
// table uses RGBTRIPLE entries of 3 bytes.
typedef struct tagBITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
} BITMAPCOREHEADER;

static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER layout");
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER layout");
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD layout");

// Public settings record.
#define CCHDEVICENAME 32
#define CCHFORMNAME 32

// The public part of a settings record. A driver's private data follows it directly, so the whole
// block is dmSize + dmDriverExtra bytes, and copying sizeof(DEVMODEW) loses the private part. A
// member counts only when its DM_ bit is set in dmFields.
typedef struct _devicemodeW {
    // Room for 31 characters and the terminator, so a longer printer name has to be cut to fit and
    // can't be relied on to identify the printer.
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    // Size of the public part alone, and the offset where the private data starts. A record from
    // an older writer may be shorter: dmDitherType lies at 200, so it may be read only when dmSize
    // is at least 204.
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    // Printer and display settings share these 16 bytes: eight shorts on one side, a POINTL and
    // two DWORDs on the other. Writing dmPosition overwrites dmOrientation, dmPaperSize,
    // dmPaperLength and dmPaperWidth.
    union {
        struct {
            short dmOrientation;
            short dmPaperSize;
            // Paper lengths and widths are in tenths of a millimetre: A4 is 2970 by 2100. The
            // short tops out at 32767, a little under 3.3 metres, so longer sheets must be caught
            // before the conversion.
            short dmPaperLength;
            short dmPaperWidth;
            short dmScale;
            short dmCopies;
            short dmDefaultSource;
            // Either a negative DMRES_ grade or a positive horizontal resolution in dpi; in the
            // second case dmYResolution can carry the vertical one. Check the sign before using it
            // as a number of dots.
            short dmPrintQuality;
        };
        struct {
            POINTL dmPosition;
            DWORD dmDisplayOrientation;
            DWORD dmDisplayFixedOutput;
        };
    };
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    // One DWORD with two meanings, told apart by DM_DISPLAYFLAGS and DM_NUP in dmFields.
    union {
        DWORD dmDisplayFlags;
        DWORD dmNup;
    };
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
} DEVMODEW, *PDEVMODEW, *LPDEVMODEW;
typedef DEVMODEW DEVMODE;
typedef PDEVMODEW PDEVMODE;
typedef LPDEVMODEW LPDEVMODE;

// These checks pin the layout because the record passes between separately built modules as raw
// bytes. Inserting or resizing a member shifts what follows and breaks the build here rather than
// corrupting settings at run time.
static_assert(sizeof(DEVMODEW) == 220, "DEVMODEW size");
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPaperSize) == 78);
static_assert(offsetof(DEVMODEW, dmPaperLength) == 80);
static_assert(offsetof(DEVMODEW, dmPaperWidth) == 82);
static_assert(offsetof(DEVMODEW, dmScale) == 84);
static_assert(offsetof(DEVMODEW, dmCopies) == 86);
static_assert(offsetof(DEVMODEW, dmDefaultSource) == 88);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmDuplex) == 94);
static_assert(offsetof(DEVMODEW, dmYResolution) == 96);
static_assert(offsetof(DEVMODEW, dmTTOption) == 98);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmPelsWidth) == 172);
static_assert(offsetof(DEVMODEW, dmPelsHeight) == 176);
static_assert(offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmDisplayFrequency) == 184);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);
static_assert(offsetof(DEVMODEW, dmICMIntent) == 192);
static_assert(offsetof(DEVMODEW, dmMediaType) == 196);
static_assert(offsetof(DEVMODEW, dmDitherType) == 200);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

#define DM_SPECVERSION 0x0401

// One bit for each group of settings, to be combined in dmFields. A caller that changes a member
// must set its bit as well, or the change may be ignored: orientation and copies together are
// 0x101.
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_SCALE 0x00000010L
#define DM_POSITION 0x00000020L
#define DM_NUP 0x00000040L
#define DM_DISPLAYORIENTATION 0x00000080L
#define DM_COPIES 0x00000100L
#define DM_DEFAULTSOURCE 0x00000200L
#define DM_PRINTQUALITY 0x00000400L
#define DM_COLOR 0x00000800L
#define DM_DUPLEX 0x00001000L
#define DM_YRESOLUTION 0x00002000L
#define DM_TTOPTION 0x00004000L
#define DM_COLLATE 0x00008000L
#define DM_FORMNAME 0x00010000L
#define DM_LOGPIXELS 0x00020000L
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define DM_DISPLAYFLAGS 0x00200000L
#define DM_DISPLAYFREQUENCY 0x00400000L
#define DM_ICMMETHOD 0x00800000L
#define DM_ICMINTENT 0x01000000L
#define DM_MEDIATYPE 0x02000000L
#define DM_DITHERTYPE 0x04000000L
#define DM_PANNINGWIDTH 0x08000000L
#define DM_PANNINGHEIGHT 0x10000000L
#define DM_DISPLAYFIXEDOUTPUT 0x20000000L

// DocumentProperties modes.
#define DM_UPDATE 1
// The mode flags share the DM_ prefix with the field bits above but are a separate set: DM_COPY
// and DM_PAPERSIZE are both 2. The compiler can't tell them apart, so keep modes out of dmFields.
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_ADVANCED 0x10
#define DM_NOPERMISSION 0x20
#define DM_USER_DEFAULT 0x40
// The same flags named by direction of data. Reading a record, showing the dialog and writing the
// result is DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER, or 8 + 4 + 2 = 14.
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE

// DeviceCapabilities queries.
#define DC_FIELDS 1
// Queries are plain numbers, not bits, so one call asks for one thing: DC_FIELDS | DC_PAPERS would
// be 3, which is DC_PAPERSIZE.
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MANUFACTURER 23
#define DC_MODEL 24
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33
#define DC_MEDIATYPENAMES 34
#define DC_MEDIATYPES 35

// DC_TRUETYPE answers.
#define DCTT_BITMAP 0x0000001L
// Unlike the DMTT_ values, these are bits, so an answer can name several methods. The bit for a
// DMTT_ value is 1 << (value - 1): DMTT_SUBDEV is 3 and DCTT_SUBDEV is 4.
#define DCTT_DOWNLOAD 0x0000002L
#define DCTT_SUBDEV 0x0000004L

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

// The numbers have gaps, such as 24 to 26 and 39 to 41, so they can't serve as indexes into a
// packed table.
#define DMPAPER_LETTER 1
#define DMPAPER_LETTERSMALL 2
#define DMPAPER_TABLOID 3
#define DMPAPER_LEDGER 4
#define DMPAPER_LEGAL 5
#define DMPAPER_STATEMENT 6
#define DMPAPER_EXECUTIVE 7
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A4SMALL 10
#define DMPAPER_A5 11
#define DMPAPER_B4 12
#define DMPAPER_B5 13
#define DMPAPER_FOLIO 14
#define DMPAPER_QUARTO 15
#define DMPAPER_10X14 16
#define DMPAPER_11X17 17
#define DMPAPER_NOTE 18
#define DMPAPER_ENV_9 19
#define DMPAPER_ENV_10 20
#define DMPAPER_ENV_11 21
#define DMPAPER_ENV_12 22
#define DMPAPER_ENV_14 23
#define DMPAPER_ENV_DL 27
#define DMPAPER_ENV_C5 28
#define DMPAPER_ENV_C3 29
#define DMPAPER_ENV_C4 30
#define DMPAPER_ENV_C6 31
#define DMPAPER_ENV_C65 32
#define DMPAPER_ENV_B4 33
#define DMPAPER_ENV_B5 34
#define DMPAPER_ENV_B6 35
#define DMPAPER_ENV_ITALY 36
#define DMPAPER_ENV_MONARCH 37
#define DMPAPER_ENV_PERSONAL 38
#define DMPAPER_ISO_B4 42
#define DMPAPER_JAPANESE_POSTCARD 43
#define DMPAPER_LETTER_EXTRA 50
#define DMPAPER_LEGAL_EXTRA 51
#define DMPAPER_TABLOID_EXTRA 52
#define DMPAPER_A4_EXTRA 53
#define DMPAPER_LETTER_TRANSVERSE 54
#define DMPAPER_A4_TRANSVERSE 55
#define DMPAPER_A5_TRANSVERSE 61
#define DMPAPER_B5_TRANSVERSE 62
#define DMPAPER_A3_EXTRA 63
#define DMPAPER_A2 66
#define DMPAPER_A3_TRANSVERSE 67
#define DMPAPER_DBL_JAPANESE_POSTCARD 69
#define DMPAPER_A6 70
// Papers of a driver's own start here. Their numbers mean something only to that driver, so they
// don't carry over to another printer.
#define DMPAPER_USER 256

#define DMBIN_UPPER 1
// Equal to DMBIN_UPPER, so a switch with a case for both does not compile.
#define DMBIN_ONLYONE 1
#define DMBIN_LOWER 2
#define DMBIN_MIDDLE 3
#define DMBIN_MANUAL 4
#define DMBIN_ENVELOPE 5
#define DMBIN_ENVMANUAL 6
#define DMBIN_AUTO 7
#define DMBIN_TRACTOR 8
#define DMBIN_SMALLFMT 9
#define DMBIN_LARGEFMT 10
#define DMBIN_LARGECAPACITY 11
#define DMBIN_CASSETTE 14
#define DMBIN_FORMSOURCE 15
#define DMBIN_USER 256

#define DMRES_DRAFT (-1)
#define DMRES_LOW (-2)
#define DMRES_MEDIUM (-3)
#define DMRES_HIGH (-4)

#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2

#define DMDUP_SIMPLEX 1
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3

#define DMTT_BITMAP 1
#define DMTT_DOWNLOAD 2
#define DMTT_SUBDEV 3
#define DMTT_DOWNLOAD_OUTLINE 4

// False is 0, the same as a zeroed member, so only DM_COLLATE in dmFields tells "not collated"
// from "not given".
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1

#define DMICMMETHOD_NONE 1
#define DMICMMETHOD_SYSTEM 2
#define DMICMMETHOD_DRIVER 3
#define DMICMMETHOD_DEVICE 4
#define DMICMMETHOD_USER 256

#define DMICM_SATURATE 1
#define DMICM_CONTRAST 2
#define DMICM_COLORIMETRIC 3
#define DMICM_ABS_COLORIMETRIC 4
#define DMICM_USER 256

#define DMMEDIA_STANDARD 1
#define DMMEDIA_TRANSPARENCY 2
#define DMMEDIA_GLOSSY 3
#define DMMEDIA_USER 256

#define DMDITHER_NONE 1
#define DMDITHER_COARSE 2
#define DMDITHER_FINE 3
#define DMDITHER_LINEART 4
#define DMDITHER_ERRORDIFFUSION 5
#define DMDITHER_GRAYSCALE 10
#define DMDITHER_USER 256

#define DMNUP_SYSTEM 1
#define DMNUP_ONEUP 2

// Raster operations (ROP3 in bits 16-23, with the operation code below).
#define SRCCOPY 0x00CC0020
// Bits 16-23 are a truth table: take pattern as 0xF0, source as 0xCC and destination as 0xAA and
// apply the operation. Source OR destination is 0xCC | 0xAA = 0xEE, as here; SRCAND gives 0x88 and
// SRCINVERT 0x66. An operation uses the source if ((r >> 2) ^ r) & 0x33 is not zero for that byte
// r: 0xCC gives 0x33, PATCOPY's 0xF0 gives 0.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Binary raster operations (ROP2).
#define R2_BLACK 1
// These are truth tables too, plus one: with the pen as 1100 and the destination as 1010 in
// binary, R2_COPYPEN is 12 + 1 = 13 and R2_XORPEN is 6 + 1 = 7. Subtract 1 before using a value as
// a table or an index.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Stretching modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
// After choosing this mode, set the brush origin with SetBrushOrgEx, since halftoning uses the
// brush alignment and changes it otherwise.
#define HALFTONE 4

// Hatch styles.
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Pen styles (CreatePen, ExtCreatePen): type | style | end cap | join.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
// Several parts have 0 as a real value (PS_SOLID, PS_ENDCAP_ROUND, PS_JOIN_ROUND, PS_COSMETIC), so
// mask a style and compare; testing with & can't find them. A geometric dashed pen with flat caps
// and mitred joins is 0x00012201, and this mask leaves PS_DASH.
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// Device technologies.
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4

// Printer escapes.
#define QUERYESCSUPPORT 8
#define SETCOPYCOUNT 17
#define GETTECHNOLOGY 20
#define GETDEVICEUNITS 42

// Red comes first here, so filling an RGBQUAD table from palette entries must swap red and blue.
typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

// Logical fonts.
#define LF_FACESIZE 32

typedef struct tagLOGFONTW {
    // A negative height asks for the character height without internal leading, a positive one for
    // the full cell. Twelve points at 600 dpi is 12 * 600 / 72 = 100, passed as -100.
    LONG lfHeight;
    LONG lfWidth;
    // Angles are in tenths of a degree, so 900 is a quarter turn.
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    // Pitch in the low two bits and family in the high four: VARIABLE_PITCH | FF_SWISS is 0x22.
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;

typedef struct tagPANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
} PANOSE, *LPPANOSE;

typedef struct tagCOLORADJUSTMENT {
    WORD caSize;
    WORD caFlags;
    WORD caIlluminantIndex;
    WORD caRedGamma;
    WORD caGreenGamma;
    WORD caBlueGamma;
    WORD caReferenceBlack;
    WORD caReferenceWhite;
    SHORT caContrast;
    SHORT caBrightness;
    SHORT caColorfulness;
    SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT, *LPCOLORADJUSTMENT;

// Colour spaces (image colour management).
typedef LONG FXPT2DOT30;  // fixed point, 2 integer and 30 fraction bits

// Coordinates are scaled by 2 to the 30th: 1.0 is 0x40000000 and 0.5 is 0x20000000. The signed
// type ends just below 2.0, so larger values overflow.
typedef struct tagCIEXYZ {
    FXPT2DOT30 ciexyzX;
    FXPT2DOT30 ciexyzY;
    FXPT2DOT30 ciexyzZ;
} CIEXYZ, *LPCIEXYZ;

typedef struct tagCIEXYZTRIPLE {
    CIEXYZ ciexyzRed;
    CIEXYZ ciexyzGreen;
    CIEXYZ ciexyzBlue;
} CIEXYZTRIPLE, *LPCIEXYZTRIPLE;

#define LCS_SIGNATURE 0x50534F43  // 'PSOC'
#define LCS_CALIBRATED_RGB 0x00000000
#define LCS_sRGB 0x73524742                 // 'sRGB'
#define LCS_WINDOWS_COLOR_SPACE 0x57696E20  // 'Win '

// Rendering intents of a logical colour space.
#define LCS_GM_BUSINESS 0x00000001
// These intents are numbered differently from the DMICM_ values in a settings record: 4 is
// LCS_GM_IMAGES here but DMICM_ABS_COLORIMETRIC there. Translate them; don't copy the number.
#define LCS_GM_GRAPHICS 0x00000002
#define LCS_GM_IMAGES 0x00000004
#define LCS_GM_ABS_COLORIMETRIC 0x00000008

typedef struct tagLOGCOLORSPACEW {
    DWORD lcsSignature;
    DWORD lcsVersion;
    DWORD lcsSize;
    LONG lcsCSType;
    LONG lcsIntent;
    CIEXYZTRIPLE lcsEndpoints;
    DWORD lcsGammaRed;
    DWORD lcsGammaGreen;
    DWORD lcsGammaBlue;
    WCHAR lcsFilename[MAX_PATH];
} LOGCOLORSPACEW, *LPLOGCOLORSPACEW;

static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW layout");
static_assert(sizeof(PANOSE) == 10, "PANOSE layout");
static_assert(sizeof(COLORADJUSTMENT) == 24, "COLORADJUSTMENT layout");
static_assert(sizeof(LOGCOLORSPACEW) == 588, "LOGCOLORSPACEW layout");

// Device contexts and drawing objects.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
// A memory DC has its own type, so a check for OBJ_DC alone rejects one.
#define OBJ_MEMDC 10

#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)
// Can't be mistaken for a colour made by RGB, whose top byte is 0 and whose largest value is
// 0x00FFFFFF.
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// Pens.
#define PS_SOLID 0
// The same pen macros are defined further up. C++ accepts the repetition while both replacement
// lists are identical, so a changed value has to be changed in both places.
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_STYLE_MASK 0x0000000F

typedef struct tagLOGPEN {
    UINT lopnStyle;
    // A POINT although a pen has one width: x carries it and y is not used.
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

// Brushes.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6

// lbStyle decides how lbHatch is read: an HS_ number for BS_HATCHED, a bitmap handle for
// BS_PATTERN, a pointer to a packed DIB for BS_DIBPATTERNPT. That is why it is pointer-sized; a
// DWORD would cut the pointer on 64 bits.
typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

// Bitmaps.
typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // The distance between rows in bytes, padding included. Step through bmBits by this, not by a
    // value worked out from bmWidth.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagDIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION, *PDIBSECTION, *LPDIBSECTION;

#define DIB_RGB_COLORS 0
// The colour table then holds 16-bit indexes into the DC's palette instead of RGBQUADs, so 256
// entries take 512 bytes, not 1024.
#define DIB_PAL_COLORS 1

// Palettes.
typedef struct tagLOGPALETTE {
    // Another record with an open tail: the 4-byte head is followed by palNumEntries entries. For
    // 256 colours allocate 4 + 256 * 4 = 1028 bytes; sizeof covers one entry.
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

// Background modes, fill modes, mapping modes, text alignment.
#define TRANSPARENT 1
#define OPAQUE 2
#define ALTERNATE 1
#define WINDING 2
#define MM_TEXT 1

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
// Contains the TA_RIGHT bit (6 is 4 + 2), as TA_BASELINE contains TA_BOTTOM (24 is 16 + 8). Mask
// with 6 or 24 and compare, or centred text is taken for right-aligned.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010

// Regions and clipping.
#define ERROR 0
// An empty region is a success and differs from ERROR, which is 0; a plain truth test on the
// result does not tell whether there is an area left.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// GetDeviceCaps indexes.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
// HORZRES and VERTRES are the printable area in pixels, HORZSIZE and VERTSIZE its size in
// millimetres. PHYSICALWIDTH and PHYSICALHEIGHT cover the whole sheet: 8.5 inches at 600 dpi is
// 5100. DC coordinates start at the printable corner, so subtract PHYSICALOFFSETX from a distance
// measured from the paper edge.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define RC_BITBLT 1
#define RC_PALETTE 0x0100
#define RC_DI_BITMAP 0x0080
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// Fonts.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
// Reads backwards: in tmPitchAndFamily this bit is set when the font is not fixed pitch.
// FIXED_PITCH has the same value 1 in a LOGFONTW but means what it says, so the two can't be
// compared directly.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// The members end at byte 57 (44 of LONGs, 8 of characters, 5 of bytes) and three bytes of padding
// bring the record to 60.
typedef struct tagTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;

static_assert(sizeof(TEXTMETRICW) == 60, "TEXTMETRICW layout");

typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM);

// Device contexts.
WINBASEAPI HDC WINAPI CreateCompatibleDC(HDC hdc);
WINBASEAPI BOOL WINAPI DeleteDC(HDC hdc);
// A printer's DC: pwszDevice names the printer; pwszDriver and pszPort are
// not looked at; pdm goes to the printer's graphics driver as given.
WINBASEAPI HDC WINAPI CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort,
                                const DEVMODEW* pdm);

// Documents on a printer DC.
#define SP_ERROR (-1)

typedef struct _DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;
    LPCWSTR lpszDatatype;
    DWORD fwType;
} DOCINFOW, *LPDOCINFOW;

// Order on a printer DC: StartDocW, then StartPage and EndPage around the drawing of a sheet, then
// EndDoc. A result of zero or less is a failure, so test for > 0 instead of nonzero: SP_ERROR is
// -1.
WINBASEAPI int WINAPI StartDocW(HDC hdc, const DOCINFOW* lpdi);
WINBASEAPI int WINAPI EndDoc(HDC hdc);
WINBASEAPI int WINAPI AbortDoc(HDC hdc);
WINBASEAPI int WINAPI StartPage(HDC hdc);
WINBASEAPI int WINAPI EndPage(HDC hdc);
// The printer DC with the driver's device made anew from lpdm; NULL when
// that fails, the DC then as it was.
WINBASEAPI HDC WINAPI ResetDCW(HDC hdc, const DEVMODEW* lpdm);

// Printer escapes.
#define QUERYESCSUPPORT 8
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
#define SETCOPYCOUNT 17
#define PASSTHROUGH 19
#define GETTECHNOLOGY 20
#define GETDEVICEUNITS 42

// Has no size for pvOut, so the caller must know how much the escape writes; ExtEscape takes the
// output size as well.
WINBASEAPI int WINAPI Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut);
WINBASEAPI int WINAPI ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput,
                                LPSTR lpOutData);
WINBASEAPI int WINAPI SaveDC(HDC hdc);
// A positive nSavedDC is a level returned by SaveDC, a negative one counts back from the newest:
// -1 undoes the last save. Restoring an older level also drops the ones saved after it.
WINBASEAPI BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
WINBASEAPI int WINAPI GetDeviceCaps(HDC hdc, int index);
// The colour profiles associated with a printer DC's printer, full paths in
// association order; each goes to the callback until it returns 0. The
// callback's last answer, or -1 when no profile was enumerated.
typedef int(CALLBACK* ICMENUMPROCW)(LPWSTR pszProfile, LPARAM lParam);
WINBASEAPI int WINAPI EnumICMProfilesW(HDC hdc, ICMENUMPROCW proc, LPARAM lParam);
WINBASEAPI int WINAPI SetMapMode(HDC hdc, int iMode);
WINBASEAPI int WINAPI GetMapMode(HDC hdc);
WINBASEAPI int WINAPI GetClipBox(HDC hdc, LPRECT lprect);
WINBASEAPI int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
// The right and bottom edges lie outside: (0, 0, 10, 10) covers pixels 0 to 9, and PtInRegion at x
// = 10 answers FALSE.
WINBASEAPI HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
WINBASEAPI HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);
// hrgnDst must be an existing region, whose former shape is replaced. For RGN_DIFF the order of
// the sources matters: it keeps the part of the first that is not in the second.
WINBASEAPI int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
WINBASEAPI int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc);
WINBASEAPI BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y);

// Objects.
WINBASEAPI HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
WINBASEAPI HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen);
WINBASEAPI HBRUSH WINAPI CreateSolidBrush(COLORREF color);
WINBASEAPI HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color);
WINBASEAPI HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush);
WINBASEAPI HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm);
WINBASEAPI HBRUSH WINAPI CreateDIBPatternBrushPt(const VOID* lpPackedDIB, UINT iUsage);
WINBASEAPI HGDIOBJ WINAPI GetStockObject(int i);
WINBASEAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal);
WINBASEAPI HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
WINBASEAPI UINT WINAPI RealizePalette(HDC hdc);
WINBASEAPI UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries,
                                         LPPALETTEENTRY pPalEntries);
// Pass the screen or printer DC, not a fresh memory DC: that one has a one-pixel monochrome bitmap
// selected, so the result would be monochrome.
WINBASEAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
WINBASEAPI HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                                       const VOID* lpBits);
// The pixels at ppvBits belong to the bitmap when hSection is NULL, so the pointer is dead once
// the bitmap is deleted.
WINBASEAPI HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage,
                                           VOID** ppvBits, HANDLE hSection, DWORD offset);
// Returns the object that was selected before. Keep it and select it back before deleting your own
// object, which must not be deleted while a DC still holds it.
WINBASEAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
WINBASEAPI HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
WINBASEAPI BOOL WINAPI DeleteObject(HGDIOBJ ho);
WINBASEAPI int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv);
WINBASEAPI DWORD WINAPI GetObjectType(HGDIOBJ h);

// Attributes.
WINBASEAPI COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
WINBASEAPI COLORREF WINAPI GetTextColor(HDC hdc);
WINBASEAPI COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
WINBASEAPI COLORREF WINAPI GetBkColor(HDC hdc);
WINBASEAPI int WINAPI SetBkMode(HDC hdc, int mode);
WINBASEAPI int WINAPI GetBkMode(HDC hdc);
WINBASEAPI UINT WINAPI SetTextAlign(HDC hdc, UINT align);
WINBASEAPI UINT WINAPI GetTextAlign(HDC hdc);
WINBASEAPI int WINAPI SetROP2(HDC hdc, int rop2);
WINBASEAPI int WINAPI GetROP2(HDC hdc);
WINBASEAPI int WINAPI SetStretchBltMode(HDC hdc, int mode);
WINBASEAPI int WINAPI GetStretchBltMode(HDC hdc);
WINBASEAPI int WINAPI SetPolyFillMode(HDC hdc, int mode);
WINBASEAPI int WINAPI GetPolyFillMode(HDC hdc);
WINBASEAPI BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);

// Drawing.
WINBASEAPI BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
// The end point is not drawn: from (0, 0) to (10, 0) sets x = 0 to 9 with a thin pen, and the
// current position moves to (10, 0).
WINBASEAPI BOOL WINAPI LineTo(HDC hdc, int x, int y);
WINBASEAPI BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
WINBASEAPI BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt);
WINBASEAPI BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt);
WINBASEAPI BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
// Needs a start point plus three points for each curve, so cpt is 3n + 1: two joined curves take
// 7.
WINBASEAPI BOOL WINAPI PolyBezier(HDC hdc, const POINT* apt, DWORD cpt);
// The figures lie one after another in apt, and asz holds the number of points of each: counts 4
// and 3 consume 7 points.
WINBASEAPI BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
WINBASEAPI HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush,
                                    DWORD cStyle, const DWORD* pstyle);
// Paths: the figures drawn between BeginPath and EndPath, stroked, filled
// or made the clip.
WINBASEAPI BOOL WINAPI BeginPath(HDC hdc);
WINBASEAPI BOOL WINAPI EndPath(HDC hdc);
WINBASEAPI BOOL WINAPI AbortPath(HDC hdc);
WINBASEAPI BOOL WINAPI CloseFigure(HDC hdc);
WINBASEAPI BOOL WINAPI StrokePath(HDC hdc);
WINBASEAPI BOOL WINAPI FillPath(HDC hdc);
// Stroking or filling uses up the path, so StrokePath followed by FillPath finds nothing to fill;
// this call does both in one go.
WINBASEAPI BOOL WINAPI StrokeAndFillPath(HDC hdc);
WINBASEAPI BOOL WINAPI SelectClipPath(HDC hdc, int mode);
WINBASEAPI COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
WINBASEAPI COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
WINBASEAPI BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
WINBASEAPI BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1,
                              DWORD rop);
WINBASEAPI BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest,
                                  HDC hdcSrc, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
WINBASEAPI int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const VOID* lpBits,
                                const BITMAPINFO* lpbmi, UINT ColorUse);
// With lpvBits NULL it fills in the header instead of copying rows, which lets a caller learn the
// size before allocating. lpbmi needs room for the colour table behind the header at 8 bits or
// fewer.
WINBASEAPI int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits,
                                LPBITMAPINFO lpbmi, UINT usage);
WINBASEAPI int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc,
                                        int ySrc, UINT StartScan, UINT cLines, const VOID* lpvBits,
                                        const BITMAPINFO* lpbmi, UINT ColorUse);
WINBASEAPI int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight,
                                    int xSrc, int ySrc, int SrcWidth, int SrcHeight,
                                    const VOID* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                                    DWORD rop);

// Text.
WINBASEAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf);
WINBASEAPI BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
WINBASEAPI BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect,
                                   LPCWSTR lpString, UINT c, const INT* lpDx);
WINBASEAPI BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
// iLast is included, so lpBuffer needs iLast - iFirst + 1 entries: 26 for A to Z.
WINBASEAPI BOOL WINAPI GetCharWidth32W(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
WINBASEAPI BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm);
WINBASEAPI int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName);
WINBASEAPI int WINAPI EnumFontsW(HDC hdc, LPCWSTR lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam);
