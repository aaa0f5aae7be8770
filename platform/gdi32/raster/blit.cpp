/*
 * Carries out a raster transfer row by row, combining destination, source and pattern pixels
 * through a ternary raster operation that a mask can choose per pixel. Run clips the destination
 * rectangle to the surface, works out which operands the operations need, and lets an Axis for
 * each direction trim the area to positions whose samples exist. A Runner then allocates its row
 * buffers once and draws the whole area or its overlap with each clip rectangle. The trimming must
 * come before the drawing, since the row code indexes source and mask without further checks.
 */
#include "gdi32/raster/blit.h"

#include <algorithm>

#include "gdi32/engine/alloc.h"

namespace winplat::raster {
namespace {

// C++ division cuts toward zero, while sampling needs rounding down on both sides of it: -1 / 4
// gives 0, but the result here is -1.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// For a positive m the result lies in [0, m), also left of or above the origin: Mod(-1, 8) is 7,
// where % alone gives -1.
LONG Mod(LONG a, LONG m) {
    LONG r = a % m;
    return r < 0 ? r + m : r;
}

// Row buffers of one transfer, freed together.
struct Buffers {
    ULONG* d = nullptr;
    ULONG* s = nullptr;
    ULONG* p = nullptr;
    ULONG* m = nullptr;
    ULONG* srcRow = nullptr;
    ULONG* maskRow = nullptr;
    LONG* cols = nullptr;  // source column of each destination column

    ~Buffers() {
        for (void* q : {static_cast<void*>(d), static_cast<void*>(s), static_cast<void*>(p),
                        static_cast<void*>(m), static_cast<void*>(srcRow),
                        static_cast<void*>(maskRow), static_cast<void*>(cols)})
            engine::Free(q);
    }
    template <class T>
    static bool Get(T** q, LONG n) {
        *q = static_cast<T*>(engine::AllocArray(static_cast<size_t>(n), sizeof(T)));
        return *q != nullptr;
    }
};

// The part of one axis [lo, hi) of the destination whose samples fall
// inside the source and mask.
struct Axis {
    // Edges are not sorted: d1 below d0, or s1 below s0, mirrors the axis.
    LONG d0, d1;  // destination edges as given
    LONG s0, s1;  // source edges as given
    LONG srcSize, maskOrg, maskSize;
    bool hasSrc, hasMask;

    LONG Sample(LONG x) const { return hasSrc ? SampleOf(x, d0, d1, s0, s1) : x; }
    // With a source the mask follows the sampled source pixel, and so is stretched and mirrored
    // with it: source edges 10 and 20, maskOrg 3 and sample 12 give mask position 5. Without one
    // it runs along the destination.
    LONG MaskAt(LONG x) const {
        return hasSrc ? maskOrg + Sample(x) - std::min(s0, s1) : maskOrg + x - std::min(d0, d1);
    }
    bool Valid(LONG x) const {
        if (hasSrc) {
            LONG s = Sample(x);
            if (s < 0 || s >= srcSize) return false;
        }
        if (hasMask) {
            LONG m = MaskAt(x);
            if (m < 0 || m >= maskSize) return false;
        }
        return true;
    }
    // Narrows [lo, hi) to the valid run; the mapping is monotonic, so the
    // valid positions are contiguous.
    void Narrow(LONG* lo, LONG* hi) const {
        // When no position is valid the two ends meet and the range is empty.
        LONG a = *lo, b = *hi;
        while (a < b && !Valid(a)) ++a;
        while (b > a && !Valid(b - 1)) --b;
        *lo = a, *hi = b;
    }
};

// Holds references to the transfer and both axes, so it must not outlive Run's locals.
struct Runner {
    const Blit& b;
    const Axis& ax;
    const Axis& ay;
    bool useSrc, usePat, useDst, useMask;
    LONG colBase;  // destination column of cols[0]
    Buffers buf;

    void PatternRow(LONG x, LONG y, LONG n) {
        const Pattern& p = *b.pattern;
        if (!p.pixels) {
            std::fill(buf.p, buf.p + n, p.color);
            return;
        }
        // The pattern repeats from its origin: with cy 8 and origin.y 2, row 1 takes pattern row
        // 7.
        const ULONG* row = p.pixels + static_cast<size_t>(Mod(y - p.origin.y, p.cy)) * p.cx;
        for (LONG i = 0; i < n; ++i) buf.p[i] = row[Mod(x + i - p.origin.x, p.cx)];
    }

    void SourceRow(LONG x, LONG y, LONG n) {
        // cols starts at the area's left edge, but a clip rectangle may start further right. On a
        // mirrored axis cols[0] is the largest column, hence the min and max; the span is read
        // once and then picked from.
        const LONG* cols = buf.cols + (x - colBase);
        LONG lo = std::min(cols[0], cols[n - 1]), hi = std::max(cols[0], cols[n - 1]);
        ReadRow(*b.src, lo, ay.Sample(y), hi - lo + 1, buf.srcRow);
        for (LONG i = 0; i < n; ++i) buf.s[i] = b.colors.Map(buf.srcRow[cols[i] - lo]);
    }

    void MaskRow(LONG x, LONG y, LONG n) {
        LONG first = ax.MaskAt(x), last = ax.MaskAt(x + n - 1);
        LONG lo = std::min(first, last), hi = std::max(first, last);
        ReadRow(*b.mask, lo, ay.MaskAt(y), hi - lo + 1, buf.maskRow);
        for (LONG i = 0; i < n; ++i) buf.m[i] = buf.maskRow[ax.MaskAt(x + i) - lo];
    }

    void Row(LONG x, LONG y, LONG n) {
        // The operands are gathered before WriteRow stores the result, which is built in place in
        // buf.d. Operands not in use enter Rop3 as 0.
        if (useDst) ReadRow(b.dst, x, y, n, buf.d);
        if (useSrc) SourceRow(x, y, n);
        if (usePat) PatternRow(x, y, n);
        if (useMask) MaskRow(x, y, n);
        for (LONG i = 0; i < n; ++i) {
            BYTE rop = !useMask || buf.m[i] ? b.fg : b.bg;
            buf.d[i] = Rop3(rop, usePat ? buf.p[i] : 0, useSrc ? buf.s[i] : 0, buf.d[i]);
        }
        WriteRow(b.dst, x, y, n, buf.d);
    }

    // Sized for the whole trimmed area, so each clipped run fits. The source and mask rows need
    // only their surface's width, because trimming keeps samples inside it.
    bool Prepare(LONG width) {
        if (!Buffers::Get(&buf.d, width)) return false;
        if (useSrc && (!Buffers::Get(&buf.s, width) || !Buffers::Get(&buf.cols, width) ||
                       !Buffers::Get(&buf.srcRow, b.src->cx)))
            return false;
        if (usePat && !Buffers::Get(&buf.p, width)) return false;
        if (useMask && (!Buffers::Get(&buf.m, width) || !Buffers::Get(&buf.maskRow, b.mask->cx)))
            return false;
        if (useSrc)
            for (LONG i = 0; i < width; ++i) buf.cols[i] = ax.Sample(colBase + i);
        return true;
    }

    void Area(const RECTL& r) {
        for (LONG y = r.top; y < r.bottom; ++y) Row(r.left, y, r.right - r.left);
    }
};

}  // namespace

// Maps the centre of pixel x, with numerator and denominator doubled to stay in integers.
// Stretching source 0..2 over destination 0..4, x = 1 gives 6 / 8, column 0, and x = 2 gives 10 /
// 8, column 1. d0 and d1 must differ; Run returns on an empty area before sampling.
LONG SampleOf(LONG x, LONG d0, LONG d1, LONG s0, LONG s1) {
    int64_t num = (2 * (static_cast<int64_t>(x) - d0) + 1) * (static_cast<int64_t>(s1) - s0);
    return static_cast<LONG>(s0 + FloorDiv(num, 2 * (static_cast<int64_t>(d1) - d0)));
}

bool Run(const Blit& b) {
    RECTL area = {std::max<LONG>(std::min(b.dstRect.left, b.dstRect.right), 0),
                  std::max<LONG>(std::min(b.dstRect.top, b.dstRect.bottom), 0),
                  std::min(std::max(b.dstRect.left, b.dstRect.right), b.dst.cx),
                  std::min(std::max(b.dstRect.top, b.dstRect.bottom), b.dst.cy)};
    if (area.left >= area.right || area.top >= area.bottom) return true;
    // With equal operations the mask changes nothing, so it is ignored and its bounds do not trim
    // the area.
    bool useMask = b.mask && b.fg != b.bg;
    bool useSrc = b.src && (Rop3UsesSource(b.fg) || (useMask && Rop3UsesSource(b.bg)));
    bool usePat = b.pattern && (Rop3UsesPattern(b.fg) || (useMask && Rop3UsesPattern(b.bg)));
    // A masked transfer reads the destination in any case, as bg may need it even where fg does
    // not.
    bool useDst = useMask || Rop3UsesDest(b.fg);
    Axis ax{b.dstRect.left,
            b.dstRect.right,
            b.srcRect.left,
            b.srcRect.right,
            b.src ? b.src->cx : 0,
            b.maskOrg.x,
            b.mask ? b.mask->cx : 0,
            useSrc,
            useMask};
    Axis ay{b.dstRect.top,
            b.dstRect.bottom,
            b.srcRect.top,
            b.srcRect.bottom,
            b.src ? b.src->cy : 0,
            b.maskOrg.y,
            b.mask ? b.mask->cy : 0,
            useSrc,
            useMask};
    ax.Narrow(&area.left, &area.right);
    ay.Narrow(&area.top, &area.bottom);
    if (area.left >= area.right || area.top >= area.bottom) return true;
    Runner run{b, ax, ay, useSrc, usePat, useDst, useMask, area.left, {}};
    if (!run.Prepare(area.right - area.left)) return false;
    // A null clip means the whole area, whereas a list with a count of 0 draws nothing.
    if (!b.clip) {
        run.Area(area);
        return true;
    }
    for (ULONG i = 0; i < b.clipCount; ++i) {
        const RECTL& c = b.clip[i];
        RECTL r = {std::max(c.left, area.left), std::max(c.top, area.top),
                   std::min(c.right, area.right), std::min(c.bottom, area.bottom)};
        // Empty overlaps must be skipped: a width of 0 would make SourceRow read cols[-1].
        if (r.left < r.right && r.top < r.bottom) run.Area(r);
    }
    return true;
}

}  // namespace winplat::raster
