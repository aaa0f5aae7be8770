/*
 * Turns the characters of a layout code and the page rectangle into picture names, boxes and
 * corner points, without drawing and without state kept between calls. PreviewPageBox comes first,
 * because its box and its h and w feed ArrowRegion. The region goes into MakeArrowFigure, whose
 * cells, stored in page order, are the one input of ArrowBand and ArrowHead. A figure with a count
 * of 0 must not reach those two, since both index the cells without a check.
 */
#include "preview/figures.h"

#include <initializer_list>

#include <textutil.h>

namespace ctls {
namespace {

// By the code's 1st character from 'A': colour, then monochrome.
const LPCWSTR kLayoutPictures[][2] = {
    {TEXT("NormalCP"), TEXT("NormalMP")},
    {TEXT("NormalCL"), TEXT("NormalML")},
    {TEXT("TwoupCP"), TEXT("TwoupMP")},
    {TEXT("TwoupCL"), TEXT("TwoupML")},
    {TEXT("FourupCP"), TEXT("FourupMP")},
    {TEXT("FourupCL"), TEXT("FourupML")},
    {TEXT("OverlayCPB"), TEXT("OverlayMPB")},
    {TEXT("OverlayCLB"), TEXT("OverlayMLB")},
    {TEXT("OverlayCPF"), TEXT("OverlayMPF")},
    {TEXT("OverlayCLF"), TEXT("OverlayMLF")},
    {TEXT("OverFormCP"), TEXT("OverFormMP")},
    {TEXT("OverFormCL"), TEXT("OverFormML")},
    {TEXT("DuplexCP"), TEXT("DuplexMP")},
    {TEXT("DuplexCL"), TEXT("DuplexML")},
    {TEXT("DuplexTwoCP"), TEXT("DuplexTwoMP")},
    {TEXT("DuplexTwoCL"), TEXT("DuplexTwoML")},
    {TEXT("DuplexFourCP"), TEXT("DuplexFourMP")},
    {TEXT("DuplexFourCL"), TEXT("DuplexFourML")},
    {TEXT("DuplexOverCPB"), TEXT("DuplexOverMPB")},
    {TEXT("DuplexOverCLB"), TEXT("DuplexOverMLB")},
    {TEXT("DuplexOverCPF"), TEXT("DuplexOverMPF")},
    {TEXT("DuplexOverCLF"), TEXT("DuplexOverMLF")},
};
// Taken from the table, so a new row at its end also widens the range LayoutPicture accepts; the
// 22 rows now cover 'A' to 'V'.
constexpr int kLayoutCount = sizeof kLayoutPictures / sizeof kLayoutPictures[0];

RECT Cell(LONG l, LONG t, LONG r, LONG b) { return RECT{l, t, r, b}; }
LONG MidX(const RECT& c) { return c.left + (c.right - c.left) / 2; }
LONG MidY(const RECT& c) { return c.top + (c.bottom - c.top) / 2; }

// Figures '1' to '4' travel across, '5' to '7' down.
bool TravelsDown(WCHAR code) { return code >= '5'; }

}  // namespace

LPCWSTR LayoutPicture(WCHAR layout, WCHAR colour) {
    int index = layout - 'A';
    // An empty code has layout 0, which gives -65 here and so row 0, as a lower-case letter does
    // from above the range.
    if (index < 0 || index >= kLayoutCount) index = 0;
    return kLayoutPictures[index][colour == 'M' ? 1 : 0];
}

// A form layout takes the client area less 20 pixels on each side and ignores the paper size.
// Other layouts hand the client's size to FitPreviewBox through h and w and centre what comes
// back: a width of 140 in a client 200 wide starts 30 pixels in.
RECT PreviewPageBox(const RECT& client, WCHAR layout, LONG length, LONG width, LONG* h, LONG* w) {
    LONG H = client.bottom - client.top, W = client.right - client.left;
    if (IsFormLayout(layout)) {
        RECT box{client.left + 20, client.top + 20, client.right - 20, client.bottom - 20};
        *h = box.bottom - box.top;
        *w = box.right - box.left;
        return box;
    }
    *h = H;
    *w = W;
    FitPreviewBox(length, width, 0, h, w);
    LONG left = client.left + (W - *w) / 2, top = client.top + (H - *h) / 2;
    return RECT{left, top, left + *w, top + *h};
}

// Right and bottom are the rectangle's exclusive edges, so those anchors lie one pixel past the
// last one inside.
POINT AnchorPoint(const RECT& P, int anchor) {
    LONG cx = P.left + (P.right - P.left) / 2, cy = P.top + (P.bottom - P.top) / 2;
    switch (anchor) {
    case 1: return {P.left, P.top};
    case 2: return {cx, P.top};
    case 3: return {P.right, P.top};
    case 4: return {P.left, P.bottom};
    case 5: return {cx, P.bottom};
    case 6: return {P.right, P.bottom};
    default: return {cx, cy};
    }
}

// 'C' and 'O' get a flat strip, 'D' and 'P' an upright one, a thirteenth of the box thick and half
// of h or w long; a box 130 high has its strip from 60 to 70. The rest get the middle half, one
// pixel larger on each side. The box may already be narrowed by margins while h and w are still
// the full page.
RECT ArrowRegion(const RECT& P, WCHAR layout, LONG h, LONG w) {
    LONG ph = P.bottom - P.top, pw = P.right - P.left;
    if (layout == 'C' || layout == 'O')
        return Cell(P.left + w / 4, P.top + 6 * ph / 13, P.left + 3 * w / 4, P.top + 7 * ph / 13);
    if (layout == 'D' || layout == 'P')
        return Cell(P.left + 6 * pw / 13, P.top + h / 4, P.left + 7 * pw / 13, P.top + 3 * h / 4);
    return Cell(P.left + pw / 4 - 1, P.top + ph / 4 - 1, P.left + 3 * pw / 4 + 1,
                P.top + 3 * ph / 4 + 1);
}

ArrowFigure MakeArrowFigure(WCHAR code, const RECT& R) {
    const LONG l = R.left, t = R.top, r = R.right, b = R.bottom;
    // The two-cell figures use squares as wide as the strip is thick, at its two ends; the
    // four-cell ones use corner cells of a sixth of the region.
    const LONG H = b - t, W = r - l, cw = W / 6, ch = H / 6;
    const RECT left = Cell(l, t, l + H, b), right = Cell(r - H, t, r, b);
    const RECT top = Cell(l, t, r, t + W), bottom = Cell(l, b - W, r, b);
    const RECT tl = Cell(l, t, l + cw, t + ch), tr = Cell(r - cw, t, r, t + ch);
    const RECT bl = Cell(l, b - ch, l + cw, b), br = Cell(r - cw, b - ch, r, b);
    ArrowFigure f;
    f.code = code;
    auto set = [&f](std::initializer_list<RECT> cells) {
        for (const RECT& c : cells) f.cells[f.count++] = c;
    };
    // The order of each list is the page order: '3' and '4' go row by row, '5' and '6' column by
    // column, and the even codes begin at the right.
    switch (code) {
    case '1': set({left, right}); break;
    case '2': set({right, left}); break;
    case '7': set({top, bottom}); break;
    case '3': set({tl, tr, bl, br}); break;
    case '4': set({tr, tl, br, bl}); break;
    case '5': set({tl, bl, tr, br}); break;
    case '6': set({tr, br, tl, bl}); break;
    // The count stays 0 here, which is what PaintPageOrder tests before it draws.
    default: f.code = 0; break;
    }
    return f;
}

// Figures '3' and '4' are shaded only downwards, '5' and '6' only to the right, the others by 2
// pixels both ways.
POINT ArrowShadowOffset(WCHAR code) {
    return {code == '3' || code == '4' ? 0 : 2, code == '5' || code == '6' ? 0 : 2};
}

// Between 3/7 and 4/7 of each cell across the travel, from the middle of a
// cell to the middle of the next; '1' to '6' stop at the last cell's near
// edge.
void ArrowBand(const ArrowFigure& f, int i, POINT (&out)[4]) {
    const RECT& a = f.cells[i];
    const RECT& n = f.cells[i + 1];
    // The head fills the last cell, so the band ends where the head's base begins. Needs i + 1
    // below the count.
    const bool last = i + 2 == f.count && f.code != '7';
    if (!TravelsDown(f.code)) {
        LONG x1 = MidX(n);
        if (last) x1 = n.left > a.left ? n.left : n.right;
        LONG ha = a.bottom - a.top, hn = n.bottom - n.top;
        // Multiplying before dividing keeps thin cells exact: a height of 14 gives 6 and 8. The
        // corners run round the band, so the polygon does not cross itself.
        out[0] = {MidX(a), a.top + 3 * ha / 7};
        out[1] = {x1, n.top + 3 * hn / 7};
        out[2] = {x1, n.top + 4 * hn / 7};
        out[3] = {MidX(a), a.top + 4 * ha / 7};
        return;
    }
    LONG y1 = MidY(n);
    if (last) y1 = n.top > a.top ? n.top : n.bottom;
    LONG wa = a.right - a.left, wn = n.right - n.left;
    out[0] = {a.left + 3 * wa / 7, MidY(a)};
    out[1] = {a.left + 4 * wa / 7, MidY(a)};
    out[2] = {n.left + 4 * wn / 7, y1};
    out[3] = {n.left + 3 * wn / 7, y1};
}

// The base lies on the side the travel comes from and the tip on the opposite side.
void ArrowHead(const ArrowFigure& f, POINT (&out)[3]) {
    const RECT& c = f.cells[f.count - 1];
    if (TravelsDown(f.code)) {
        out[0] = {c.left, c.top}, out[1] = {c.right, c.top}, out[2] = {MidX(c), c.bottom};
    } else if (f.code == '2' || f.code == '4') {
        out[0] = {c.right, c.top}, out[1] = {c.left, MidY(c)}, out[2] = {c.right, c.bottom};
    } else {
        out[0] = {c.left, c.top}, out[1] = {c.right, MidY(c)}, out[2] = {c.left, c.bottom};
    }
}

}  // namespace ctls
