// Dispatch of images: the span run closed but the image strip kept, so
// that strips can merge; under a rectangle or region clip the stretch is
// mapped onto each piece, whole source pixels at a time.
#include <algorithm>

#include "dispatch.h"
#include "dispatch/clipwalk.h"
#include "imageout.h"
#include "pdev.h"
#include "spanrun.h"

namespace {

// One axis of the mapping: source [sl, sr), destination [dl, dr), piece
// [pl, pr) within the destination. Products in 64 bits.
void MapAxis(LONG sl, LONG sr, LONG dl, LONG dr, LONG pl, LONG pr, LONG* osl, LONG* osr, LONG* odl,
             LONG* odr) {
    LONGLONG sw = LONGLONG(sr) - sl, dw = LONGLONG(dr) - dl;
    LONGLONG n = LONGLONG(pl) - dl;
    LONGLONG a = n * sw / dw;
    // The first destination column that samples source column a.
    LONGLONG lo = a > 0 ? (a * dw + sw - 1) / sw : 0;
    LONGLONG n2 = LONGLONG(pr) - dl - 1;
    LONGLONG b = n2 * sw / dw;
    // The last destination column that samples source column b.
    LONGLONG hi = std::min(((b + 1) * dw + sw - 1) / sw - 1, dw - 1);
    *osl = LONG(sl + a);
    *osr = LONG(sl + b + 1);
    *odl = LONG(dl + lo);
    *odr = LONG(dl + hi + 1);
}

struct Stretch {
    RECTL src, dst;
};

// The rectangles of the call, right and bottom from 16-bit sizes.
Stretch CallRects(LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh) {
    return {{sx, sy, sx + LONG(WORD(sw)), sy + LONG(WORD(sh))},
            {dx, dy, dx + LONG(WORD(dw)), dy + LONG(WORD(dh))}};
}

bool Outside(const RECTL& d, const RECTL& p) {
    return d.left < p.left || d.right > p.right || d.top < p.top || d.bottom > p.bottom;
}

// The image arguments that stay the same for every piece.
struct ImageCall {
    DRVMODULES* m;
    PDEV* dev;
    PVOID pvUser;
    BITMAPINFO* pbmi;
    PVOID pvBits;
    DWORD dwRop;
    DL_BRUSH* brush;
    DL_ATTR* attr;

    LONG Plain(const Stretch& s, HDLCLIP clip) const {
        return EmitImage(m, dev, pvUser, s.dst.left, s.dst.top, s.dst.right - s.dst.left,
                         s.dst.bottom - s.dst.top, s.src.left, s.src.top, s.src.right - s.src.left,
                         s.src.bottom - s.src.top, pbmi, pvBits, dwRop, brush, attr, clip);
    }
    LONG Scaled(const Stretch& s, HDLCLIP clip, SHORT t, SHORT v) const {
        return EmitScaledImage(m, dev, pvUser, s.dst.left, s.dst.top, s.dst.right - s.dst.left,
                               s.dst.bottom - s.dst.top, s.src.left, s.src.top,
                               s.src.right - s.src.left, s.src.bottom - s.src.top, pbmi, pvBits,
                               dwRop, brush, attr, clip, t, v);
    }
};

// Region pieces: the plain writer, the stretch mapped onto each piece.
LONG ImagePieces(const ImageCall& c, CLIPREC* rec, const Stretch& s) {
    return ForEachClipPieceOf(c.m, c.dev, rec, [&](const RECTL& piece, HDLCLIP h) {
        Stretch p;
        if (MapClippedStretch(&s.src, &s.dst, &piece, &p.src, &p.dst) != 0) return LONG(0);
        return c.Plain(p, h);
    });
}

// A rectangle clip: mapped onto it; the handle goes along only when the
// mapped destination reaches outside. false when nothing is left to draw.
bool ImageUnderRect(const CLIPREC* rec, const Stretch& s, Stretch* p, HDLCLIP* clip) {
    if (MapClippedStretch(&s.src, &s.dst, &rec->rclBounds, &p->src, &p->dst) != 0) return false;
    *clip = Outside(p->dst, rec->rclBounds) ? reinterpret_cast<HDLCLIP>(rec->hClip) : nullptr;
    return true;
}

}  // namespace

int MapClippedStretch(const RECTL* S, const RECTL* D, const RECTL* P, RECTL* pS, RECTL* pD) {
    if (!S || !D || !P || !pS || !pD) return -1;
    if (D->right <= D->left || D->bottom <= D->top || S->right <= S->left || S->bottom <= S->top)
        return -1;
    RECTL piece = IntersectRects(*P, *D);
    if (IsEmptyRect(piece)) return -1;
    MapAxis(S->left, S->right, D->left, D->right, piece.left, piece.right, &pS->left, &pS->right,
            &pD->left, &pD->right);
    MapAxis(S->top, S->bottom, D->top, D->bottom, piece.top, piece.bottom, &pS->top, &pS->bottom,
            &pD->top, &pD->bottom);
    return 0;
}

LONG DispatchImage(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG dx, LONG dy, LONG dw, LONG dh,
                   LONG sx, LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits, DWORD dwRop,
                   DL_BRUSH* brush, DL_ATTR* attr, CLIPREC* rec) {
    CloseSpanRun(m, dev);
    if (!rec || rec->dwKind == CLIPREC_PATH) {
        HDLCLIP h = rec ? reinterpret_cast<HDLCLIP>(rec->hClip) : nullptr;
        return EmitImage(m, dev, pvUser, dx, dy, dw, dh, sx, sy, sw, sh, pbmi, pvBits, dwRop, brush,
                         attr, h);
    }
    ImageCall c = {m, dev, pvUser, pbmi, pvBits, dwRop, brush, attr};
    Stretch s = CallRects(dx, dy, dw, dh, sx, sy, sw, sh);
    if (rec->dwKind == CLIPREC_REGION) return ImagePieces(c, rec, s);
    Stretch p;
    HDLCLIP h;
    return ImageUnderRect(rec, s, &p, &h) ? c.Plain(p, h) : 0;
}

LONG DispatchScaledImage(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG dx, LONG dy, LONG dw, LONG dh,
                         LONG sx, LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits,
                         DWORD dwRop, DL_BRUSH* brush, DL_ATTR* attr, CLIPREC* rec, SHORT wImageRes,
                         SHORT wDeviceRes) {
    CloseSpanRun(m, dev);
    if (!rec || rec->dwKind == CLIPREC_PATH) {
        HDLCLIP h = rec ? reinterpret_cast<HDLCLIP>(rec->hClip) : nullptr;
        return EmitScaledImage(m, dev, pvUser, dx, dy, dw, dh, sx, sy, sw, sh, pbmi, pvBits, dwRop,
                               brush, attr, h, wImageRes, wDeviceRes);
    }
    ImageCall c = {m, dev, pvUser, pbmi, pvBits, dwRop, brush, attr};
    Stretch s = CallRects(dx, dy, dw, dh, sx, sy, sw, sh);
    if (rec->dwKind == CLIPREC_REGION) return ImagePieces(c, rec, s);
    Stretch p;
    HDLCLIP h;
    return ImageUnderRect(rec, s, &p, &h) ? c.Scaled(p, h, wImageRes, wDeviceRes) : 0;
}
