// The graphics device-driver interface: the records the engine and a
// graphics driver exchange, their constants, and the engine's services.
// Records keep their documented field order with native pointer sizes;
// IFIMETRICS keeps 32-bit offsets so that a font resource is read in place.
#pragma once

#include "windef.h"
#include "wingdi.h"

// Puts the base API's linkage on the engine services, so a change to WINBASEAPI also changes how
// these functions are imported or exported.
#define ENGAPI WINBASEAPI

// DECLARE_HANDLE makes distinct types, so an engine handle (HSURF, HDEV) cannot be passed by
// mistake where the driver's own value (DHSURF, DHPDEV) is wanted. The engine only stores the
// driver's values and hands them back; it does not interpret them.
DECLARE_HANDLE(HSURF);
DECLARE_HANDLE(DHSURF);
DECLARE_HANDLE(DHPDEV);
DECLARE_HANDLE(HDEV);

typedef ULONG FLONG;
// FIX is a 28.4 number, 16 units to the pixel: 2.5 pixels is 40 (0x28). Shifting right by 4
// floors, so add 8 first to round.
typedef LONG FIX;
typedef FLOAT FLOATL;
typedef SHORT FWORD;
typedef ULONG HGLYPH;
typedef ULONG ROP4;
typedef ULONG MIX;
// A decimal number with four implied places: 0.3127 is stored as 3127 and a gamma of 2.2 as 22000.
typedef LONG LDECI4;
// As wide as a pointer, so it must not stand in for the 32-bit offsets of the font records; those
// use PTRDIFF32.
typedef LONG_PTR PTRDIFF;
// An untyped hook pointer. Cast it to the PFN_Drv type that matches its index before calling,
// because arguments and calling convention are not checked here.
typedef LONG_PTR (*PFN)();

// Nonzero, and -1 when held in a BOOL. Compare a hook's answer with DDI_ERROR before testing it
// for truth, or a failure passes for success.
#define DDI_ERROR 0xFFFFFFFF
// The higher the number, the newer the interface, so versions can be compared as plain integers:
// 0x00030000 is below 0x00030100.
#define DDI_DRIVER_VERSION_NT4 0x00020000
#define DDI_DRIVER_VERSION_NT5 0x00030000
#define DDI_DRIVER_VERSION_NT5_01 0x00030100
#define GDI_DRIVER_VERSION 0x4000

// DrvEndDoc flags.
#define ED_ABORTDOC 0x00000001

// DrvQueryDriverInfo modes.
#define DRVQUERY_USERMODE 1

// Driver hooks.
typedef struct _DRVFN {
    // One of the INDEX_Drv numbers. Find a hook by this value and not by its position in the
    // table, since a driver may list its hooks in any order and leave some out.
    ULONG iFunc;
    PFN pfn;
} DRVFN, *PDRVFN;

typedef struct tagDRVENABLEDATA {
    // Filled in by DrvEnableDriver. The table at pdrvfn has c entries and is the driver's memory,
    // so the engine must not free it.
    ULONG iDriverVersion;
    ULONG c;
    DRVFN* pdrvfn;
} DRVENABLEDATA, *PDRVENABLEDATA;

// These numbers are a binary contract with drivers and cannot be renumbered. They have gaps (9,
// 21, 36, 39, 63 and 77 to 84), which a table indexed by them must leave empty.
#define INDEX_DrvEnablePDEV 0L
#define INDEX_DrvCompletePDEV 1L
#define INDEX_DrvDisablePDEV 2L
#define INDEX_DrvEnableSurface 3L
#define INDEX_DrvDisableSurface 4L
#define INDEX_DrvAssertMode 5L
#define INDEX_DrvOffset 6L
#define INDEX_DrvResetPDEV 7L
#define INDEX_DrvDisableDriver 8L
#define INDEX_DrvCreateDeviceBitmap 10L
#define INDEX_DrvDeleteDeviceBitmap 11L
#define INDEX_DrvRealizeBrush 12L
#define INDEX_DrvDitherColor 13L
#define INDEX_DrvStrokePath 14L
#define INDEX_DrvFillPath 15L
#define INDEX_DrvStrokeAndFillPath 16L
#define INDEX_DrvPaint 17L
#define INDEX_DrvBitBlt 18L
#define INDEX_DrvCopyBits 19L
#define INDEX_DrvStretchBlt 20L
#define INDEX_DrvSetPalette 22L
#define INDEX_DrvTextOut 23L
#define INDEX_DrvEscape 24L
#define INDEX_DrvDrawEscape 25L
#define INDEX_DrvQueryFont 26L
#define INDEX_DrvQueryFontTree 27L
#define INDEX_DrvQueryFontData 28L
#define INDEX_DrvSetPointerShape 29L
#define INDEX_DrvMovePointer 30L
#define INDEX_DrvLineTo 31L
#define INDEX_DrvSendPage 32L
#define INDEX_DrvStartPage 33L
#define INDEX_DrvEndDoc 34L
#define INDEX_DrvStartDoc 35L
#define INDEX_DrvGetGlyphMode 37L
#define INDEX_DrvSynchronize 38L
#define INDEX_DrvSaveScreenBits 40L
#define INDEX_DrvGetModes 41L
#define INDEX_DrvFree 42L
#define INDEX_DrvDestroyFont 43L
#define INDEX_DrvQueryFontCaps 44L
#define INDEX_DrvLoadFontFile 45L
#define INDEX_DrvUnloadFontFile 46L
#define INDEX_DrvFontManagement 47L
#define INDEX_DrvQueryTrueTypeTable 48L
#define INDEX_DrvQueryTrueTypeOutline 49L
#define INDEX_DrvGetTrueTypeFile 50L
#define INDEX_DrvQueryFontFile 51L
#define INDEX_DrvMovePanning 52L
#define INDEX_DrvQueryAdvanceWidths 53L
#define INDEX_DrvSetPixelFormat 54L
#define INDEX_DrvDescribePixelFormat 55L
#define INDEX_DrvSwapBuffers 56L
#define INDEX_DrvStartBanding 57L
#define INDEX_DrvNextBand 58L
#define INDEX_DrvGetDirectDrawInfo 59L
#define INDEX_DrvEnableDirectDraw 60L
#define INDEX_DrvDisableDirectDraw 61L
#define INDEX_DrvQuerySpoolType 62L
#define INDEX_DrvIcmCreateColorTransform 64L
#define INDEX_DrvIcmDeleteColorTransform 65L
#define INDEX_DrvIcmCheckBitmapBits 66L
#define INDEX_DrvIcmSetDeviceGammaRamp 67L
#define INDEX_DrvGradientFill 68L
#define INDEX_DrvStretchBltROP 69L
#define INDEX_DrvPlgBlt 70L
#define INDEX_DrvAlphaBlend 71L
#define INDEX_DrvSynthesizeFont 72L
#define INDEX_DrvGetSynthesizedFontFiles 73L
#define INDEX_DrvTransparentBlt 74L
#define INDEX_DrvQueryPerBandInfo 75L
#define INDEX_DrvQueryDeviceSupport 76L
#define INDEX_DrvDeriveSurface 85L
#define INDEX_DrvQueryGlyphAttrs 86L
#define INDEX_DrvNotify 87L
#define INDEX_DrvSynchronizeSurface 88L
#define INDEX_DrvResetDevice 89L
// The highest index, not a count: a table indexed by hook needs INDEX_LAST + 1 = 90 slots, and a
// larger iFunc must be kept out of it.
#define INDEX_LAST 89L

// Surface hooks (EngAssociateSurface).
#define HOOK_BITBLT 0x00000001
// A hook bit tells the engine to call the driver for that operation on this surface. The function
// must also be in the driver's DRVFN table, or there is nothing to call.
#define HOOK_STRETCHBLT 0x00000002
#define HOOK_PLGBLT 0x00000004
#define HOOK_TEXTOUT 0x00000008
#define HOOK_PAINT 0x00000010
#define HOOK_STROKEPATH 0x00000020
#define HOOK_FILLPATH 0x00000040
#define HOOK_STROKEANDFILLPATH 0x00000080
#define HOOK_LINETO 0x00000100
#define HOOK_COPYBITS 0x00000400
#define HOOK_MOVEPANNING 0x00000800
#define HOOK_SYNCHRONIZE 0x00001000
#define HOOK_STRETCHBLTROP 0x00002000
#define HOOK_SYNCHRONIZEACCESS 0x00004000
#define HOOK_TRANSPARENTBLT 0x00008000
#define HOOK_ALPHABLEND 0x00010000
#define HOOK_GRADIENTFILL 0x00020000
// Bits 0 to 17 without bit 14, so masking with it drops HOOK_SYNCHRONIZEACCESS (0x4000). It keeps
// bit 9, which has no name above.
#define HOOK_FLAGS 0x0003BFFF

// Device capabilities (DEVINFO.flGraphicsCaps).
#define GCAPS_BEZIERS 0x00000001
#define GCAPS_GEOMETRICWIDE 0x00000002
#define GCAPS_ALTERNATEFILL 0x00000004
#define GCAPS_WINDINGFILL 0x00000008
#define GCAPS_HALFTONE 0x00000010
#define GCAPS_COLOR_DITHER 0x00000020
#define GCAPS_HORIZSTRIKE 0x00000040
#define GCAPS_VERTSTRIKE 0x00000080
#define GCAPS_OPAQUERECT 0x00000100
#define GCAPS_VECTORFONT 0x00000200
#define GCAPS_MONO_DITHER 0x00000400
#define GCAPS_ASYNCCHANGE 0x00000800
#define GCAPS_ASYNCMOVE 0x00001000
#define GCAPS_DONTJOURNAL 0x00002000
#define GCAPS_DIRECTDRAW 0x00004000
#define GCAPS_ARBRUSHOPAQUE 0x00008000
#define GCAPS_PANNING 0x00010000
#define GCAPS_HIGHRESTEXT 0x00040000
#define GCAPS_PALMANAGED 0x00080000
#define GCAPS_DITHERONREALIZE 0x00200000
#define GCAPS_NO64BITMEMACCESS 0x00400000
#define GCAPS_FORCEDITHER 0x00800000
#define GCAPS_GRAY16 0x01000000
#define GCAPS_ICM 0x02000000
#define GCAPS_CMYKCOLOR 0x04000000
#define GCAPS_LAYERED 0x08000000
#define GCAPS_ARBRUSHTEXT 0x10000000
#define GCAPS_SCREENPRECISION 0x20000000
#define GCAPS_FONT_RASTERIZER 0x40000000
// The top bit of the word. Test it with & on the unsigned FLONG, since a signed copy would be
// negative.
#define GCAPS_NUP 0x80000000

// Bitmap formats and creation flags.
#define BMF_1BPP 1L
// Format codes are ordinals, not bit depths: 4 bits per pixel is code 2 and 32 bits is code 6.
// Convert through a switch, and treat the RLE, JPEG and PNG codes apart, as their rows have no
// fixed length.
#define BMF_4BPP 2L
#define BMF_8BPP 3L
#define BMF_16BPP 4L
#define BMF_24BPP 5L
#define BMF_32BPP 6L
#define BMF_4RLE 7L
#define BMF_8RLE 8L
#define BMF_JPEG 9L
#define BMF_PNG 10L

// These flags go in SURFOBJ.fjBitmap, separate from the format in iBitmapFormat. The numbers
// overlap (BMF_TOPDOWN and BMF_1BPP are both 1), so mixing the two fields up compiles without
// complaint. fjBitmap is 16 bits wide, which limits new flags.
#define BMF_TOPDOWN 0x0001
#define BMF_NOZEROINIT 0x0002
#define BMF_DONTCACHE 0x0004
#define BMF_USERMEM 0x0008
#define BMF_KMSECTION 0x0010
#define BMF_NOTSYSMEM 0x0020
#define BMF_WINDOW_BLT 0x0040
#define BMF_UMPDMEM 0x0080

// Surface types.
#define STYPE_BITMAP 0L
// A device surface is managed by the driver and gives the engine no pixels to address, so check
// iType before using pvScan0. The value 2 is skipped.
#define STYPE_DEVICE 1L
#define STYPE_DEVBITMAP 3L

// Palette kinds.
#define PAL_INDEXED 0x00000001
// PAL_INDEXED takes its colours from cColors and pulColors of EngCreatePalette, while
// PAL_BITFIELDS takes them from the three masks. A 5-6-5 format passes 0xF800, 0x07E0 and 0x001F.
#define PAL_BITFIELDS 0x00000002
#define PAL_RGB 0x00000004
#define PAL_BGR 0x00000008
#define PAL_CMYK 0x00000010

// Colour translations.
#define XO_TRIVIAL 0x00000001
// With XO_TABLE the answer is pulXlate[source], valid for a source index below cEntries. With
// XO_TRIVIAL source values can be copied unchanged.
#define XO_TABLE 0x00000002
#define XO_TO_MONO 0x00000004
#define XO_FROM_CMYK 0x00000008
#define XO_DEVICE_ICM 0x00000010
#define XO_HOST_ICM 0x00000020

// Selectors numbered in sequence, not flags: XO_DESTDCPALETTE (3) is not a combination of 1 and 2.
#define XO_SRCPALETTE 1
#define XO_DESTPALETTE 2
#define XO_DESTDCPALETTE 3
#define XO_SRCBITFIELDS 4
#define XO_DESTBITFIELDS 5

// Clip complexity and enumeration.
#define DC_TRIVIAL 0
// DC_TRIVIAL needs no clipping, DC_RECT means rclBounds is the whole clip, and DC_COMPLEX means
// the rectangles must be enumerated. The value 2 is unused, so compare by name and not by range.
#define DC_RECT 1
#define DC_COMPLEX 3

#define FC_RECT 1
// The clip consists of at most four rectangles, so a driver can hold them in a small fixed buffer.
#define FC_RECT4 2
#define FC_COMPLEX 3

#define TC_RECTANGLES 0
#define TC_PATHOBJ 2

#define OC_BANK_CLIP 1

#define CT_RECTANGLES 0L

// Bit 0 means leftwards and bit 1 upwards, so CD_LEFTUP is 1 | 2 = 3. Some names share a value
// (CD_LEFTDOWN and CD_LEFTWARDS), so they cannot both be case labels in one switch. When a blit
// overlaps itself the direction decides whether source pixels are read before they are
// overwritten.
#define CD_RIGHTDOWN 0x00000000
#define CD_LEFTDOWN 0x00000001
#define CD_LEFTWARDS 0x00000001
#define CD_RIGHTUP 0x00000002
#define CD_UPWARDS 0x00000002
#define CD_LEFTUP 0x00000003
#define CD_ANY 0x00000004

// Paths.
#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002
#define PO_ALL_INTEGERS 0x00000004
#define PO_ENUM_AS_INTEGERS 0x00000008

// The first point of such a record is a starting point and is not joined to what came before. A
// triangle in a single record has three points and the flags 1 | 2 | 8 = 0xB; PD_CLOSEFIGURE
// stands for the last edge, which is not among the points.
#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
// The points are taken in threes, two controls and an end, each curve starting where the last one
// stopped. A record that also begins a subpath has one point more: two curves make 1 + 2 * 3 = 7
// points.
#define PD_BEZIERS 0x00000010
#define PD_ALL 0x0000001F

// The same values as the ALTERNATE and WINDING polygon fill modes, so a fill mode can be passed on
// as flOptions.
#define FP_ALTERNATEMODE 1L
#define FP_WINDINGMODE 2L

// Line attributes.
#define LA_GEOMETRIC 0x00000001
// A cosmetic style that lights every other pixel by itself, without the dash lengths in pstyle.
#define LA_ALTERNATE 0x00000002
// The first entry of pstyle is then a gap and not a dash, which swaps the role of every later
// entry too.
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008

// The order of the PS_JOIN_ pen styles, shifted down 12 bits: PS_JOIN_MITER is 0x2000, and 0x2000
// >> 12 is 2. Pen style bits must be converted before they go into LINEATTRS.
#define JOIN_ROUND 0L
#define JOIN_BEVEL 1L
#define JOIN_MITER 2L

// Likewise the PS_ENDCAP_ pen styles shifted down 8 bits: the flat cap 0x200 becomes ENDCAP_BUTT,
// 2.
#define ENDCAP_ROUND 0L
#define ENDCAP_SQUARE 1L
#define ENDCAP_BUTT 2L

// Strings.
#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001
#define SO_HORIZONTAL 0x00000002
#define SO_VERTICAL 0x00000004
// Reverses the run that SO_HORIZONTAL or SO_VERTICAL describes: right to left, or bottom to top.
#define SO_REVERSED 0x00000008
#define SO_ZERO_BEARINGS 0x00000010
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080
// The string at pwszOrg then holds glyph indexes and not characters, so it must not go through a
// character lookup again.
#define SO_GLYPHINDEX_TEXTOUT 0x00000100
#define SO_ESC_NOT_ORIENT 0x00000200
#define SO_DXDY 0x00000400
#define SO_CHARACTER_EXTRA 0x00000800
#define SO_BREAK_EXTRA 0x00001000

// Fonts.
#define FO_TYPE_RASTER 0x00000001
// Bits of FONTOBJ.flFontType. The source types and the simulation and rendering flags share the
// word, so test single bits and never compare the whole value.
#define FO_TYPE_DEVICE 0x00000002
#define FO_TYPE_TRUETYPE 0x00000004
#define FO_TYPE_OPENTYPE 0x00000008
#define FO_SIM_BOLD 0x00002000
#define FO_SIM_ITALIC 0x00004000
#define FO_EM_HEIGHT 0x00008000
#define FO_GRAY16 0x00010000
#define FO_NOGRAY16 0x00020000
#define FO_NOHINTS 0x00040000
#define FO_NO_CHOICE 0x00080000
#define FO_CFF 0x00100000
#define FO_POSTSCRIPT 0x00200000
#define FO_MULTIPLEMASTER 0x00400000
#define FO_VERT_FACE 0x00800000
#define FO_DBCS_FONT 0x01000000
#define FO_NOCLEARTYPE 0x02000000

// Modes that choose what is returned for a glyph, and with it the valid member of GLYPHDEF:
// FO_GLYPHBITS goes with pgb, FO_PATHOBJ with ppo. They are not FO_TYPE bits, although the numbers
// coincide.
#define FO_HGLYPHS 0L
#define FO_GLYPHBITS 1L
// Equals -1 in the LONG that DrvQueryFontData returns. The name is defined again further down, and
// both definitions must stay identical for the header to compile cleanly.
#define FD_ERROR 0xFFFFFFFF
#define FO_PATHOBJ 2L

#define FO_DEVICE_FONT 1L
#define FO_OUTLINE_CAPABLE 2L

// Bits of IFIMETRICS.flInfo. The FM_INFO names take up all 32 bits, so there is no room for
// another.
#define FM_INFO_TECH_TRUETYPE 0x00000001
#define FM_INFO_TECH_BITMAP 0x00000002
#define FM_INFO_TECH_STROKE 0x00000004
#define FM_INFO_TECH_OUTLINE_NOT_TRUETYPE 0x00000008
#define FM_INFO_ARB_XFORMS 0x00000010
#define FM_INFO_1BPP 0x00000020
#define FM_INFO_4BPP 0x00000040
#define FM_INFO_8BPP 0x00000080
#define FM_INFO_16BPP 0x00000100
#define FM_INFO_24BPP 0x00000200
#define FM_INFO_32BPP 0x00000400
#define FM_INFO_INTEGER_WIDTH 0x00000800
#define FM_INFO_CONSTANT_WIDTH 0x00001000
#define FM_INFO_NOT_CONTIGUOUS 0x00002000
#define FM_INFO_TECH_MM 0x00004000
#define FM_INFO_RETURNS_OUTLINES 0x00008000
#define FM_INFO_RETURNS_STROKES 0x00010000
#define FM_INFO_RETURNS_BITMAPS 0x00020000
#define FM_INFO_DSIG 0x00040000
#define FM_INFO_RIGHT_HANDED 0x00080000
#define FM_INFO_INTEGRAL_SCALING 0x00100000
#define FM_INFO_90DEGREE_ROTATIONS 0x00200000
#define FM_INFO_OPTICALLY_FIXED_PITCH 0x00400000
#define FM_INFO_DO_NOT_ENUMERATE 0x00800000
#define FM_INFO_ISOTROPIC_SCALING_ONLY 0x01000000
#define FM_INFO_ANISOTROPIC_SCALING_ONLY 0x02000000
#define FM_INFO_TECH_CFF 0x04000000
#define FM_INFO_FAMILY_EQUIV 0x08000000
#define FM_INFO_DBCS_FIXED_PITCH 0x10000000
#define FM_INFO_NONNEGATIVE_AC 0x20000000
#define FM_INFO_IGNORE_TC_RA_ABLE 0x40000000
#define FM_INFO_TECH_TYPE1 0x80000000

// The same bits as fsSelection in the OS/2 table of a TrueType font, so that word can be carried
// over without remapping.
#define FM_SEL_ITALIC 0x0001
#define FM_SEL_UNDERSCORE 0x0002
#define FM_SEL_NEGATIVE 0x0004
#define FM_SEL_OUTLINED 0x0008
#define FM_SEL_STRIKEOUT 0x0010
#define FM_SEL_BOLD 0x0020
#define FM_SEL_REGULAR 0x0040

// Embedding permissions, with the same bits as fsType in the OS/2 table. Zero means embedding is
// not restricted.
#define FM_TYPE_LICENSED 0x0002
#define FM_READONLY_EMBED 0x0004
#define FM_EDITABLE_EMBED 0x0008
#define FM_NO_EMBEDDING FM_TYPE_LICENSED

#define FM_PANOSE_CULTURE_LATIN 0x0

// Font queries.
#define QFD_GLYPHANDBITMAP 1L
#define QFD_GLYPHANDOUTLINE 2L
#define QFD_MAXEXTENTS 3L
#define QFD_TT_GLYPHANDBITMAP 4L
#define QFD_TT_GRAY1_BITMAP 5L
#define QFD_TT_GRAY2_BITMAP 6L
#define QFD_TT_GRAY4_BITMAP 8L
#define QFD_TT_GRAY8_BITMAP 9L
// One grey bit per pixel is a monochrome bitmap, so both names ask for the same data.
#define QFD_TT_MONO_BITMAP QFD_TT_GRAY1_BITMAP

// Query kinds for DrvQueryFontTree. Starting at 100 keeps them clear of the QFD modes, which end
// at 9.
#define QFT_LIGATURES 100L
#define QFT_KERNPAIRS 101L
#define QFT_GLYPHSET 102L

// Transforms.
#define XF_LTOL 0L
#define XF_INV_LTOL 1L
#define XF_LTOFX 2L
#define XF_INV_FXTOL 3L

// Answers of XFORMOBJ_iGetXform in rising generality: translation only, then scaling with zero
// off-diagonal terms, then anything. A caller can therefore test for iGetXform() <= GX_SCALE to
// choose an axis-aligned path.
#define GX_IDENTITY 0L
#define GX_OFFSET 1L
#define GX_SCALE 2L
#define GX_GENERAL 3L

// Brush colour types (BRUSHOBJ.flColorType).
#define BR_DEVICE_ICM 0x00000001
#define BR_HOST_ICM 0x00000002
// iSolidColor then holds a CMYK colour, not an index or RGB value for the surface.
#define BR_CMYKCOLOR 0x00000004
#define BR_ORIGCOLOR 0x00000008

// Halftoning (GDIINFO).
#define HT_FORMAT_1BPP 0
// Not the BMF_ numbering: 8 bits per pixel is 4 here but BMF_8BPP is 3. Only the 4-bit codes
// happen to agree, so convert explicitly.
#define HT_FORMAT_4BPP 2
#define HT_FORMAT_4BPP_IRGB 3
#define HT_FORMAT_8BPP 4
#define HT_FORMAT_16BPP 5
#define HT_FORMAT_24BPP 6
#define HT_FORMAT_32BPP 7

#define HT_FLAG_SQUARE_DEVICE_PEL 0x00000001
#define HT_FLAG_HAS_BLACK_DYE 0x00000002
#define HT_FLAG_ADDITIVE_PRIMS 0x00000004
#define HT_FLAG_USE_8BPP_BITMASK 0x00000008
#define HT_FLAG_INK_HIGH_ABSORPTION 0x00000010
// A two-bit field and not a flag. Read it as (flHTFlags & 0x60) >> 5, which gives 0 to 3.
#define HT_FLAG_INK_ABSORPTION_INDICES 0x00000060
#define HT_FLAG_DO_DEVCLR_XFORM 0x00000080
#define HT_FLAG_OUTPUT_CMY 0x00000100
#define HT_FLAG_PRINT_DRAFT_MODE 0x00000200
#define HT_FLAG_INVERT_8BPP_BITMASK_IDX 0x00000400

// Up to 16x16, an n by n pattern has the index n - 2, and its _M variant the one after it: 8x8 is
// 6 and 8x8_M is 7. The supercell and user entries do not follow this formula.
#define HT_PATSIZE_2x2 0
#define HT_PATSIZE_2x2_M 1
#define HT_PATSIZE_4x4 2
#define HT_PATSIZE_4x4_M 3
#define HT_PATSIZE_6x6 4
#define HT_PATSIZE_6x6_M 5
#define HT_PATSIZE_8x8 6
#define HT_PATSIZE_8x8_M 7
#define HT_PATSIZE_10x10 8
#define HT_PATSIZE_10x10_M 9
#define HT_PATSIZE_12x12 10
#define HT_PATSIZE_12x12_M 11
#define HT_PATSIZE_14x14 12
#define HT_PATSIZE_14x14_M 13
#define HT_PATSIZE_16x16 14
#define HT_PATSIZE_16x16_M 15
#define HT_PATSIZE_SUPERCELL 16
#define HT_PATSIZE_SUPERCELL_M 17
#define HT_PATSIZE_USER 18
// The last valid index, so a table of patterns needs one entry more, 19.
#define HT_PATSIZE_MAX_INDEX HT_PATSIZE_USER
#define HT_PATSIZE_DEFAULT HT_PATSIZE_SUPERCELL_M

// Device description.
typedef struct _CIECHROMA {
    // Chromaticity in lower-case x and y, luminance in upper-case Y. The names differ only in
    // case, so a slip compiles and gives a wrong colour.
    LDECI4 x;
    LDECI4 y;
    LDECI4 Y;
} CIECHROMA;

typedef struct _COLORINFO {
    CIECHROMA Red;
    CIECHROMA Green;
    CIECHROMA Blue;
    CIECHROMA Cyan;
    CIECHROMA Magenta;
    CIECHROMA Yellow;
    CIECHROMA AlignmentWhite;
    LDECI4 RedGamma;
    LDECI4 GreenGamma;
    LDECI4 BlueGamma;
    LDECI4 MagentaInCyanDye;
    LDECI4 YellowInCyanDye;
    LDECI4 CyanInMagentaDye;
    LDECI4 YellowInMagentaDye;
    LDECI4 CyanInYellowDye;
    LDECI4 MagentaInYellowDye;
} COLORINFO, *PCOLORINFO;

typedef struct _GDIINFO {
    // Filled by DrvEnablePDEV through pdevcaps. The driver may write no more than cjCaps bytes,
    // since the engine's record can be shorter than the one it was built with.
    ULONG ulVersion;
    ULONG ulTechnology;
    ULONG ulHorzSize;
    ULONG ulVertSize;
    ULONG ulHorzRes;
    ULONG ulVertRes;
    ULONG cBitsPixel;
    ULONG cPlanes;
    ULONG ulNumColors;
    ULONG flRaster;
    ULONG ulLogPixelsX;
    ULONG ulLogPixelsY;
    ULONG flTextCaps;
    ULONG ulDACRed;
    ULONG ulDACGreen;
    ULONG ulDACBlue;
    ULONG ulAspectX;
    ULONG ulAspectY;
    ULONG ulAspectXY;
    // Steps for styled lines as fractions over denStyleStep: xStyleStep is the advance per pixel
    // of an x-major line, yStyleStep of a y-major one. Unequal values keep dashes the same length
    // on devices whose pixels are not square.
    LONG xStyleStep;
    LONG yStyleStep;
    LONG denStyleStep;
    // Where the printable area begins on the sheet, in device pixels; szlPhysSize is the whole
    // sheet. On a printer ulHorzRes and ulVertRes cover only the printable part.
    POINTL ptlPhysOffset;
    SIZEL szlPhysSize;
    ULONG ulNumPalReg;
    COLORINFO ciDevice;
    ULONG ulDevicePelsDPI;
    ULONG ulPrimaryOrder;
    ULONG ulHTPatternSize;
    ULONG ulHTOutputFormat;
    ULONG flHTFlags;
    ULONG ulVRefresh;
    ULONG ulBltAlignment;
    ULONG ulPanningHorzRes;
    ULONG ulPanningVertRes;
    ULONG xPanningAlignment;
    ULONG yPanningAlignment;
    // The size of the driver's own halftone patterns at pHTPatA to pHTPatC, used when
    // ulHTPatternSize is HT_PATSIZE_USER.
    ULONG cxHTPat;
    ULONG cyHTPat;
    // The pointers start at offset 280 in both 32-bit and 64-bit builds. The fields after them
    // move with the pointer size: flShadeBlend is at 292 or at 304.
    LPBYTE pHTPatA;
    LPBYTE pHTPatB;
    LPBYTE pHTPatC;
    ULONG flShadeBlend;
    ULONG ulPhysicalPixelCharacteristics;
    ULONG ulPhysicalPixelGamma;
} GDIINFO, *PGDIINFO;

typedef struct tagDEVINFO {
    // Filled by DrvEnablePDEV within cjDevInfo bytes. These capabilities shape what the engine
    // asks of the driver, so a bit set here is a promise the hooks must keep.
    FLONG flGraphicsCaps;
    LOGFONTW lfDefaultFont;
    LOGFONTW lfAnsiVarFont;
    LOGFONTW lfAnsiFixFont;
    ULONG cFonts;
    ULONG iDitherFormat;
    USHORT cxDither;
    USHORT cyDither;
    // Made with EngCreatePalette, and it must outlive the device's use of it. In a 64-bit build
    // four bytes of padding precede it, as the fields before it end at 292.
    HPALETTE hpalDefault;
    FLONG flGraphicsCaps2;
} DEVINFO, *PDEVINFO;

// Seven chromaticities of 12 bytes and nine further values of 4 make 84 + 36 = 120. These checks
// stop the build if a field is added, dropped or resized before the checked offset; drivers
// compiled elsewhere rely on the same layout.
static_assert(sizeof(COLORINFO) == 120, "COLORINFO layout");
static_assert(offsetof(GDIINFO, ciDevice) == 0x6C, "GDIINFO layout");
static_assert(offsetof(GDIINFO, ulDevicePelsDPI) == 0xE4, "GDIINFO layout");
// One flag word and three LOGFONTW records of 92 bytes: 4 + 3 * 92 = 280.
static_assert(offsetof(DEVINFO, cFonts) == 280, "DEVINFO layout");

// Surfaces.
typedef struct _SURFOBJ {
    // The driver's own value for the surface, as given to EngCreateDeviceSurface; hsurf is the
    // engine's handle for the same surface.
    DHSURF dhsurf;
    HSURF hsurf;
    DHPDEV dhpdev;
    HDEV hdev;
    SIZEL sizlBitmap;
    ULONG cjBits;
    PVOID pvBits;
    // The top row, so row y is at pvScan0 + y * lDelta in either orientation. A bottom-up 24-bit
    // bitmap 10 pixels wide and 4 high has rows of 30 bytes padded to 32: lDelta is -32, cjBits
    // 128 and pvScan0 is pvBits + 96. Do the arithmetic on a byte pointer and keep lDelta signed.
    PVOID pvScan0;
    LONG lDelta;
    ULONG iUniq;
    ULONG iBitmapFormat;
    // An STYPE_ value. Only for a bitmap type can the pixel fields be relied on.
    USHORT iType;
    USHORT fjBitmap;
} SURFOBJ, *PSURFOBJ;

// The driver-level exports and the device and document hooks, as the engine
// calls them.
typedef BOOL(WINAPI* PFN_DrvQueryDriverInfo)(DWORD dwMode, PVOID pBuffer, DWORD cbBuf,
                                             PDWORD pcbNeeded);
// The first call into a driver. cj is the size of the record at pded, so the driver must fill only
// the fields that fit; FALSE means the driver cannot be used.
typedef BOOL(WINAPI* PFN_DrvEnableDriver)(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
typedef VOID(WINAPI* PFN_DrvDisableDriver)();
// Starts a device: this call, then DrvCompletePDEV, then DrvEnableSurface. It returns the driver's
// DHPDEV, which is passed to the later device calls, or zero on failure. Teardown goes the other
// way: DrvDisableSurface, DrvDisablePDEV and last DrvDisableDriver.
typedef DHPDEV(WINAPI* PFN_DrvEnablePDEV)(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat,
                                          HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                                          ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                                          LPWSTR pwszDeviceName, HANDLE hDriver);
// Gives the driver the engine's final HDEV, which it should keep for later services such as
// EngAssociateSurface.
typedef VOID(WINAPI* PFN_DrvCompletePDEV)(DHPDEV dhpdev, HDEV hdev);
// Called while both devices exist, so that the driver can carry state from the old to the new
// before the old one is disabled. FALSE refuses the change.
typedef BOOL(WINAPI* PFN_DrvResetPDEV)(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
typedef VOID(WINAPI* PFN_DrvDisablePDEV)(DHPDEV dhpdev);
typedef HSURF(WINAPI* PFN_DrvEnableSurface)(DHPDEV dhpdev);
typedef VOID(WINAPI* PFN_DrvDisableSurface)(DHPDEV dhpdev);
// Opens a print job. DrvStartPage and DrvSendPage then bracket each page, and DrvEndDoc closes the
// job, with ED_ABORTDOC when it was cancelled.
typedef BOOL(WINAPI* PFN_DrvStartDoc)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
typedef BOOL(WINAPI* PFN_DrvEndDoc)(SURFOBJ* pso, FLONG fl);
typedef BOOL(WINAPI* PFN_DrvStartPage)(SURFOBJ* pso);
typedef BOOL(WINAPI* PFN_DrvSendPage)(SURFOBJ* pso);
// cjIn and cjOut are the byte limits of the two buffers. Zero means the escape is not supported; a
// driver's negative error code arrives as a large unsigned number, so cast to LONG before testing
// the sign.
typedef ULONG(WINAPI* PFN_DrvEscape)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                                     PVOID pvOut);

// Clips.
typedef struct _CLIPOBJ {
    // A key for cached work: an unchanged nonzero value means the clip is the same as before. Zero
    // means nothing should be cached. The iUniq of surfaces, translations and fonts works in the
    // same way.
    ULONG iUniq;
    // Bounds of the clip, with right and bottom exclusive. For a complex clip they only enclose
    // it, so drawing to the bounds alone would paint too much.
    RECTL rclBounds;
    BYTE iDComplexity;
    BYTE iFComplexity;
    BYTE iMode;
    BYTE fjOptions;
} CLIPOBJ, *PCLIPOBJ;

typedef struct _ENUMRECTS {
    ULONG c;
    // Declared with one element but sized by the caller. A buffer for n rectangles takes 4 + 16 *
    // n bytes, so 20 need 324; only the first c are valid after a call.
    RECTL arcl[1];
} ENUMRECTS, *PENUMRECTS;

// Paths, in 28.4 fixed point.
typedef struct _POINTFIX {
    FIX x;
    FIX y;
} POINTFIX, *PPOINTFIX;

typedef struct _RECTFX {
    FIX xLeft;
    FIX yTop;
    FIX xRight;
    FIX yBottom;
} RECTFX, *PRECTFX;

typedef struct _PATHOBJ {
    // PO_ flags for the path as a whole. PO_BEZIERS says that curves occur somewhere, while
    // PD_BEZIERS in a PATHDATA tells which records hold them.
    FLONG fl;
    ULONG cCurves;
} PATHOBJ, *PPATHOBJ;

typedef struct _PATHDATA {
    FLONG flags;
    ULONG count;
    // Points into the path's own storage, so the caller reads it and must not free it.
    POINTFIX* pptfx;
} PATHDATA, *PPATHDATA;

// Brushes and colour translation.
typedef struct _BRUSHOBJ {
    // The colour for a solid brush, already in the target's format. 0xFFFFFFFF marks a pattern or
    // hatch brush, whose realisation comes from BRUSHOBJ_pvGetRbrush.
    ULONG iSolidColor;
    // The driver's realisation. Fetch it through BRUSHOBJ_pvGetRbrush and not from here, since the
    // field may still be NULL before the first request.
    PVOID pvRbrush;
    FLONG flColorType;
} BRUSHOBJ, *PBRUSHOBJ;

typedef struct _XLATEOBJ {
    ULONG iUniq;
    FLONG flXlate;
    // PAL_ kind of the source colours, and iDstType that of the destination. Bitfield and RGB
    // sources have no table to index, so they go through XLATEOBJ_iXlate.
    USHORT iSrcType;
    USHORT iDstType;
    ULONG cEntries;
    ULONG* pulXlate;
} XLATEOBJ, *PXLATEOBJ;

// Transforms and line attributes.
typedef struct _XFORMOBJ {
    // Not the transform itself. Read the matrix with XFORMOBJ_iGetXform and pass the object only
    // by pointer, as a copy of this one field is no use to the engine.
    ULONG ulReserved;
} XFORMOBJ, *PXFORMOBJ;

typedef struct _XFORML {
    // For row vectors: x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy. Swapping
    // eM12 and eM21 reverses the rotation.
    FLOATL eM11;
    FLOATL eM12;
    FLOATL eM21;
    FLOATL eM22;
    FLOATL eDx;
    FLOATL eDy;
} XFORML, *PXFORML;

typedef union _FLOAT_LONG {
    // Which member counts depends on LA_GEOMETRIC in the line's flags: e for a geometric line, l
    // for a cosmetic one. Reading the wrong one goes unnoticed by the compiler: 1.0 read as a LONG
    // is 1065353216.
    FLOATL e;
    LONG l;
} FLOAT_LONG, *PFLOAT_LONG;

typedef struct _LINEATTRS {
    FLONG fl;
    ULONG iJoin;
    ULONG iEndCap;
    FLOAT_LONG elWidth;
    FLOATL eMiterLimit;
    // The number of dash and gap lengths at pstyle; a solid line has none. The lengths are
    // FLOAT_LONG values read in the same way as elWidth.
    ULONG cstyle;
    PFLOAT_LONG pstyle;
    // Where the dash pattern stands as the path begins, so a line drawn over several calls can
    // continue its style without restarting.
    FLOAT_LONG elStyleState;
} LINEATTRS, *PLINEATTRS;

// Glyphs and strings.
typedef struct _GLYPHBITS {
    // The offset from the glyph's position to the bitmap's top left corner, commonly negative in y
    // as glyphs rise above the baseline.
    POINTL ptlOrigin;
    SIZEL sizlBitmap;
    // Rows are padded to a byte, not to four bytes as in a surface. A 1-bit glyph 9 wide and 12
    // high takes 2 * 12 = 24 bytes, and at 4 bits per pixel 5 * 12 = 60.
    BYTE aj[1];
} GLYPHBITS, *PGLYPHBITS;

typedef union _GLYPHDEF {
    GLYPHBITS* pgb;
    PATHOBJ* ppo;
} GLYPHDEF;

typedef struct _GLYPHPOS {
    HGLYPH hg;
    GLYPHDEF* pgdf;
    POINTL ptl;
} GLYPHPOS, *PGLYPHPOS;

typedef struct _POINTQF {
    // A 28.36 number. Its high 32 bits are a 28.4 FIX, so an advance of 8.5 pixels has 136 in
    // HighPart, and the low part adds precision when many advances are summed.
    LARGE_INTEGER x;
    LARGE_INTEGER y;
} POINTQF, *PPOINTQF;

typedef struct _GLYPHDATA {
    GLYPHDEF gdf;
    HGLYPH hg;
    // Advance, left edge and right edge of the ink along the baseline, in FIX. The space after the
    // glyph is fxD - fxAB: with 160, 16 and 144, a 10 pixel advance leaves one pixel on either
    // side.
    FIX fxD;
    FIX fxA;
    FIX fxAB;
    FIX fxInkTop;
    FIX fxInkBottom;
    RECTL rclInk;
    POINTQF ptqD;
} GLYPHDATA, *PGLYPHDATA;

typedef struct _STROBJ {
    ULONG cGlyphs;
    FLONG flAccel;
    // Nonzero when every glyph advances by the same amount; zero means positions have to be taken
    // glyph by glyph.
    ULONG ulCharInc;
    RECTL rclBkGround;
    // NULL when the positions are not available in one array. The driver must then loop over
    // STROBJ_bEnum instead of indexing here.
    GLYPHPOS* pgp;
    LPWSTR pwszOrg;
} STROBJ, *PSTROBJ;

typedef struct _FONTOBJ {
    ULONG iUniq;
    ULONG iFace;
    ULONG cxMax;
    FLONG flFontType;
    ULONG_PTR iTTUniq;
    ULONG_PTR iFile;
    SIZE sizLogResPpi;
    ULONG ulStyleSize;
    // Left to the driver that draws with the font, for its cached data; pvProducer belongs to the
    // driver that supplies the font. Neither should touch the other's field, and each releases its
    // own when the font is destroyed.
    PVOID pvConsumer;
    PVOID pvProducer;
} FONTOBJ, *PFONTOBJ;

// Font metrics. The dp fields are byte offsets from the start of the
// record, 32 bits wide as in the font resources.
typedef LONG PTRDIFF32;

typedef struct _IFIMETRICS {
    // The size of the record together with the strings and tables that follow it, so it can exceed
    // sizeof(IFIMETRICS). Copy cjThis bytes, or the offsets below point outside the copy.
    ULONG cjThis;
    ULONG cjIfiExtra;
    // Add it to a byte pointer to the record: an offset of 184 names a string 184 bytes from
    // cjThis. Adding it to an IFIMETRICS pointer would scale it by the record's size.
    PTRDIFF32 dpwszFamilyName;
    PTRDIFF32 dpwszStyleName;
    PTRDIFF32 dpwszFaceName;
    PTRDIFF32 dpwszUniqueName;
    PTRDIFF32 dpFontSim;
    LONG lEmbedId;
    LONG lItalicAngle;
    LONG lCharBias;
    PTRDIFF32 dpCharSets;
    BYTE jWinCharSet;
    BYTE jWinPitchAndFamily;
    USHORT usWinWeight;
    ULONG flInfo;
    USHORT fsSelection;
    USHORT fsType;
    // The scale for the other fwd metrics, which are in design units. With 2048 units per em, a
    // value of 1024 is 8 pixels at 16 pixels per em; a zero here would make that division fail.
    FWORD fwdUnitsPerEm;
    FWORD fwdLowestPPEm;
    FWORD fwdWinAscender;
    FWORD fwdWinDescender;
    FWORD fwdMacAscender;
    FWORD fwdMacDescender;
    FWORD fwdMacLineGap;
    FWORD fwdTypoAscender;
    FWORD fwdTypoDescender;
    FWORD fwdTypoLineGap;
    FWORD fwdAveCharWidth;
    FWORD fwdMaxCharInc;
    FWORD fwdCapHeight;
    FWORD fwdXHeight;
    FWORD fwdSubscriptXSize;
    FWORD fwdSubscriptYSize;
    FWORD fwdSubscriptXOffset;
    FWORD fwdSubscriptYOffset;
    FWORD fwdSuperscriptXSize;
    FWORD fwdSuperscriptYSize;
    FWORD fwdSuperscriptXOffset;
    FWORD fwdSuperscriptYOffset;
    FWORD fwdUnderscoreSize;
    FWORD fwdUnderscorePosition;
    FWORD fwdStrikeoutSize;
    FWORD fwdStrikeoutPosition;
    BYTE chFirstChar;
    BYTE chLastChar;
    BYTE chDefaultChar;
    BYTE chBreakChar;
    // These need a 16-bit WCHAR. With a wider one ptlBaseline would move from 120 and the check
    // below would stop the build.
    WCHAR wcFirstChar;
    WCHAR wcLastChar;
    WCHAR wcDefaultChar;
    WCHAR wcBreakChar;
    POINTL ptlBaseline;
    POINTL ptlAspect;
    POINTL ptlCaret;
    RECTL rclFontBox;
    BYTE achVendId[4];
    ULONG cKerningPairs;
    ULONG ulPanoseCulture;
    PANOSE panose;
} IFIMETRICS, *PIFIMETRICS;

// The offsets are the same in 32-bit and 64-bit builds, because the record holds no pointers.
// Replacing a PTRDIFF32 by a pointer-sized type would trip these checks.
static_assert(offsetof(IFIMETRICS, dpFontSim) == 24, "IFIMETRICS layout");
static_assert(offsetof(IFIMETRICS, jWinCharSet) == 44, "IFIMETRICS layout");
static_assert(offsetof(IFIMETRICS, flInfo) == 48, "IFIMETRICS layout");
static_assert(offsetof(IFIMETRICS, fwdUnitsPerEm) == 56, "IFIMETRICS layout");
static_assert(offsetof(IFIMETRICS, chFirstChar) == 108, "IFIMETRICS layout");
static_assert(offsetof(IFIMETRICS, wcFirstChar) == 112, "IFIMETRICS layout");
static_assert(offsetof(IFIMETRICS, ptlBaseline) == 120, "IFIMETRICS layout");
static_assert(offsetof(IFIMETRICS, rclFontBox) == 144, "IFIMETRICS layout");
static_assert(offsetof(IFIMETRICS, panose) == 172, "IFIMETRICS layout");

// Simulated faces of a font: offsets from the FONTSIM record of one
// FONTDIFF each, 0 when the simulation is not offered.
typedef struct _FONTSIM {
    PTRDIFF32 dpBold;
    PTRDIFF32 dpItalic;
    PTRDIFF32 dpBoldItalic;
} FONTSIM, *PFONTSIM;

typedef struct _FONTDIFF {
    BYTE jReserved1;
    BYTE jReserved2;
    BYTE jReserved3;
    // The values here replace those of the base font for the simulated face; they are not amounts
    // to add.
    BYTE bWeight;
    USHORT usWinWeight;
    USHORT fsSelection;
    FWORD fwdAveCharWidth;
    FWORD fwdMaxCharInc;
    POINTL ptlCaret;
} FONTDIFF, *PFONTDIFF;

static_assert(sizeof(FONTDIFF) == 20, "FONTDIFF layout");

typedef struct _WCRUN {
    // The run covers wcLow to wcLow + cGlyphs - 1, and the glyph for wc is phg[wc - wcLow]. With
    // wcLow 0x41 and 26 glyphs, 0x43 takes phg[2]. A NULL phg means the handle is the character
    // code itself.
    WCHAR wcLow;
    USHORT cGlyphs;
    HGLYPH* phg;
} WCRUN, *PWCRUN;

typedef struct _FD_GLYPHSET {
    ULONG cjThis;
    FLONG flAccel;
    ULONG cGlyphsSupported;
    ULONG cRuns;
    // cRuns entries follow, in rising order of character. With 64-bit pointers each run takes 16
    // bytes, so three runs need 16 + 3 * 16 = 64 bytes before any handle arrays.
    WCRUN awcrun[1];
} FD_GLYPHSET, *PFD_GLYPHSET;

typedef struct _POINTE {
    FLOATL x;
    FLOATL y;
} POINTE, *PPOINTE;

typedef struct _FD_XFORM {
    FLOATL eXX;
    FLOATL eXY;
    FLOATL eYX;
    FLOATL eYY;
} FD_XFORM, *PFD_XFORM;

typedef struct _FD_DEVICEMETRICS {
    FLONG flRealizedType;
    // Unit vectors along the baseline and, in pteSide, towards the ascenders. For upright text
    // they are (1, 0) and (0, -1), as device y runs downwards.
    POINTE pteBase;
    POINTE pteSide;
    // The common advance width in pixels when the glyphs share one, otherwise zero.
    LONG lD;
    FIX fxMaxAscender;
    FIX fxMaxDescender;
    POINTL ptlUnderline1;
    POINTL ptlStrikeOut;
    POINTL ptlULThickness;
    POINTL ptlSOThickness;
    ULONG cxMax;
    ULONG cyMax;
    // The largest glyph's byte size, so that a caller can allocate one buffer for any glyph of the
    // font.
    ULONG cjGlyphMax;
    FD_XFORM fdxQuantized;
    LONG lNonLinearExtLeading;
    LONG lNonLinearIntLeading;
    LONG lNonLinearMaxCharWidth;
    LONG lNonLinearAvgCharWidth;
    LONG lMinA;
    LONG lMinC;
    LONG lMinD;
    LONG alReserved[1];
} FD_DEVICEMETRICS, *PFD_DEVICEMETRICS;

// 31 fields of four bytes, counting both halves of the points: 31 * 4 = 124.
static_assert(sizeof(FD_DEVICEMETRICS) == 124, "FD_DEVICEMETRICS layout");

typedef struct _FD_KERNINGPAIR {
    WCHAR wcFirst;
    WCHAR wcSecond;
    // In design units and signed: a negative value draws the pair together. At 2048 units per em,
    // -128 is one pixel less at 16 pixels per em.
    FWORD fwdKern;
} FD_KERNINGPAIR;

typedef struct _ENG_TIME_FIELDS {
    USHORT usYear;
    USHORT usMonth;
    USHORT usDay;
    USHORT usHour;
    USHORT usMinute;
    USHORT usSecond;
    USHORT usMilliseconds;
    // Sunday is 0. It comes last here but third in SYSTEMTIME, so the two records must be copied
    // field by field.
    USHORT usWeekday;
} ENG_TIME_FIELDS, *PENG_TIME_FIELDS;

// Surfaces. A bitmap's pixels are addressed from pvScan0, lDelta bytes per
// row (negative for a bottom-up bitmap, whose pvBits is its last row).
// An RLE bitmap (BMF_4RLE, BMF_8RLE) needs pvBits, with lWidth the byte
// count of its encoded data; it can be a source only.
ENGAPI HSURF WINAPI EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
ENGAPI HBITMAP WINAPI EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl,
                                      PVOID pvBits);
// Ties a surface to its device and chooses the calls the driver handles. Do this before
// DrvEnableSurface returns the handle, since until then drawing on it has no device to go to.
ENGAPI BOOL WINAPI EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
ENGAPI BOOL WINAPI EngDeleteSurface(HSURF hsurf);
// The SURFOBJ may be used only until the matching EngUnlockSurface. Unlock before
// EngDeleteSurface, and check for NULL, which means the lock failed.
ENGAPI SURFOBJ* WINAPI EngLockSurface(HSURF hsurf);
ENGAPI VOID WINAPI EngUnlockSurface(SURFOBJ* pso);
// For a printer that renders a page in strips: pages on the surface are then played back through
// DrvStartBanding and DrvNextBand.
ENGAPI BOOL WINAPI EngMarkBandingSurface(HSURF hsurf);

// Palettes. PAL_INDEXED entries are 0x00BBGGRR; PAL_RGB colours are
// 0x00BBGGRR and PAL_BGR colours 0x00RRGGBB.
ENGAPI HPALETTE WINAPI EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                        FLONG flGreen, FLONG flBlue);
ENGAPI BOOL WINAPI EngDeletePalette(HPALETTE hpal);
ENGAPI ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);

// Drawing into bitmaps.
ENGAPI BOOL WINAPI EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
// prclDest gives the size, and pptlSrc the source pixel for its top left corner. With a
// destination at (10, 10) and a source point (3, 4), pixel (12, 11) comes from (5, 5). A NULL pxlo
// means no colour translation.
ENGAPI BOOL WINAPI EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               RECTL* prclDest, POINTL* pptlSrc);
// The low byte of rop4 applies where the mask is 1 and the next byte where it is 0. 0xAACC copies
// the source (0xCC) under the mask and keeps the target (0xAA) elsewhere; 0xCCCC is a plain copy
// that needs no mask.
ENGAPI BOOL WINAPI EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                             XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                             BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
ENGAPI BOOL WINAPI EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                 XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                 RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);

typedef USHORT* PUSHORT;

// Text and time. Conversions use the ANSI code page; a character it lacks
// becomes '?', and a character whose bytes do not all fit is left out.
ENGAPI VOID WINAPI EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage);
// Both lengths are in bytes: five UTF-16 units are passed as 10. Only the counted characters are
// converted, so the result has no terminator unless the count includes one.
ENGAPI VOID WINAPI EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                                          PULONG BytesInMultiByteString, PWSTR UnicodeString,
                                          ULONG BytesInUnicodeString);
ENGAPI VOID WINAPI EngQueryLocalTime(PENG_TIME_FIELDS ptf);
// The resource of type iType and number iName in the table of module h
// (see WinplatResourceTable), with its size; NULL with the last error of
// the lookup.
ENGAPI PVOID WINAPI EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize);

// Clips. EngCreateClip gives a DC_TRIVIAL clip for the caller to set.
// CLIPOBJ_bEnum fills an ENUMRECTS of cj bytes and returns FALSE with the
// last batch. CLIPOBJ_ppoGetPath gives a new path the caller deletes with
// EngDeletePath.
ENGAPI CLIPOBJ* WINAPI EngCreateClip(VOID);
// For clips from EngCreateClip only. A clip passed to a hook belongs to the engine.
ENGAPI VOID WINAPI EngDeleteClip(CLIPOBJ* pco);
// Call it before CLIPOBJ_bEnum to set the rectangle order. cLimit caps the counting and not the
// enumeration; a clip with more rectangles answers 0xFFFFFFFF.
ENGAPI ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection,
                                       ULONG cLimit);
// Use the batch before testing the result, in a do-while loop: a plain while loop would lose the
// rectangles of the last batch.
ENGAPI BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
ENGAPI PATHOBJ* WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

// Paths. PATHOBJ_bEnum returns FALSE with the last record; the points stay
// valid until the path is deleted.
ENGAPI VOID WINAPI PATHOBJ_vEnumStart(PATHOBJ* ppo);
// The same loop shape applies, as the record that comes with FALSE still has to be drawn.
ENGAPI BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
ENGAPI VOID WINAPI PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx);
ENGAPI VOID WINAPI EngDeletePath(PATHOBJ* ppo);

// Transforms. Results are rounded to the nearest unit, halves away from
// zero.
ENGAPI ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
// iMode is an XF_ value and decides whether pvIn and pvOut hold POINTL or POINTFIX. Scaling 3 by
// 1.5 gives 4.5: XF_LTOL writes 5 (and -5 for -3), while XF_LTOFX keeps the fraction as 72. The
// inverse modes need a matrix that can be inverted.
ENGAPI BOOL WINAPI XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn,
                                        PVOID pvOut);

// Hatch indexes below this one name a hatch; a pattern brush is realised
// with iHatch HS_DDI_MAX.
#define HS_DDI_MAX 6

// Brushes. BRUSHOBJ_pvGetRbrush gives the driver's realisation of a pattern
// or hatch brush, calling the driver's DrvRealizeBrush the first time (once
// per brush, whatever it answers); NULL for a solid brush or when the driver
// did not realise it. BRUSHOBJ_pvAllocRbrush, called from DrvRealizeBrush,
// gives cj zero-filled bytes that the engine frees with the brush; a second
// call replaces (and frees) the first.
typedef BOOL(WINAPI* PFN_DrvRealizeBrush)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern,
                                          SURFOBJ* psoMask, XLATEOBJ* pxlo, ULONG iHatch);
ENGAPI PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// NULL has two meanings, so check iSolidColor first; for a brush that is not solid it means the
// realisation failed.
ENGAPI PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);

// Strings. STROBJ_bEnum gives the next batch of glyph positions and TRUE
// while more follow, FALSE with the last batch (DDI_ERROR for a string the
// engine did not make). A GLYPHPOS's pgdf is NULL: glyphs come from
// FONTOBJ_cGetGlyphs.
ENGAPI VOID WINAPI STROBJ_vEnumStart(STROBJ* pstro);
// Both outputs describe the batch just given, so read *pc positions from *ppgpos before acting on
// the result.
ENGAPI BOOL WINAPI STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos);

// Fonts. FONTOBJ_cGetGlyphs takes one glyph (FO_GLYPHBITS) and gives 1 with
// its GLYPHDATA, valid until the next call on the font; 0 on failure.
#define FD_ERROR 0xFFFFFFFF
typedef PIFIMETRICS(WINAPI* PFN_DrvQueryFont)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace,
                                              ULONG_PTR* pid);
// iMode is a QFT_ value and decides the type behind the result: FD_GLYPHSET for QFT_GLYPHSET,
// FD_KERNINGPAIR records for QFT_KERNPAIRS. Cast accordingly.
typedef PVOID(WINAPI* PFN_DrvQueryFontTree)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace,
                                            ULONG iMode, ULONG_PTR* pid);
// iMode is a QFD_ value. A glyph bitmap takes two calls: with a NULL pv the answer is the size
// needed, then the data goes into a buffer of cjSize bytes. QFD_MAXEXTENTS writes an
// FD_DEVICEMETRICS instead. Check for FD_ERROR before using the answer as a size.
typedef LONG(WINAPI* PFN_DrvQueryFontData)(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg,
                                           GLYPHDATA* pgd, PVOID pv, ULONG cjSize);
// Drawing hooks. The path, fill and text hooks answer TRUE when done,
// FALSE for the engine to draw the call itself, DDI_ERROR when it failed.
typedef BOOL(WINAPI* PFN_DrvBitBlt)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask,
                                    CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc,
                                    POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
typedef BOOL(WINAPI* PFN_DrvCopyBits)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco,
                                      XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc);
typedef BOOL(WINAPI* PFN_DrvStretchBlt)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask,
                                        CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                                        POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                        POINTL* pptlMask, ULONG iMode);
// A NULL prclOpaque means the background is left alone. mix packs two raster operations,
// foreground in the low byte and background in the next: 0x0D0D is R2_COPYPEN for both.
typedef BOOL(WINAPI* PFN_DrvTextOut)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                                     RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                                     BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
// The path is already in device coordinates. pxo is there for the pen of a geometric line, whose
// width is in world units, and must not be applied to the points again.
typedef BOOL(WINAPI* PFN_DrvStrokePath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                        BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs,
                                        MIX mix);
typedef BOOL(WINAPI* PFN_DrvFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                                      POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
typedef BOOL(WINAPI* PFN_DrvStrokeAndFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco,
                                               XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                               LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                               POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
// Banding: the first band and each next one; (-1, -1) ends the page.
typedef BOOL(WINAPI* PFN_DrvStartBanding)(SURFOBJ* pso, POINTL* pptl);
// pptl returns the origin of the next band. The engine draws the page again for each one, so the
// driver must finish the current band before moving on.
typedef BOOL(WINAPI* PFN_DrvNextBand)(SURFOBJ* pso, POINTL* pptl);

ENGAPI IFIMETRICS* WINAPI FONTOBJ_pifi(FONTOBJ* pfo);
ENGAPI XFORMOBJ* WINAPI FONTOBJ_pxoGetXform(FONTOBJ* pfo);
// With FO_GLYPHBITS the bitmap is at gdf.pgb of the GLYPHDATA that ppvGlyph receives. Copy what
// has to last before asking for another glyph.
ENGAPI ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg,
                                       PVOID* ppvGlyph);
