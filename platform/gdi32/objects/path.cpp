// PATHOBJ and its enumeration.
#include "gdi32/objects/path.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "gdi32/objects/live.h"

namespace winplat::objects {
namespace {

// The points of the record that starts at index i of figure f.
size_t RecordLength(const PathRecord& r, const geometry::Figure& f, size_t i, bool* bezier) {
    // The run's type is read from the point after the start point, because the start point itself
    // belongs to whichever run follows it.
    const auto& types = r.path.Types();
    size_t start = i == 0 ? 1 : 0;  // a figure's first point leads its first record
    size_t run = i + start;
    *bezier = run < f.count && types[f.first + run] == geometry::PointType::Bezier;
    // The start point goes out alone as a non-Bezier record, and the next call finds the Beziers
    // at index 1.
    if (i == 0 && *bezier && !r.startWithBeziers) {
        *bezier = false;
        return 1;
    }
    size_t end = run;
    while (end < f.count && (types[f.first + end] == geometry::PointType::Bezier) == *bezier) ++end;
    // Counted from i, so the start point is included.
    size_t n = end - i;
    // A split of 0 still yields one point, as a record without points would keep the enumeration
    // from advancing.
    if (r.splitNext < r.splits.size())
        return std::max<size_t>(1, std::min(n, r.splits[r.splitNext]));
    if (r.recordSize && n > r.recordSize) {
        n = r.recordSize;
        // Keeps whole segments of three points. With recordSize 5, a start point and six Bezier
        // points give records of 4 and 3. A limit too small for one segment is exceeded:
        // recordSize 2 still gives 4.
        if (*bezier) n = std::max<size_t>(3, (n - start) / 3 * 3) + start;
    }
    return std::min(n, f.count - i);
}

}  // namespace

PATHOBJ* CreatePath(geometry::Path path, size_t recordSize, bool startWithBeziers, bool ellipse) {
    try {
        auto* r = new PathRecord{};
        r->path = std::move(path);
        r->recordSize = recordSize;
        r->startWithBeziers = startWithBeziers;
        r->po.fl = (r->path.HasBeziers() ? PO_BEZIERS : 0) | (ellipse ? PO_ELLIPSE : 0);
        r->po.cCurves = static_cast<ULONG>(r->path.CurveCount());
        try {
            // Until the record is in the live set, FindPath refuses it. If adding fails, nobody
            // else knows the record, so it is freed here before the outer handler reports the
            // error.
            Live<PathRecord>().Add(r);
        } catch (...) {
            delete r;
            throw;
        }
        // po is the first member, which lets FindPath and DeletePath cast this pointer back to the
        // record.
        return &r->po;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// The copy enumerates from its beginning and is not counted as a clip path, even if the model is.
PATHOBJ* CopyPath(PATHOBJ* model) {
    PathRecord* m = FindPath(model);
    if (!m) return nullptr;
    try {
        PATHOBJ* ppo =
            CreatePath(m->path, m->recordSize, m->startWithBeziers, (m->po.fl & PO_ELLIPSE) != 0);
        if (ppo) {
            FindPath(ppo)->splits = m->splits;
            // Takes the model's count as it stands, in case it differs from the one CreatePath
            // derived from the path.
            ppo->cCurves = m->po.cCurves;
        }
        return ppo;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

PathRecord* FindPath(PATHOBJ* ppo) {
    // The address is looked up without being dereferenced, so a stale pointer is not read here.
    return ppo ? Live<PathRecord>().Find(reinterpret_cast<PathRecord*>(ppo)) : nullptr;
}

// Atomic because it changes outside the live set's lock.
static std::atomic<size_t> g_clipPaths{0};

void DeletePath(PATHOBJ* ppo) {
    auto* r = reinterpret_cast<PathRecord*>(ppo);
    // Remove tests and unregisters under one lock, so of two competing deletes only one goes on to
    // free the record.
    if (!ppo || !Live<PathRecord>().Remove(r)) return;
    if (r->fromClip) --g_clipPaths;
    delete r;
}

size_t LivePaths() { return Live<PathRecord>().Count(); }

void MarkClipPath(PATHOBJ* ppo) {
    // Marking twice must count once, since deletion subtracts only once.
    if (PathRecord* r = FindPath(ppo); r && !r->fromClip) {
        r->fromClip = true;
        ++g_clipPaths;
    }
}

size_t LiveClipPaths() { return g_clipPaths.load(); }

}  // namespace winplat::objects

using namespace winplat::objects;

ENGAPI VOID WINAPI PATHOBJ_vEnumStart(PATHOBJ* ppo) {
    if (PathRecord* r = FindPath(ppo)) r->figure = r->next = r->splitNext = 0;
}

// Records follow the figures in order: a figure's first record carries
// PD_BEGINSUBPATH, its last PD_ENDSUBPATH (and PD_CLOSEFIGURE when it is
// closed); PD_BEZIERS marks Bezier points, after the start point when the
// record holds it. FALSE with the last record.
ENGAPI BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
    PathRecord* r = FindPath(ppo);
    if (!ppd) return FALSE;
    *ppd = {};
    if (!r) return FALSE;
    const auto& figures = r->path.Figures();
    if (r->figure >= figures.size()) return FALSE;
    const winplat::geometry::Figure& f = figures[r->figure];
    bool bezier = false;
    size_t n = RecordLength(*r, f, r->next, &bezier);
    // One split is used up per record, even by a lone start point, whose length does not come from
    // the splits.
    if (r->splitNext < r->splits.size()) ++r->splitNext;
    ppd->flags = (r->next == 0 ? PD_BEGINSUBPATH | PD_RESETSTYLE : 0) | (bezier ? PD_BEZIERS : 0);
    ppd->count = static_cast<ULONG>(n);
    // Points into the path's own storage, so the data lasts only as long as the path does.
    ppd->pptfx = const_cast<POINTFIX*>(r->path.Points().data() + f.first + r->next);
    r->next += n;
    if (r->next >= f.count) {
        ppd->flags |= PD_ENDSUBPATH | (f.closed ? PD_CLOSEFIGURE : 0);
        ++r->figure;
        r->next = 0;
    }
    // The last record still carries points although the result is FALSE, so a caller handles the
    // record before testing the result.
    return r->figure < figures.size();
}

ENGAPI VOID WINAPI PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
    if (!prectfx) return;
    PathRecord* r = FindPath(ppo);
    *prectfx = r ? r->path.Bounds() : RECTFX{};
}

ENGAPI VOID WINAPI EngDeletePath(PATHOBJ* ppo) { DeletePath(ppo); }
