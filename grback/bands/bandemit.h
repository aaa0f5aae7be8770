// Band emission and the printer's stores: node attributes from the caller's
// records, printer-memory costs, brush patterns, the object, pattern and
// font store bookkeeping and the attribute caches.
#pragma once

#include "fontcache.h"
#include "pagelist.h"

// DrawDecision results; also the operation written into the attributes.
#define DLDRAW_OUTLINE 0
#define DLDRAW_FILL 1
#define DLDRAW_BOTH 2
#define DLDRAW_BOTHAPART 3
#define DLDRAW_NOTHING 4
// Span regions take the pen and the brush when given.
#define DLDRAW_SPANS (-1)

// Items of ObjectCost.
#define DLCOST_SHAPE 0  // n points of shape code s
#define DLCOST_RECTCLIP 1
#define DLCOST_POLYCLIP 2    // n points
#define DLCOST_FIGURECLIP 3  // n points
#define DLCOST_TEXT 4        // n codes
#define DLCOST_FONT 5
#define DLCOST_GLYPH 6    // n bitmap bytes
#define DLCOST_PATTERN 7  // s: 1 for 24 bits, 0 for one bit
#define DLCOST_STRIP 8    // n pixels by s lines

// Pattern store: ids are one byte, 254 and up are never given out.
#define DL_MAXPATTERNID 253

BYTE Rop2Byte(SHORT wRop2);
BYTE ModeByte(WORD wShape, int op);
int DrawDecision(const DL_BRUSH* brush, const DL_PEN* pen, const DL_ATTR* attr);
void AttrFromCall(DL_DRAWATTR* a, const DL_ATTR* attr, const DL_PEN* pen, const DL_BRUSH* brush,
                  WORD wShape, SHORT sCount, int op, BYTE bClosed);
// The text, span and image encoders turn by the context's rotation code.
void TextAttrFromCall(const DL_PAGELIST* pl, WORD wRotation, DL_TEXTATTR* a, const DL_ATTR* attr,
                      LONG x, LONG y);
// cxSrc, cySrc: the source size; dst: the destination in the driver's page,
// right and bottom exclusive.
void ImageAttrBuild(const DL_PAGELIST* pl, WORD wRotation, IMAGEATTR* ia, const DL_ATTR* attr,
                    const DL_BRUSH* brush, DWORD dwRop, WORD wBitsPixel, LONG cxSrc, LONG cySrc,
                    const RECTL* dst);
DWORD ObjectCost(int item, DWORD n, DWORD s);

// The page's pattern entry for the brush, new or shared; NULL for a brush
// without a pattern or when memory fails.
DL_PATTERN* PatternFromBrush(DL_PAGELIST* pl, const DL_BRUSH* brush);
// Turns a square pattern of edge pixels by the rotation code into dst.
void PatternTurn(const BYTE* src, BYTE* dst, WORD edge, BOOL f24, WORD wRotation);

// Store bookkeeping; each returns 1 when it cleared its store. A forced
// add never clears: it takes the item into a store that was just cleared
// for it.
int ObjectStoreAdd(DL_PAGELIST* pl, DWORD cost, BOOL fForce);
void ObjectStoreClear(DL_PAGELIST* pl);
int PatternDownload(DL_PAGELIST* pl, DL_PATTERN* pat);
int FontStoreAdd(DL_CHANNEL* ch, DLFONTCACHE* fc, DWORD cost, BOOL fForce);

void FillAttrSend(DL_PAGELIST* pl, const DL_FILLATTR* a);
void LineAttrSend(DL_PAGELIST* pl, const DL_DRAWATTR* a);
void PatternSelect(DL_PAGELIST* pl, const DL_PATTERN* pat, BYTE x, BYTE y);
void ImageAttrSend(DL_PAGELIST* pl, const IMAGEATTR* ia);

void ClipEmit(DL_PAGELIST* pl, DL_CLIPNODE* clip, BOOL fForce);
int ObjectDefine(DL_PAGELIST* pl, DL_NODE* node, BOOL fForce);
// Command byte of a shape code (0x24, 0x25, 0x26), 0 for shapes without one.
BYTE ShapeOp(WORD wShape);
void ShapeCommand(DL_PAGELIST* pl, const DL_NODE* node);
void TextCommand(DL_PAGELIST* pl, const DL_NODE* node);
// Node data out, after its command: a spilled chunk that cannot be read
// back fails the channel, since the command already went out.
void SendData(DL_CHANNEL* ch, const DL_CHUNK* list);

// The bytes of a chunk list in one piece: an in-memory single chunk itself,
// else a copy in general memory handed out in *ppOwned (PoolFree it). NULL
// when the list is empty or cannot be loaded; the reason, DLERR_NOMEMORY or
// DLERR_WRITE (a spill read), then goes to *pwFail when given.
const BYTE* ListBytes(DL_CHANNEL* ch, const DL_CHUNK* list, BYTE** ppOwned, WORD* pwFail = nullptr);
// Whether a chunk list holds exactly these cb bytes (spilled chunks loaded).
bool ListEquals(DL_CHANNEL* ch, const DL_CHUNK* list, const BYTE* p, DWORD cb);

// 1 when the font store was reset for the node, 0 when not, or minus the
// status when the node's codes cannot be loaded (nothing was sent).
int GlyphDownload(DL_CHANNEL* ch, DLFONTCACHE* fc, const DL_NODE* node);
void ImageEmit(DL_PAGELIST* pl, const DL_NODE* node);
// The page's bands, then the pattern store reset; the channel status.
WORD ListEmit(DL_PAGELIST* pl, DLFONTCACHE* fc);
