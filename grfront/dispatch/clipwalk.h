// The clip resolution of the dispatch: one writer call without clip or
// with the record's handle, or one per piece of a region.
#pragma once

#include <algorithm>

#include "clipcache.h"

inline RECTL IntersectRects(const RECTL& a, const RECTL& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}
inline bool IsEmptyRect(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

// call(bounds, HDLCLIP) once per piece of a region record, in piece order:
// 0, or the first result that was not 0 (every piece is still drawn).
template <typename Call>
LONG ForEachClipPieceOf(DRVMODULES* m, PDEV* dev, CLIPREC* rec, Call call) {
    RewindClipPieces(m, dev, rec);
    LONG first = 0;
    RECTL piece;
    HDLCLIP h = nullptr;
    while (NextClipPiece(m, dev, rec, &piece, &h)) {
        LONG r = call(piece, h);
        if (first == 0) first = r;
    }
    return first;
}

// call(HDLCLIP) gives the writer's result.
template <typename Call>
LONG ForEachClipHandle(DRVMODULES* m, PDEV* dev, CLIPREC* rec, Call call) {
    if (!rec) return call(nullptr);
    if (rec->dwKind != CLIPREC_REGION) return call(reinterpret_cast<HDLCLIP>(rec->hClip));
    return ForEachClipPieceOf(m, dev, rec, [&](const RECTL&, HDLCLIP h) { return call(h); });
}
