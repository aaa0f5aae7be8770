// Display-list pages through band emission to the stand-in spooler: small
// rectangles, long polygons that cross every band, and objects each with
// its own clip and one of many brush patterns. Objects per second and
// stream bytes per object, at 10,000 and 40,000 objects a page, so that a
// page time that grows faster than its object count shows.
#include <benchmark/benchmark.h>

#include <vector>

#include "bandemit.h"
#include "bench_support.h"
#include "store.h"
#include "writer.h"

namespace {

// Puts one page's objects into w's display list.
using PageFill = void (*)(DL_WRITER* w, int count);

void PutBE16s(std::vector<BYTE>* out, std::initializer_list<int> values) {
    for (int v : values) out->push_back(BYTE(v >> 8)), out->push_back(BYTE(v));
}

DL_NODE* Vector(DL_WRITER* w, WORD shape, SHORT count, const std::vector<BYTE>& data, DWORD points,
                const DL_BRUSH* brush, SHORT top, SHORT bottom) {
    static const DL_ATTR attr = {13, 1, 0x000000, 0xFFFFFF, 0};
    DL_NODE* n = NodeAlloc(&w->list, DLN_VECTOR);
    if (!n) return nullptr;
    AttrFromCall(&n->u.draw, &attr, nullptr, brush, shape, count, DLDRAW_FILL, 1);
    n->pData = StoreAppend(&w->channel, data.data(), DWORD(data.size()), nullptr, DL_STORE_LIST);
    n->cbData = LONG(data.size());
    n->dwCost = ObjectCost(DLCOST_SHAPE, points, shape);
    n->pPattern = PatternFromBrush(&w->list, brush);
    if (NodeInsert(&w->list, n, top, bottom) != 0) return nullptr;
    return n;
}

// Rectangles of 8 x 8 pixels on a grid over the page.
void SmallRectangles(DL_WRITER* w, int count) {
    DL_BRUSH solid = {DLBR_SOLID, 0, 0, 0x336699, 0};
    for (int i = 0; i < count; i++) {
        int x = (i % 400) * 12, y = (i / 400) * 12 % 7000;
        std::vector<BYTE> d;
        PutBE16s(&d, {x, y, x + 8, y + 8});
        solid.crColorA = DWORD(i % 7) * 0x101010;
        Vector(w, 17, 2, d, 2, &solid, SHORT(y), SHORT(y + 8));
    }
}

// Zig-zag polygons of 64 points from the top of the page to its bottom.
void LongPolygons(DL_WRITER* w, int count) {
    DL_BRUSH solid = {DLBR_SOLID, 0, 0, 0x000000, 0};
    std::vector<BYTE> d;
    for (int p = 0; p < 64; p++) PutBE16s(&d, {(p % 2) * 40, p * 110});
    for (int i = 0; i < count; i++) Vector(w, 3, 63, d, 64, &solid, 0, 63 * 110);
}

// Each rectangle clipped by its own rectangle and filled with one of 300
// one-bit patterns, more than one pattern store holds.
void ClipsAndPatterns(DL_WRITER* w, int count) {
    std::vector<std::vector<BYTE>> bits(300, std::vector<BYTE>(32 * 32 / 8));
    for (size_t k = 0; k < bits.size(); k++)
        for (size_t i = 0; i < bits[k].size(); i++) bits[k][i] = BYTE(k * 13 + i * (k % 5 + 1));
    for (int i = 0; i < count; i++) {
        int x = (i % 400) * 12, y = (i / 400) * 12 % 7000;
        DL_BRUSH pat = {DLBR_MONOPAT, 0, 0, 0, 0xFFFFFF, 1, 32, bits[i % 300].data()};
        std::vector<BYTE> d;
        PutBE16s(&d, {x, y, x + 10, y + 10});
        DL_RECT16 box = {SHORT(x + 1), SHORT(y + 1), SHORT(x + 9), SHORT(y + 9)};
        std::vector<BYTE> clip;
        PutBE16s(&clip, {box.left, box.top, box.right, box.bottom});
        DL_NODE* n = Vector(w, 17, 2, d, 2, &pat, SHORT(y), SHORT(y + 10));
        if (n) n->pClip = ClipNodeCreate(&w->list, DLCLIP_RECT, clip.data(), 8, 2, &box);
    }
}

// One page per iteration: create the writer, fill the list, emit, end.
void RunPages(benchmark::State& state, PageFill fill) {
    BenchPrinter printer("tqbench-displaylist");
    if (!printer.h) {
        state.SkipWithError("no printer");
        return;
    }
    int count = int(state.range(0));
    size_t bytes = 0;
    // Font, object, pattern and image memory of a well-equipped printer.
    DWORD limits[5] = {0x100000, 0x1000000, 0x20000, 0x100000, 0};
    for (auto _ : state) {
        DL_INITINFO init = {0, 5, limits, printer.h, 1, nullptr, nullptr};
        DL_WRITER* w = DirectCreate(&init);
        DL_JOBINFO job = {};
        job.cCopies = 1;
        DL_PAGEINFO page = {};
        page.cxPage = page.cxPaper = 4960;
        page.cyPage = page.cyPaper = 7016;
        page.cyBand = 128;
        page.wPaper = 9;
        if (!w || DirectJobStart(w, &job) != 0 || DirectPageStart(w, &page) != 0) {
            state.SkipWithError("writer set-up failed");
            break;
        }
        fill(w, count);
        LONG st = DirectPageEnd(w);
        DirectJobEnd(w);
        DirectTerminate(w);
        if (st != 0) {
            state.SkipWithError("page end failed");
            break;
        }
        bytes = 0;
        for (const auto& wr : winplat::PrinterWrites()) bytes += wr.size();
        winplat::ClearPrinterWrites();
    }
    state.counters["objects_per_s"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes_per_object"] = double(bytes) / count;
}

void BM_SmallRectangles(benchmark::State& state) { RunPages(state, SmallRectangles); }
void BM_LongPolygons(benchmark::State& state) { RunPages(state, LongPolygons); }
void BM_ClipsAndPatterns(benchmark::State& state) { RunPages(state, ClipsAndPatterns); }

BENCHMARK(BM_SmallRectangles)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongPolygons)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipsAndPatterns)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
