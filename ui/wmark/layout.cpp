// The target's resolution, the turned box of a mark and its placement.
#include <algorithm>
#include <cmath>

#include "wmark.h"

namespace wmark {
namespace {

// Where an anchor puts a box of one side length in a span: at its start,
// centred (halves toward zero), or at its end.
enum Side { kStart, kMiddle, kEnd };

struct Anchor {
    Side x, y;
};
constexpr Anchor kAnchors[WM_ANCHOR_COUNT] = {
    {kMiddle, kMiddle}, {kStart, kStart}, {kMiddle, kStart}, {kEnd, kStart},
    {kStart, kEnd},     {kMiddle, kEnd},  {kEnd, kEnd},
};

LONG BoxStart(Side side, LONG span, LONG size) {
    switch (side) {
    case kMiddle: return (span - size) / 2;
    case kEnd: return span - size;
    default: return 0;
    }
}

LONG AnchorPoint(Side side, LONG from, LONG to) {
    switch (side) {
    case kMiddle: return from + (to - from) / 2;
    case kEnd: return to;
    default: return from;
    }
}

// Bounds of the text-space rectangle (l, t, r, b) once turned.
RECT TurnedBounds(const Turn& turn, double l, double t, double r, double b) {
    const double xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        double x = turn.X(xs[i], ys[i]), y = turn.Y(xs[i], ys[i]);
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    return {LONG(std::floor(x0)), LONG(std::floor(y0)), LONG(std::ceil(x1)), LONG(std::ceil(y1))};
}

// An offset in target pixels, kept within kMaxOffset.
LONG Scaled(LONG v, LONG num, LONG den) {
    long long px = static_cast<long long>(v) * num / den;
    return static_cast<LONG>(std::clamp<long long>(px, -kMaxOffset, kMaxOffset));
}

}  // namespace

// Previews give their own pixels per inch as the scale; scale 1 (the
// printed form) draws at the device's own resolution.
bool TargetResolution(HDC hdc, WORD scale, Resolution* out) {
    out->scale = scale ? scale : 1;
    if (out->scale > 1) {
        *out = {out->scale, out->scale, kPreviewBitmapDpi, kPreviewBitmapDpi, out->scale};
        return true;
    }
    LONG x = GetDeviceCaps(hdc, LOGPIXELSX), y = GetDeviceCaps(hdc, LOGPIXELSY);
    if (x <= 0 || y <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    *out = {x, y, x, y, 1};
    return true;
}

// Right angles exactly, so that the bounds stay whole pixels.
Turn::Turn(int degrees) {
    degrees = ((degrees % 360) + 360) % 360;
    switch (degrees) {
    case 0: c = 1, s = 0; break;
    case 90: c = 0, s = 1; break;
    case 180: c = -1, s = 0; break;
    case 270: c = 0, s = -1; break;
    default: {
        double a = degrees * 3.14159265358979323846 / 180.0;
        c = std::cos(a), s = std::sin(a);
    }
    }
}

void ShapeMark(MarkShape* m) {
    m->content = TurnedBounds(m->turn, 0, 0, m->cx, m->cy);
    RECT b = TurnedBounds(m->turn, -m->pad, -m->pad, m->cx + m->pad, m->cy + m->pad);
    switch (m->style) {
    case kStyleOutline: InflateRect(&b, 1, 1); break;
    case kStyleShadow: b.right += m->shadow, b.bottom += m->shadow; break;
    case kStyleBold: b.right += 1; break;
    default: break;
    }
    m->box = b;
}

void PlaceMark(const WMDRAWREC& r, const Resolution& res, const RECT* place, const MarkShape& m,
               Placement* out) {
    *out = {};
    LONG w = m.box.right - m.box.left, h = m.box.bottom - m.box.top;
    POINT at{0, 0}, point{0, 0}, offset{0, 0};
    if (place) {
        const Anchor& a = kAnchors[r.bPosition < WM_ANCHOR_COUNT ? r.bPosition : 0];
        offset = {Scaled(r.lX, res.x, res.scale), Scaled(r.lY, res.y, res.scale)};
        at.x = place->left + BoxStart(a.x, place->right - place->left, w) + offset.x;
        at.y = place->top + BoxStart(a.y, place->bottom - place->top, h) + offset.y;
        point.x = AnchorPoint(a.x, place->left, place->right) + offset.x;
        point.y = AnchorPoint(a.y, place->top, place->bottom) + offset.y;
    }
    out->origin = {at.x - m.box.left, at.y - m.box.top};
    LONG* k = out->measure;
    k[0] = place ? at.x - place->left : 0;
    k[1] = place ? at.y - place->top : 0;
    k[2] = at.x, k[3] = at.y;
    k[4] = out->origin.x + m.content.left, k[5] = out->origin.x + m.content.right;
    k[6] = out->origin.y + m.content.top, k[7] = out->origin.y + m.content.bottom;
    k[8] = point.x, k[9] = point.y;
    k[10] = offset.x, k[11] = offset.y;
}

POINT AtDevice(const MarkShape& m, POINT o, double x, double y) {
    return {o.x + LONG(std::lround(m.turn.X(x, y))), o.y + LONG(std::lround(m.turn.Y(x, y)))};
}

}  // namespace wmark
