// The geometry of the page-layout preview: layout pictures, the page box,
// page-order arrows, finishing and binding marks, watermark tiles and the
// drag conversion. Pure functions, drawn by the preview's painter.
#pragma once

#include <windows.h>

namespace ctls {

// The layout picture of the code's 1st character, colour or monochrome
// (4th character 'M'); characters outside 'A' to 'V' show 'A'.
LPCWSTR LayoutPicture(WCHAR layout, WCHAR colour);

inline bool IsFormLayout(WCHAR layout) { return layout == 'K' || layout == 'L'; }

// The page box in the client rectangle for output paper length : width;
// h and w its height and width.
RECT PreviewPageBox(const RECT& client, WCHAR layout, LONG length, LONG width, LONG* h, LONG* w);

// The anchor point of an anchor on a box; anchors past 6 are the centre.
POINT AnchorPoint(const RECT& box, int anchor);

// Page-order arrows: the cells of the 3rd code character ('1' to '7') in R,
// in page order.
struct ArrowFigure {
    WCHAR code = 0;
    int count = 0;
    RECT cells[4]{};
};
// The region R on the page box P (page height h, width w).
RECT ArrowRegion(const RECT& P, WCHAR layout, LONG h, LONG w);
// No cells for a code outside '1' to '7'.
ArrowFigure MakeArrowFigure(WCHAR code, const RECT& R);
// The shadow's offset of a figure.
POINT ArrowShadowOffset(WCHAR code);
// The band from cell i to cell i + 1 (four corners), and the triangle that
// fills the last cell.
void ArrowBand(const ArrowFigure& f, int i, POINT (&out)[4]);
void ArrowHead(const ArrowFigure& f, POINT (&out)[3]);

// Finishing marks: up to three strokes of one pen width.
struct Stroke {
    POINT from;
    POINT to;
};
struct FinishMark {
    int pen = 0;  // 0: nothing drawn
    int count = 0;
    Stroke strokes[3]{};
};
FinishMark MakeFinishMark(const RECT& P, int kind, int position, bool portrait);

// Binding-edge marks by the 6th code character.
enum class BindEdge { None, Left, Right, Top };
struct BindMark {
    BindEdge edge = BindEdge::None;
    bool label = false;
    POINT arrow[3]{};
};
BindMark MakeBindMark(const RECT& P, WCHAR code);

// Tiles of a tiled watermark: columns and rows of mark-sized cells. A
// remainder below 0 gives no cell; a gap below 0 counts as 0.
struct TileCounts {
    LONG columns = 0;
    LONG rows = 0;
};
TileCounts CountTiles(LONG remainderX, LONG remainderY, LONG width, LONG height, LONG gx, LONG gy);
// What is left for tiles on one axis, size - offset - own - margin, as the
// 16-bit range holds it: -1 for any negative value, at most 65,535.
LONG TileRemainder(LONG size, LONG offset, LONG own, LONG margin);
// A tile gap of wrTileGapX / wrTileGapY in preview pixels.
LONG TileGap(LONG gapMm, WORD scale);

// wrPosX from WMDRAWREC.lX: ((lX x 254 + scale - 1) / scale) / 10, a scale
// below 1 counted as 1.
LONG DraggedPosition(LONG offset, WORD scale);

}  // namespace ctls
