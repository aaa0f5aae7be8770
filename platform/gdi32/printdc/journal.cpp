// The page journal: drawing calls kept with copies of what they need, and
// played onto a band or a page moved by its origin.
#include "gdi32/printdc/journal.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

#include "gdi32/engine/surface.h"
#include "gdi32/printdc/draw_objects.h"
#include "gdi32/printdc/draw_text.h"

namespace winplat::gdi {

// Records the drawing calls of a banded page and plays them back onto a surface. The Journal
// functions put copies of their arguments into a closure, and Add stores it with a snapshot of the
// DC in the printer's journal. PlayJournal sets up a Player with a DC of its own and, entry by
// entry, restores the snapshot and runs the closure, which shifts page coordinates to the surface
// and calls the usual drawing function. Playback leaves the journal as it was, so it can be
// repeated with another origin until DropJournal frees it.
struct Player;

// The DC as a call found it: its colours and modes, the objects it drew
// with and the page pixels it could touch.
struct Snapshot {
    int rop2 = R2_COPYPEN, bkMode = OPAQUE, fillMode = ALTERNATE, stretchMode = BLACKONWHITE;
    COLORREF bkColor = 0, textColor = 0;
    POINTL brushOrg{};  // on the page
    // In page pixels; Player::Start shifts it and cuts it to the surface.
    geometry::Region drawable;
    // Null when the call gave Add no such object. These are the journal's own copies, so the DC's
    // objects may change or go before playback.
    std::shared_ptr<const Pen> pen;
    std::shared_ptr<const Brush> brush;
    std::shared_ptr<const LOGFONTW> font;
};

struct JournalEntry {
    Snapshot state;
    std::function<bool(Player&)> play;
};

struct PageJournal {
    // Kept in call order, which playback must follow because later calls paint over earlier ones.
    std::vector<JournalEntry> entries;
    // The copies of the last entry that had each, shared by the entries
    // after it while the DC draws with equal objects.
    std::shared_ptr<const Pen> pen;
    std::shared_ptr<const Brush> brush;
    std::shared_ptr<const LOGFONTW> font;
};

namespace {

std::atomic<size_t> g_liveJournals{0};

bool SamePen(const Pen& a, const Pen& b) {
    return a.log.lopnStyle == b.log.lopnStyle && a.log.lopnWidth.x == b.log.lopnWidth.x &&
           a.log.lopnWidth.y == b.log.lopnWidth.y && a.log.lopnColor == b.log.lopnColor &&
           a.geometric == b.geometric && a.userStyle == b.userStyle;
}

bool SameBrush(const Brush& a, const Brush& b) {
    return a.log.lbStyle == b.log.lbStyle && a.log.lbColor == b.log.lbColor &&
           a.log.lbHatch == b.log.lbHatch && a.sysColor == b.sysColor && a.pattern == b.pattern;
}

// Bytes after the face name's terminator count too, so equal names can compare unequal; that costs
// one more copy and does not change the font.
bool SameFont(const LOGFONTW& a, const LOGFONTW& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A copy of object, or the last one when it is equal.
template <class T, class Same>
std::shared_ptr<const T> Share(std::shared_ptr<const T>& last, const T* object, Same same) {
    // A null object leaves the last copy in place for the next call to share. Just the latest copy
    // is compared, so pens A, B, A make three copies. Earlier entries hold their own references
    // and are not disturbed when last is replaced.
    if (!object) return nullptr;
    if (!last || !same(*last, *object)) last = std::make_shared<const T>(*object);
    return last;
}

PageJournal& JournalOf(PrinterDevice& p) {
    // The first recorded call creates the journal; the printer then holds it by a bare pointer
    // until DropJournal.
    if (!p.journal) {
        p.journal = new PageJournal;
        ++g_liveJournals;
    }
    return *p.journal;
}

// Keeps one call; what it draws with comes from the target unless given.
bool Add(Target& t, const Pen* pen, const Brush* brush, const LOGFONTW* font,
         std::function<bool(Player&)> play) {
    try {
        PageJournal& j = JournalOf(*t.dc->printer);
        const Dc& dc = *t.dc;
        JournalEntry e;
        e.state.rop2 = dc.rop2;
        e.state.bkMode = dc.bkMode;
        e.state.fillMode = dc.fillMode;
        e.state.stretchMode = dc.stretchMode;
        e.state.bkColor = dc.bkColor;
        e.state.textColor = dc.textColor;
        e.state.brushOrg = BrushOrigin(dc);
        e.state.drawable = t.drawable;
        e.state.pen = Share(j.pen, pen, SamePen);
        e.state.brush = Share(j.brush, brush, SameBrush);
        e.state.font = Share(j.font, font, SameFont);
        e.play = std::move(play);
        // The entry joins the list once it is complete, so running out of memory while copying the
        // state leaves no half-filled call behind.
        j.entries.push_back(std::move(e));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

}  // namespace

// A journal's calls on one surface: the DC each call found, moved so that
// the page's origin point lands on the surface's (0, 0).
struct Player {
    Dc dc;
    Target t;
    POINTL origin{};
    geometry::Region bounds;

    bool Start(const JournalEntry& e) {
        const Snapshot& s = e.state;
        dc.rop2 = s.rop2, dc.bkMode = s.bkMode, dc.fillMode = s.fillMode;
        dc.stretchMode = s.stretchMode, dc.bkColor = s.bkColor, dc.textColor = s.textColor;
        // Still in page pixels: PlayJournal has put the shift into dc.origin.
        dc.brushOrg = {s.brushOrg.x, s.brushOrg.y};
        // These point into the entry's snapshot, so the journal must not be dropped or grow while
        // it plays.
        t.pen = s.pen.get();
        t.brush = s.brush.get();
        t.font = s.font.get();
        return Moved(s.drawable, &t.drawable);
    }
    // A region, path, rectangle or points of the page on the surface.
    bool Moved(geometry::Region r, geometry::Region* out) const {
        if (!r.Offset(-origin.x, -origin.y)) return Overflow();
        *out = r.Intersect(bounds);
        return true;
    }
    bool Moved(geometry::Path path, geometry::Path* out) const {
        // Path coordinates are in 1/16 pixel, hence the factor. The product is 64-bit so that an
        // origin of 200000000, giving -3200000000, is refused instead of wrapping.
        long long dx = -16LL * origin.x, dy = -16LL * origin.y;
        if (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX ||
            !path.Offset(FIX(dx), FIX(dy)))
            return Overflow();
        *out = std::move(path);
        return true;
    }
    bool Moved(RECTL r, RECTL* out) const {
        // Starting from 0LL widens the subtraction to 64 bits. With origin.y = 1100 a top of 1500
        // becomes 400 and one of 1000 becomes -100, which is kept: rectangles are not cut to the
        // surface here.
        long long c[4] = {0LL + r.left - origin.x, 0LL + r.top - origin.y, 0LL + r.right - origin.x,
                          0LL + r.bottom - origin.y};
        for (long long v : c)
            if (v < INT32_MIN || v > INT32_MAX) return Overflow();
        *out = {LONG(c[0]), LONG(c[1]), LONG(c[2]), LONG(c[3])};
        return true;
    }
    bool Moved(std::vector<POINTL> pts, std::vector<POINTL>* out) const {
        for (POINTL& p : pts) {
            // A point goes through as an empty rectangle to share its overflow check.
            RECTL r{p.x, p.y, p.x, p.y};
            if (!Moved(r, &r)) return false;
            p = {r.left, r.top};
        }
        *out = std::move(pts);
        return true;
    }
    static bool Overflow() {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return false;
    }
};

bool BandingSurface(const PrinterDevice& p) {
    engine::SurfaceInfo info{};
    return p.pso && engine::GetSurfaceInfo(p.pso->hsurf, &info) && info.banding;
}

bool Journaling(const Target& t) {
    // Without the playing test a played call would be recorded again, adding to the very list
    // PlayJournal is walking.
    return t.dc->printer && !t.playing && BandingSurface(*t.dc->printer);
}

bool JournalPaint(Target& t, const geometry::Region& region, const Paint& paint, BYTE rop3) {
    // The brush pointer is not kept, since the brush may be gone by playback. The flag says
    // whether to take the snapshot's copy or the plain colour.
    bool brushed = paint.brush != nullptr;
    COLORREF color = paint.color;
    return Add(t, nullptr, paint.brush, nullptr, [=](Player& r) {
        geometry::Region moved;
        return r.Moved(region, &moved) &&
               DdiPaint(r.t, moved, Paint{brushed ? r.t.brush : nullptr, color}, rop3);
    });
}

bool JournalFill(Target& t, const geometry::Path& path, geometry::FillMode mode,
                 const Paint& paint) {
    bool brushed = paint.brush != nullptr;
    COLORREF color = paint.color;
    return Add(t, nullptr, paint.brush, nullptr, [=](Player& r) {
        geometry::Path moved;
        return r.Moved(path, &moved) &&
               FillFigure(r.t, moved, mode, Paint{brushed ? r.t.brush : nullptr, color});
    });
}

bool JournalStroke(Target& t, const geometry::Path& path, const Pen& pen) {
    // The pen travels in the snapshot and reaches StrokeFigure as r.t.pen; the closure holds the
    // path alone.
    return Add(t, &pen, nullptr, nullptr, [=](Player& r) {
        geometry::Path moved;
        return r.Moved(path, &moved) && StrokeFigure(r.t, moved);
    });
}

bool JournalStrokeAndFill(Target& t, const geometry::Path& path) {
    return Add(t, StrokingPen(t), BrushOf(t), nullptr, [=](Player& r) {
        geometry::Path moved;
        return r.Moved(path, &moved) && StrokeAndFillFigure(r.t, moved);
    });
}

namespace {

// The rows of a source a transfer reads, top-down, with its colours.
struct SourceRows {
    std::vector<BYTE> bytes;
    std::vector<RGBQUAD> colors;
    raster::View view;
};

std::shared_ptr<SourceRows> CopyRows(const Surface& src, RECTL* srcRect) {
    const raster::View& v = src.view;
    // A flipped rectangle has top below bottom, so the range is taken by min and max. The clamps
    // keep at least one row and need cy >= 1, which JournalTransfer checks first.
    LONG first = std::clamp(std::min(srcRect->top, srcRect->bottom), LONG(0), v.cy - 1);
    LONG last = std::clamp(std::max(srcRect->top, srcRect->bottom), first + 1, v.cy);
    size_t stride = static_cast<size_t>(std::abs(v.delta));
    auto rows = std::make_shared<SourceRows>();
    rows->bytes.resize(stride * size_t(last - first));
    for (LONG y = first; y < last; ++y)
        std::copy_n(v.scan0 + static_cast<ptrdiff_t>(v.delta) * y, stride,
                    rows->bytes.data() + stride * size_t(y - first));
    if (src.colors) rows->colors.assign(src.colors, src.colors + src.colorCount);
    // The view points into rows->bytes. The shared pointer keeps that buffer in one place however
    // often the closure is copied.
    rows->view = {rows->bytes.data(), LONG(stride), v.cx, last - first, v.format};
    // The rectangle now counts from the first copied row, with any flip kept: top 80 and bottom 20
    // of a 100-row source copy rows 20 to 79 and become 60 and 0.
    srcRect->top -= first;
    srcRect->bottom -= first;
    return rows;
}

}  // namespace

bool JournalTransfer(Target& t, const RECTL& dst, const Surface& src, const RECTL& srcRect,
                     BYTE rop3, const COLORREF* srcBk) {
    if (src.view.cx <= 0 || src.view.cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    RECTL from = srcRect;
    std::shared_ptr<SourceRows> rows;
    try {
        // The pixels are copied at once because the caller may change or free the source before
        // playback.
        rows = CopyRows(src, &from);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    bool hasBk = srcBk != nullptr;
    COLORREF bk = srcBk ? *srcBk : 0;
    // The brush is stored just for raster operations that read a pattern.
    const Brush* pattern = raster::Rop3UsesPattern(rop3) ? BrushOf(t) : nullptr;
    return Add(t, nullptr, pattern, nullptr, [=](Player& r) {
        Surface s;
        s.view = rows->view;
        s.colors = rows->colors.empty() ? nullptr : rows->colors.data();
        s.colorCount = static_cast<ULONG>(rows->colors.size());
        RECTL moved;
        return r.Moved(dst, &moved) &&
               DdiTransfer(r.t, moved, s, from, rop3, hasBk ? &bk : nullptr);
    });
}

bool JournalText(Target& t, const std::u16string& text, bool indexes,
                 const std::vector<POINTL>& positions, const geometry::Region& drawable) {
    // The font is realised anew at each playback from the stored logical font. Positions and clip
    // region are shifted alike, so the glyphs are cut where they were on the page.
    return Add(t, nullptr, nullptr, FontOf(t), [=](Player& r) {
        FontHolder font;
        std::vector<POINTL> at;
        geometry::Region cut;
        return RealizeFont(r.t, &font) && r.Moved(positions, &at) && r.Moved(drawable, &cut) &&
               DdiTextOut(r.t, font.fo, text, indexes, at, cut);
    });
}

bool PlayJournal(PrinterDevice& p, SURFOBJ* pso, POINTL origin, bool alone) {
    // A page with no recorded calls plays successfully as nothing.
    if (!p.journal) return true;
    try {
        Player r;
        r.dc.kind = DcKind::Printer;
        r.dc.printer = &p;
        r.dc.origin = {-origin.x, -origin.y};
        r.origin = origin;
        r.t.dc = &r.dc;
        r.t.playing = true;
        r.t.pso = alone ? pso : nullptr;
        // A surface without directly readable bits still gets a view with its size and format, but
        // null bits.
        if (pso->iType != STYPE_BITMAP || !raster::ViewOf(pso, &r.t.surface.view))
            r.t.surface.view = {nullptr, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy,
                                pso->iBitmapFormat};
        r.bounds = geometry::Region(RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy});
        // The first entry that fails ends the playback; what earlier entries drew stays on the
        // surface.
        for (const JournalEntry& e : p.journal->entries)
            if (!r.Start(e) || !e.play(r)) return false;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

void DropJournal(PrinterDevice& p) {
    if (!p.journal) return;
    delete p.journal;
    // Clearing the pointer makes a second drop harmless and lets the next recorded call start a
    // new journal.
    p.journal = nullptr;
    --g_liveJournals;
}

size_t LiveJournals() { return g_liveJournals; }

}  // namespace winplat::gdi
