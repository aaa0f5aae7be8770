// Painting the page-layout preview: the layout picture in the page box,
// the watermark through the watermark module, then lines, page-order
// arrows, finishing marks and the binding-edge mark.
#include <algorithm>

#include "preview/draw.h"
#include "preview/figures.h"
#include "preview/preview.h"

namespace ctls {
namespace {

constexpr COLORREF kLineColour = RGB(0, 153, 255);
constexpr COLORREF kArrowColour = RGB(255, 0, 102);
constexpr COLORREF kShadowColour = RGB(128, 128, 128);
constexpr COLORREF kFinishColour = RGB(0, 128, 128);
constexpr COLORREF kAnchorColour = RGB(255, 0, 0);
constexpr COLORREF kMarkColour = RGB(0, 0, 255);

// The state of one paint, passed from step to step. A single watermark narrows page by the margins
// mx and my, and the later steps then work on the narrowed box, while h and w keep the size of the
// whole page.
struct Job {
    HDC dc;
    UICONTEXT* uc;
    DWORD style;
    // Filled with zeros and not terminated; a character missing from a short text reads as 0.
    WCHAR code[6];
    RECT page;  // as stored in ucPvPageRect
    LONG h, w, mx, my;
    const WMFUNCTIONS* wm;
};

// Keeps the module's measurements in the context, where the drag code reads them. The array type
// fixes the length, so callers compile only while WM_MEASUREMENTS is 12.
void StoreMeasurements(UICONTEXT* uc, const RECT& page, DWORD size, const LONG (&m)[12]) {
    LONG width = LOWORD(size), height = HIWORD(size);
    // The drawing box is measured from the page's corner, while the mark's box below is taken as
    // it comes. Both share the size packed into one DWORD, width in the low word.
    uc->ucPvDrawRect = {page.left + m[0], page.top + m[1], page.left + m[0] + width,
                        page.top + m[1] + height};
    uc->ucPvMarkRect = {m[2], m[3], m[2] + width, m[3] + height};
    const LONG info[4] = {m[4], m[6], m[5], m[7]};
    for (int i = 0; i < 4; ++i) uc->ucPvMarkInfo[i] = info[i];
    uc->ucPvMarkAnchor = {m[8], m[9]};
    uc->ucPvMarkInfo2[0] = m[10];
    uc->ucPvMarkInfo2[1] = m[11];
}

void Dot(HDC dc, POINT p) {
    DrawTools t(dc, PS_SOLID, 1, kAnchorColour, true);
    if (t) Ellipse(dc, p.x - 3, p.y - 3, p.x + 3, p.y + 3);
}

// The anchor point's dot; with a mark, its own anchor's dot, its box and a
// line between the two.
void PaintAnchorMarks(const Job& j) {
    const UICONTEXT* uc = j.uc;
    const WATERMARKREC* wr = uc->ucEditWatermark;
    // Without a record, or with an anchor past the last one, the centre is used.
    int anchor = wr && wr->wrAnchor < WM_ANCHOR_COUNT ? wr->wrAnchor : WM_ANCHOR_CENTRE;
    POINT at = AnchorPoint(j.page, anchor);
    Dot(j.dc, at);
    // The mark's box comes from StoreMeasurements, so this runs after the mark has been drawn.
    if (!wr || !wr->wrText[0] || IsRectEmpty(&uc->ucPvMarkRect)) return;
    Dot(j.dc, uc->ucPvMarkAnchor);
    DrawTools t(j.dc, PS_DOT, 1, kMarkColour, false);
    if (!t) return;
    const RECT& m = uc->ucPvMarkRect;
    // Right and bottom are exclusive, hence the - 1. Polyline does not close a figure, so the
    // first corner is repeated.
    const POINT box[] = {{m.left, m.top},
                         {m.right - 1, m.top},
                         {m.right - 1, m.bottom - 1},
                         {m.left, m.bottom - 1},
                         {m.left, m.top}};
    Polyline(j.dc, box, 5);
    MoveToEx(j.dc, uc->ucPvMarkAnchor.x, uc->ucPvMarkAnchor.y, nullptr);
    LineTo(j.dc, at.x, at.y);
}

void PaintSingleMark(Job& j) {
    // The box is narrowed and stored before drawing, because the module draws into it and the drag
    // later confines the pointer to it and takes the anchor from it.
    j.page.right -= j.mx;
    j.page.bottom -= j.my;
    j.uc->ucPvPageRect = j.page;
    LONG m[WM_MEASUREMENTS] = {};
    DWORD size = j.wm->pfnWmDraw(j.dc, &j.page, m);
    StoreMeasurements(j.uc, j.page, size, m);
    if (j.style & ZSS_CLICK) PaintAnchorMarks(j);
}

// One tile's rectangle along one axis: cells above or left of the page
// start at its edge with the kept offset, others with the mark's own.
LONG TileStart(LONG start, LONG edge, LONG kept, LONG own, LONG* offset) {
    *offset = start < edge ? kept : -own;
    // With the edge at 20 and a kept offset of 5, a start of 12 becomes 20 with offset 5; a start
    // of 30 stays, with the offset -own.
    return start < edge ? edge : start;
}

// Lays the cells out from the mark's measured place. It overwrites lX and lY of the record for
// each cell, so the caller has to save and restore them. Width and height are at least 2 here,
// which keeps every step forward.
void PaintTileCells(Job& j, LONG ox, LONG oy, LONG width, LONG height) {
    UICONTEXT* uc = j.uc;
    WMDRAWREC* d = uc->ucWatermarkDraw;
    const WORD scale = Preview().scale;
    const LONG gx = TileGap(uc->ucEditWatermark ? uc->ucEditWatermark->wrTileGapX : 0, scale);
    const LONG gy = TileGap(uc->ucEditWatermark ? uc->ucEditWatermark->wrTileGapY : 0, scale);
    const RECT mark = uc->ucPvMarkRect;
    // How far the mark sits inside its drawing box; TileStart takes this back out for cells that
    // start on the page.
    const LONG dx = mark.left - uc->ucPvDrawRect.left, dy = mark.top - uc->ucPvDrawRect.top;
    TileCounts n = CountTiles(TileRemainder(j.w, ox, dx, j.mx), TileRemainder(j.h, oy, dy, j.my),
                              width, height, gx, gy);
    const LONG right = j.page.right - j.mx, bottom = j.page.bottom - j.my;
    // Cells wholly off the page are passed over.
    for (LONG row = 0; row < n.rows; ++row) {
        LONG top = mark.top + row * (height + gy);
        // Tops only grow, so the first one past the margin ends the loop, while a row above the
        // page is merely skipped. Columns do the same.
        if (top >= bottom) break;
        if (top + height <= j.page.top) continue;
        for (LONG col = 0; col < n.columns; ++col) {
            LONG left = mark.left + col * (width + gx);
            if (left >= right) break;
            if (left + width <= j.page.left) continue;
            RECT cell;
            cell.top = TileStart(top, j.page.top, oy, dy, &d->lY);
            cell.left = TileStart(left, j.page.left, ox, dx, &d->lX);
            // The last column and row end at the margins; no cell passes them.
            cell.right = col == n.columns - 1 ? right : std::min(left + width, right);
            // A top of 150 with a height of 40 and the margin at 180 ends at 180, not 190.
            cell.bottom = row == n.rows - 1 ? bottom : std::min(top + height, bottom);
            // The record's offsets were changed just above, so it is selected again before the
            // cell is drawn.
            j.wm->pfnWmSelect(d, scale);
            j.wm->pfnWmDraw(j.dc, &cell, nullptr);
        }
    }
}

// Measures on a memory DC, then draws mark-sized cells over the page;
// false without a memory DC.
bool PaintTiledMark(Job& j) {
    WMDRAWREC* d = j.uc->ucWatermarkDraw;
    // Saved before the cell loop replaces them; they are the user's own offsets.
    const LONG ox = d->lX, oy = d->lY;
    HDC mem = CreateCompatibleDC(j.dc);
    // The false makes PaintPreview leave out the lines, arrows and marks as well.
    if (!mem) return false;
    LONG m[WM_MEASUREMENTS] = {};
    // A new memory DC holds a bitmap of one pixel, so this call measures without showing anything
    // on the screen.
    DWORD size = j.wm->pfnWmDraw(mem, &j.page, m);
    StoreMeasurements(j.uc, j.page, size, m);
    LONG width = LOWORD(size), height = HIWORD(size);
    if (width >= 2 && height >= 2) PaintTileCells(j, ox, oy, width, height);
    d->lX = ox;
    d->lY = oy;
    // Selected once more with the restored offsets, so that the last cell's do not stay behind.
    j.wm->pfnWmSelect(d, Preview().scale);
    DeleteDC(mem);
    return true;
}

// Steps 6 to 8; false when the rest of the paint is left out.
bool PaintWatermark(Job& j) {
    WMDRAWREC* d = j.uc->ucWatermarkDraw;
    // Having no module or no record is not a failure: the rest of the preview is still painted.
    if (!j.wm || !d) return true;
    // With a null record the call takes the DC and returns the scale in its high word. It is kept
    // in the shared state because DragTo converts pixels with it later; 0 becomes 1.
    WORD scale = HIWORD(j.wm->pfnWmSelect(nullptr, reinterpret_cast<ULONG_PTR>(j.dc)));
    Preview().scale = scale ? scale : 1;
    j.wm->pfnWmSelect(d, Preview().scale);
    if (!d->bTile) {
        PaintSingleMark(j);
        return true;
    }
    return PaintTiledMark(j);
}

void PaintDividingLines(const Job& j) {
    WCHAR layout = j.code[0];
    DrawTools t(j.dc, PS_DOT, 1, kLineColour, false);
    if (!t) return;
    const RECT& P = j.page;
    // 'C' and 'O' get only the upright line, 'D' and 'P' only the level one, and every other
    // layout both.
    if (layout != 'C' && layout != 'O') {
        MoveToEx(j.dc, P.left + 1, P.top + j.h / 2, nullptr);
        LineTo(j.dc, P.left + j.w - 4, P.top + j.h / 2);
    }
    if (layout != 'D' && layout != 'P') {
        MoveToEx(j.dc, P.left + j.w / 2, P.top + 1, nullptr);
        LineTo(j.dc, P.left + j.w / 2, P.top + j.h - 4);
    }
}

void PaintFigure(HDC dc, const ArrowFigure& f, POINT shift, COLORREF colour) {
    DrawTools t(dc, PS_SOLID, 1, colour, true);
    if (!t) return;
    // The last cell gets no circle, as the head fills it: two cells give one circle and one band,
    // four give three of each.
    for (int i = 0; i + 1 < f.count; ++i) {
        RECT c = f.cells[i];
        OffsetRect(&c, shift.x, shift.y);
        Ellipse(dc, c.left, c.top, c.right, c.bottom);
        POINT band[4];
        ArrowBand(f, i, band);
        // The shifted array is a temporary that lives until the call returns, so its pointer must
        // not be kept.
        Polygon(dc, Shifted(band, shift).data(), 4);
    }
    POINT head[3];
    ArrowHead(f, head);
    Polygon(dc, Shifted(head, shift).data(), 3);
}

void PaintPageOrder(const Job& j) {
    ArrowFigure f = MakeArrowFigure(j.code[2], ArrowRegion(j.page, j.code[0], j.h, j.w));
    if (!f.count) return;
    // The shadow goes first so that the arrow covers it.
    PaintFigure(j.dc, f, ArrowShadowOffset(f.code), kShadowColour);
    PaintFigure(j.dc, f, POINT{0, 0}, kArrowColour);
}

void PaintFinishing(const Job& j) {
    const DRVDEVMODE* dm = j.uc->ucDevMode;
    // No mark is drawn with finishing off, or with the overlay on in mode 2.
    if (!dm->pd.pdFinishOn || (dm->pd.pdOverlayOn == 1 && dm->pd.pdOverlayMode == 2)) return;
    FinishMark m = MakeFinishMark(j.page, dm->pd.pdFinishKind, dm->pd.pdFinishPosition,
                                  dm->dm.dmOrientation == DMORIENT_PORTRAIT);
    if (!m.pen) return;
    DrawTools t(j.dc, PS_SOLID, m.pen, kFinishColour, false);
    if (!t) return;
    for (int i = 0; i < m.count; ++i) {
        MoveToEx(j.dc, m.strokes[i].from.x, m.strokes[i].from.y, nullptr);
        LineTo(j.dc, m.strokes[i].to.x, m.strokes[i].to.y);
    }
}

}  // namespace

// Both functions are checked here, so a caller with a non-null table may call either without a
// test.
const WMFUNCTIONS* WatermarkTable(const UICONTEXT* uc) {
    if (!uc || !uc->ucGlobals) return nullptr;
    auto* table = static_cast<const WMFUNCTIONS*>(uc->ucGlobals->pAuxTable);
    return table && table->pfnWmSelect && table->pfnWmDraw ? table : nullptr;
}

// The caller must have filled Preview().text first, as OnPaint does. The steps run from back to
// front, each drawing over the one before.
void PaintPreview(HWND hwnd, HDC dc, UICONTEXT* uc) {
    if (!uc || !uc->ucDevMode) return;
    Job j{dc,
          uc,
          static_cast<DWORD>(GetWindowLongW(hwnd, kPvStyle)),
          {},
          {},
          0,
          0,
          0,
          0,
          WatermarkTable(uc)};
    const WCHAR* text = Preview().text;
    for (int i = 0; i < 6 && text[i]; ++i) j.code[i] = text[i];
    RECT client;
    GetClientRect(hwnd, &client);
    j.page = PreviewPageBox(client, j.code[0], uc->ucDevMode->pd.pdOutputLength,
                            uc->ucDevMode->pd.pdOutputWidth, &j.h, &j.w);
    // Stored already here, since without a watermark no later step does it; a single mark replaces
    // it with the narrowed box.
    uc->ucPvPageRect = j.page;
    if (j.style & ZSS_CLICK) {
        RECT back = client;
        DrawBitmap(dc, j.style | ZSS_FRAME, TEXT("BasicBack"), &back);
    }
    // A copy, because DrawBitmap takes a pointer it could write through and j.page is still
    // needed.
    RECT picture = j.page;
    DrawBitmap(dc, j.style, LayoutPicture(j.code[0], j.code[3]), &picture);
    // Set before PaintWatermark, which takes both margins off the page.
    j.mx = 4 * j.h / 100;
    j.my = 4 * j.w / 100;
    if (!PaintWatermark(j)) return;
    if (j.code[1] == 'B') PaintDividingLines(j);
    // A text too short to have this character passes the test with 0, and MakeArrowFigure then
    // returns no cells.
    if (j.code[2] != '0') PaintPageOrder(j);
    PaintFinishing(j);
    if (!IsFormLayout(j.code[0])) PaintBindingMark(dc, MakeBindMark(j.page, j.code[5]));
}

}  // namespace ctls
