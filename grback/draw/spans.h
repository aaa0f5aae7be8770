// Span regions: filled areas given as horizontal runs of pixels, coded in
// the compact span format of command 0x27 and cut into one node per band.
#pragma once

#include "pagelist.h"

struct DL_WRITER;

// Span format (the data of 0x27 and of glyph runs):
//   S  signed value: 0vvvvvvv (-64..63), or 1vvvvvvv vvvvvvvv (15 bits)
//   L  length: 0Fllllll (below 64), or 1Fllllll llllllll (14 bits); F marks
//      the last span of its row
//   H  row header: bit 7 row above (else below), bit 6 repeat the reference
//      row, bit 5 negative x step, bits 4-0 step size (31: two size bytes
//      follow, high byte first)
// Elements: first span S x, S y, L; next span of the row S gap, L (gap =
// start minus the previous span's last pixel); first span of the next row
// H, L; repeated row H with bit 6; row skip 0x20 (down) or 0xA0 (up) then
// n - 1 as 01nnnnnn or 11nnnnnn nnnnnnnn.
#define DL_SPANMAXLEN 16383
#define DL_SPANMAXSKIP 16384
// SpanCoderAdd and SpanCoderSkip write nothing with less room than this.
#define DL_SPANROOM 16
#define DL_SPANBUFFER 8192

// A run of pixels, first and last inclusive.
typedef struct DL_VRUN {
    SHORT sFirst;
    SHORT sLast;
} DL_VRUN;

typedef struct DL_SPANCODER {
    WORD fStarted;
    SHORT sRow;
    SHORT sFirstX;     // first x of the current row
    SHORT sLastPixel;  // last pixel of the previous span
    BYTE* pRowHeader;  // the current row's header, NULL for none
    BYTE* pRefHeader;  // the reference row's header, NULL for none
    BYTE* pWrite;
    BYTE* pLastLength;  // the last length byte written, NULL for none
    BYTE* pEnd;
    BYTE* pBase;
} DL_SPANCODER;

void SpanCoderInit(DL_SPANCODER* c, BYTE* buffer, DWORD size);
// Bytes written, or 0 (nothing written) with less than DL_SPANROOM left.
// length is 1 to DL_SPANMAXLEN.
DWORD SpanCoderAdd(DL_SPANCODER* c, SHORT row, SHORT start, WORD length);
// Further spans of the current row, in order, up to the first one longer
// than DL_SPANMAXLEN; the number added. The caller leaves room for 4 bytes a
// span and DL_SPANROOM.
LONG SpanCoderAddRow(DL_SPANCODER* c, const DL_VRUN* spans, LONG n);
// Ending a row that is already ended changes nothing.
void SpanCoderEndRow(DL_SPANCODER* c);
// n empty rows up to lastRow, 1 to DL_SPANMAXSKIP; bytes written or 0 as
// for SpanCoderAdd. Before the first span it starts with an empty row at
// lastRow - n + 1, so the rows move down.
DWORD SpanCoderSkip(DL_SPANCODER* c, SHORT lastRow, WORD n);
// After the buffer's bytes were stored: writing starts again at the base.
// The rows already stored can no longer be compared or flagged.
void SpanCoderRewind(DL_SPANCODER* c);
inline DWORD SpanCoderBytes(const DL_SPANCODER* c) {
    return static_cast<DWORD>(c->pWrite - c->pBase);
}

// Column buffer of pages turned by 90 or 270 degrees: each driver line is
// one printer column whose vertical runs are re-cut into rows at the end.
#define DL_MAXCOLUMNS 2024
#define DL_MAXCOLUMNRUNS 2024
#define DL_COLUMNWORDS ((DL_MAXCOLUMNS + 63) / 64)

typedef struct DL_COLUMNREC {
    SHORT iFirstRun;
    SHORT cRuns;
    SHORT sColumn;
    SHORT sTop;
    SHORT sBottom;
} DL_COLUMNREC;

// A run's first row or the row behind its last, in the slot of its column,
// packed in one word: the slot in the low bits, above it 1 for an end, above
// that the row from the buffer's top.
typedef DWORD DL_COLEVENT;
#define DL_EVENTSLOTBITS 11
#define DL_ONEPASSBITS 13
#define DL_TWOPASSBITS 9
static_assert(DL_MAXCOLUMNS <= (1 << DL_EVENTSLOTBITS), "slots fit the event");

typedef struct DL_COLUMNBUF {
    SHORT sTop;
    SHORT sBottom;
    SHORT cColumns;
    SHORT cRuns;
    SHORT iCursor;
    DL_COLUMNREC aColumns[DL_MAXCOLUMNS];
    DL_VRUN aRuns[DL_MAXCOLUMNRUNS];
    // Re-cutting: the distinct columns in increasing order (slots), how many
    // runs of each slot hold the current row, and the row's spans as ranges
    // of adjacent columns.
    SHORT cSlots;
    SHORT cSpans;
    SHORT aSlotColumn[DL_MAXCOLUMNS];
    SHORT aSlotActive[DL_MAXCOLUMNS];
    DL_VRUN aSpans[DL_MAXCOLUMNS];
    DL_COLEVENT aEvents[2 * DL_MAXCOLUMNRUNS];
    DL_COLEVENT aSorted[2 * DL_MAXCOLUMNRUNS];
    // Counts of the events' rows: one pass over offsets of up to
    // DL_ONEPASSBITS bits, or two over halves of up to 17.
    LONG aCount[(1 << DL_ONEPASSBITS) + 1 + (1 << DL_TWOPASSBITS) + 1];
    // One bit a slot: its column holds the current row; its column is not
    // next to the previous slot's (a span cannot go on across it); it is the
    // first or the last of a span of the row.
    ULONGLONG aActive[DL_COLUMNWORDS];
    ULONGLONG aBreak[DL_COLUMNWORDS];
    ULONGLONG aStarts[DL_COLUMNWORDS];
    ULONGLONG aEnds[DL_COLUMNWORDS];
    // One bit a word: its starts and ends are to be read again; it holds a
    // start or an end.
    ULONGLONG qwDirty;
    ULONGLONG qwMarked;
} DL_COLUMNBUF;
static_assert(DL_COLUMNWORDS < 64, "one bit a word of slots");

typedef struct DL_SPANRUN {
    WORD wRotation;  // the writer's code when the run began
    WORD fNode;      // a node is started
    SHORT cLines;    // lines given to the current node
    SHORT sFirstRow;
    SHORT sRow;
    SHORT sBandTop;
    SHORT sBandBottom;
    SHORT sClipLeft;  // inclusive, driver page
    SHORT sClipTop;
    SHORT sClipRight;
    SHORT sClipBottom;
    DL_DRAWATTR attr;
    DL_CHUNK* pData;
    DWORD cbData;
    DL_PATTERN* pPattern;
    DL_CLIPNODE* pClip;
    DL_COLUMNBUF* pColumns;  // rotation 1 and 3 only
    DL_SPANCODER coder;
    BYTE abBuffer[DL_SPANBUFFER];
} DL_SPANRUN;

// Span data of one node stay below the 16-bit length of 0x27: a node is cut
// once it holds more than this, so that one more buffer still fits.
#define DL_SPANNODECUT (0xFFFF - DL_SPANBUFFER)

LONG DirectBeginNscan(DL_WRITER* w, const DL_PEN* pen, const DL_BRUSH* brush, const DL_ATTR* attr,
                      const RECTL* clip);
LONG DirectScanline(DL_WRITER* w, LONG count, const DL_SPAN* spans);
LONG DirectEndNscan(DL_WRITER* w);
LONG DirectPixel(DL_WRITER* w, LONG x, LONG y, const DL_ATTR* attr);
// Page end: the open run's last node goes into the page. Page set-up,
// abort and job end: the open run is dropped with the page it drew on.
void SpanRunFinish(DL_WRITER* w);
void SpanRunDrop(DL_WRITER* w);

// A coordinate saturated to 16 bits.
inline SHORT SpanShort(LONGLONG v) {
    return static_cast<SHORT>(v < -0x8000 ? -0x8000 : v > 0x7FFF ? 0x7FFF : v);
}

// Inside the span run: the node, its band and the coder.
// The visible part of a span within the run's clip, driver page. A span
// covers x0 to x1 - 1; one with x0 = x1 the pixel x1, one with x0 > x1
// nothing.
inline bool SpanClip(LONG left, LONG right, const DL_SPAN* s, LONG* start, LONG* last) {
    *start = s->x0 < left ? left : s->x0;
    *last = s->x0 < s->x1 ? s->x1 - 1 : s->x1;
    if (*last > right) *last = right;
    return *start <= *last;
}
void SpanRunStartNode(DL_SPANRUN* run, const DL_PAGELIST* pl, SHORT row);
WORD SpanRunFlushNode(DL_SPANRUN* run, DL_PAGELIST* pl);
// Adds one visible span at a printer row, moving rows, making room and
// cutting long spans and full nodes as needed; 0 or DLERR_NOMEMORY.
WORD SpanRunAdd(DL_SPANRUN* run, DL_PAGELIST* pl, SHORT row, LONG start, LONG last);
// The spans of one row, in order, as SpanRunAdd would add them one by one.
WORD SpanRunAddRow(DL_SPANRUN* run, DL_PAGELIST* pl, SHORT row, const DL_VRUN* spans, LONG n);
// Up to n rows from row on, each with the spans of the row just added, as
// repeat headers while the buffer holds cbRow (a bound on one such row's
// bytes written in full) besides; the number of rows written, 0 when the
// row above cannot be repeated.
LONG SpanRunRepeatRows(DL_SPANRUN* run, SHORT row, LONG n, LONG cbRow);
WORD ColumnLine(DL_SPANRUN* run, DL_PAGELIST* pl, LONG y, LONG count, const DL_SPAN* spans);
WORD ColumnConvert(DL_SPANRUN* run, DL_PAGELIST* pl);
