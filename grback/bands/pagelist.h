// The display list of one page: nodes linked into every band their vertical
// extent touches, clip nodes, brush patterns and the counters of the
// printer's object and pattern stores. All coordinates are in the printer's
// page (the driver's page turned by the rotation code).
#pragma once

#include <cstddef>

#include "channel.h"
#include "store.h"

struct DLFONTREC;

// Node types.
#define DLN_VECTOR 1
#define DLN_TEXT 2
#define DLN_DEVTEXT 3
#define DLN_SPANS 4
#define DLN_IMAGE 6

// DL_FILLATTR.fwFlags
#define DLA_OUTLINE 0x01
#define DLA_PATTERN 0x02

// Clip kinds; the 0x100 bit selects the winding rule.
#define DLCLIP_RECT 1
#define DLCLIP_POLYGON 2
#define DLCLIP_FIGURE 3
#define DLCLIP_WINDING 0x100

// Fill part shared by the attributes of every node type but images.
typedef struct DL_FILLATTR {
    WORD fwFlags;
    BYTE bBkMode;
    BYTE bRop;
    DWORD crColorA;  // 0x00BBGGRR
    DWORD crColorB;
} DL_FILLATTR;

// Drawing attributes of vector objects and span regions.
typedef struct DL_DRAWATTR {
    DL_FILLATTR fill;
    DWORD dwMiterLimit;  // times 256
    WORD wPenWidth;
    DWORD dwDashMask;
    BYTE bEndCap;
    BYTE bJoin;
    BYTE bPenExtra;
    BYTE bPatternX;
    BYTE bPatternY;
    SHORT sCount;  // points minus one, 2 for a rectangle
    BYTE bMode;
    BYTE bClosed;
    WORD wShape;
} DL_DRAWATTR;

// Text attributes: colours, background, ROP and the turned position.
typedef struct DL_TEXTATTR {
    DL_FILLATTR fill;
    SHORT x;
    SHORT y;
} DL_TEXTATTR;

// Image attributes of an image node.
typedef struct IMAGEATTR {
    WORD wBrushFlag;  // 2: a brush is attached
    BYTE bBkMode;
    BYTE bRop3;
    DWORD crColorA;
    DWORD crColorB;
    BYTE bBrushX;
    BYTE bBrushY;
    BYTE bFlags;
    BYTE bReserved;
    WORD wDstX;
    WORD wDstY;
    WORD wDstCx;
    WORD wDstCy;
    WORD wSrcX;
    WORD wSrcY;
    WORD wSrcCx;
    WORD wSrcCy;
} IMAGEATTR;
static_assert(offsetof(IMAGEATTR, wBrushFlag) == 0 && offsetof(IMAGEATTR, bBkMode) == 2 &&
                  offsetof(IMAGEATTR, bRop3) == 3 && offsetof(IMAGEATTR, crColorA) == 4 &&
                  offsetof(IMAGEATTR, crColorB) == 8 && offsetof(IMAGEATTR, bBrushX) == 12 &&
                  offsetof(IMAGEATTR, bBrushY) == 13 && offsetof(IMAGEATTR, bFlags) == 14 &&
                  offsetof(IMAGEATTR, bReserved) == 15 && offsetof(IMAGEATTR, wDstX) == 16 &&
                  offsetof(IMAGEATTR, wDstY) == 18 && offsetof(IMAGEATTR, wDstCx) == 20 &&
                  offsetof(IMAGEATTR, wDstCy) == 22 && offsetof(IMAGEATTR, wSrcX) == 24 &&
                  offsetof(IMAGEATTR, wSrcY) == 26 && offsetof(IMAGEATTR, wSrcCx) == 28 &&
                  offsetof(IMAGEATTR, wSrcCy) == 30,
              "IMAGEATTR offsets");
static_assert(sizeof(IMAGEATTR) == 32, "IMAGEATTR size");

// IMAGEATTR.bFlags
#define IA_DEPTHMASK 0x03
#define IA_PLANAR 0x04
#define IA_GRAY 0x08
#define IA_METHODSTREAM 0x10
#define IA_PLAIN 0x40
#define IA_FLAG80 0x80

typedef struct DL_RECT16 {
    SHORT left;
    SHORT top;
    SHORT right;
    SHORT bottom;
} DL_RECT16;

typedef struct DL_CLIPNODE {
    WORD wObjectId;
    DWORD dwGenMark;
    DWORD dwCost;
    SHORT sKind;
    WORD cbData;
    DL_CHUNK* pData;  // big-endian coordinates, kind 2
    SHORT sCount;     // 2 for a rectangle, else points minus one
    DL_RECT16 box;
    struct DL_CLIPNODE* pNext;
} DL_CLIPNODE;

typedef struct DL_PATTERN {
    WORD wId;  // sent as one byte; 0 until defined
    WORD wGenMark;
    DWORD dwCost;
    BYTE bColor;      // 0 one bit per pixel, 1 24-bit
    BYTE bEdge;       // 16, 32 or 64
    WORD cbData;      // compressed length
    DL_CHUNK* pData;  // kind 4, NULL when the length is 0
    struct DL_PATTERN* pNext;
} DL_PATTERN;

typedef struct DL_NODE {
    WORD wObjectId;
    DWORD dwGenMark;  // object generation of the definition, 0 never
    DWORD dwCost;
    WORD wType;
    LONG cbData;
    void* pTypePart;   // points into u
    DL_CHUNK* pData;   // images: the palette list
    DL_CHUNK* pData2;  // images: the image data list
    DL_CLIPNODE* pClip;
    DL_PATTERN* pPattern;
    struct DLFONTREC* pFont;
    struct DL_NODE* pNext;
    union {
        DL_DRAWATTR draw;
        DL_TEXTATTR text;
        IMAGEATTR image;
    } u;
} DL_NODE;

typedef struct DL_BANDLINK {
    DL_NODE* pNode;
    struct DL_BANDLINK* pNext;
} DL_BANDLINK;

typedef struct DL_BANDENTRY {
    LONG cNodes;
    DL_BANDLINK* pFirst;
    DL_BANDLINK* pLast;
    DL_BANDLINK* pSpare;  // links allocated for the band and not yet used
    WORD cSpare;
} DL_BANDENTRY;

// Attribute caches of the printer's graphics state.
typedef struct DL_FILLCACHE {
    BOOL fValid;
    BYTE bBkMode;
    BYTE bRop;
    DWORD crColorA;
    DWORD crColorB;
} DL_FILLCACHE;

typedef struct DL_LINECACHE {
    BOOL fValid;
    WORD wPenWidth;
    DWORD dwDashMask;
    BYTE bPenExtra;
    BYTE bEndCap;
    BYTE bJoin;
    DWORD dwMiterLimit;
} DL_LINECACHE;

typedef struct DL_PATCACHE {
    BOOL fValid;
    WORD wId;
    BYTE x;
    BYTE y;
} DL_PATCACHE;

typedef struct DL_PAGELIST {
    WORD wRotation;
    WORD cxPage;  // driver page
    WORD cyPage;
    WORD cyBand;
    WORD cyPrinter;  // page length in the printer's orientation
    LONG cBands;
    DL_BANDENTRY* pBands;
    LONG cObjects;
    DWORD dwObjectGen;
    DL_NODE* pNodes;  // newest first
    DWORD dwObjectLimit;
    DWORD dwObjectUse;
    DL_CLIPNODE* pClips;  // newest first
    WORD wPatternGen;
    DL_PATTERN* pPatterns;  // newest first
    DWORD dwPatternLimit;
    DWORD dwPatternUse;
    WORD wNextObjectId;
    WORD wNextPatternId;
    SHORT sCurrentClip;
    DL_FILLCACHE fillCache;
    DL_LINECACHE lineCache;
    DL_PATCACHE patCache;
    DL_CHANNEL* pChannel;
    WORD wEmitStatus;  // first failure of the emission that left the channel sound
} DL_PAGELIST;

// Parameters a display list is made from.
typedef struct DL_PAGEPARAMS {
    WORD wRotation;
    WORD cxPage;
    WORD cyPage;
    WORD cyBand;
    WORD cyPrinter;
    DWORD dwObjectLimit;
    DWORD dwPatternLimit;
} DL_PAGEPARAMS;

// 0, DLERR_PARAM for a band height of 0, or DLERR_NOMEMORY.
WORD PageListCreate(DL_PAGELIST* pl, DL_CHANNEL* ch, const DL_PAGEPARAMS* pp);
void PageListFree(DL_PAGELIST* pl);
DL_PAGEPARAMS PageListParams(const DL_PAGELIST* pl);

DL_POOLOWNER ListNodeKey(const DL_PAGELIST* pl);
DL_NODE* NodeAlloc(DL_PAGELIST* pl, WORD wType);
void NodeFree(DL_NODE* node);
WORD NodeInsert(DL_PAGELIST* pl, DL_NODE* node, SHORT top, SHORT bottom);

// Clip of a drawing call: the newest clip node when it equals the new one.
// points: 2 for a rectangle, else the points of the data.
DL_CLIPNODE* ClipNodeCreate(DL_PAGELIST* pl, SHORT sKind, const BYTE* pData, DWORD cbData,
                            LONG cPoints, const DL_RECT16* box);
// Rectangle clip of a span region, right and bottom exclusive, driver page.
DL_CLIPNODE* ClipRectNode(DL_PAGELIST* pl, const RECTL* rc);

// A new object or pattern generation; on a wrap the marks of the page's
// nodes and clips, or of its patterns, are reset to 0.
void ObjectGenNext(DL_PAGELIST* pl);
void PatternGenNext(DL_PAGELIST* pl);

// Rotation from the driver's page into the printer's page, saturated to
// signed 16 bits: by the list's rotation code (that of the page set-up), or
// by another code (the context's, after DLOP_SETROTATION).
POINTS RotatePointAs(const DL_PAGELIST* pl, WORD wRotation, LONG x, LONG y);
DL_RECT16 RotateRectAs(const DL_PAGELIST* pl, WORD wRotation, const RECTL* rc);
POINTS RotatePoint(const DL_PAGELIST* pl, LONG x, LONG y);
void RotatePoints(const DL_PAGELIST* pl, const POINTL* in, LONG n, POINTS* out);
DL_RECT16 RotateRect(const DL_PAGELIST* pl, const RECTL* rc);
DL_RECT16 RotateRect(const DL_PAGELIST* pl, const DL_RECT16* rc);
DL_RECT16 RotateCorners(const DL_PAGELIST* pl, POINTL a, POINTL b);
// Edge form: the mirrored coordinates of turned inclusive values plus 1.
void EdgeAdjust(WORD wRotation, DL_RECT16* rc);
void EdgeAdjust(WORD wRotation, POINTS* pts, LONG n);
