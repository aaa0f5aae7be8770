// One-row fills through the dispatch and the scan-run batcher into a real
// writer context of tqemit.dll, against the same rows sent as one
// DlFillRect each and as one scan run: driver and writer time per 1,000
// rows (the page end and its bands included) and the bytes of the stream.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_device.h"
#include "bench_support.h"
#include "clipcache.h"
#include "dispatch.h"
#include "drvmodules.h"
#include "pdev.h"
#include "bench_writer.h"
#include "writer_records.h"

namespace {

const WORD kWidth = 4760, kLength = 6814;
const LONG kRows = 40000;

struct Row {
    LONG y, x0, x1;
    DWORD colour;
};

// Eight passes of 5,000 rows each: a gradient whose colour steps every 20
// rows across the page, or a disc of radius 2,500.
std::vector<Row> Shape(bool disc) {
    std::vector<Row> rows;
    const LONG cx = kWidth / 2, cy = kLength / 2, r = 2500;
    for (LONG pass = 0; LONG(rows.size()) < kRows; pass++) {
        for (LONG i = 0; i < 2 * r && LONG(rows.size()) < kRows; i++) {
            LONG y = cy - r + i;
            if (!disc) {
                rows.push_back({y, 100, kWidth - 100, DWORD(i / 20) * 0x010101});
                continue;
            }
            LONG half = LONG(std::sqrt(double(r) * r - double(y - cy) * (y - cy)));
            rows.push_back(
                {y, std::max(LONG(0), cx - half), std::min(LONG(kWidth), cx + half + 1), 0x203040});
        }
    }
    return rows;
}

enum Route { kDispatch, kFillRects, kOneRun };

// One page of the rows by the route: false when the writer failed.
bool Page(BenchDevice& b, const std::vector<Row>& rows, Route route) {
    const DLFUNCTIONS* dl = DlTable(&b.m);
    DL_PAGEINFO page = b.page;
    if (dl->pfnDlPageStart(b.ctx, &page) != 0) return false;
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    DL_BRUSH brush = {DLBR_SOLID, 0, 0, 0, 0xFFFFFF, 0, 0, nullptr};
    if (route == kOneRun) dl->pfnDlBeginNscan(b.ctx, nullptr, &brush, &attr, nullptr);
    for (const Row& r : rows) {
        RECTL rc = {r.x0, r.y, r.x1, r.y + 1};
        brush.crColorA = r.colour;
        if (route == kDispatch) {
            DispatchRectangle(&b.m, b.dev.get(), 2, &rc, nullptr, &brush, &attr, nullptr);
        } else if (route == kFillRects) {
            dl->pfnDlFillRect(b.ctx, &rc, &brush, &attr, nullptr);
        } else {
            DL_SPAN spans[2] = {{0, r.y}, {r.x0, r.x1}};
            dl->pfnDlScanline(b.ctx, 2, spans, 0);
        }
    }
    if (route == kOneRun) dl->pfnDlEndNscan(b.ctx);
    FlushPendingDrawing(&b.m, b.dev.get());
    ResetClipCache(b.dev.get());
    return dl->pfnDlPageEnd(b.ctx, nullptr) == 0;
}

size_t PrintedBytes() {
    size_t n = 0;
    for (const auto& w : winplat::PrinterWrites()) n += w.size();
    return n;
}

// Arguments: route (0 dispatch, 1 a DlFillRect per row, 2 one scan run),
// shape (0 gradient, 1 disc), page angle.
void BM_OneRowFills(benchmark::State& state) {
    BenchPrinter printer("tqbench-dispatch");
    const DLFUNCTIONS* dl = printer.h ? BenchWriter() : nullptr;
    if (!dl) {
        state.SkipWithError("no writer");
        return;
    }
    auto route = static_cast<Route>(state.range(0));
    std::vector<Row> rows = Shape(state.range(1) == 1);
    BenchDevice b(dl, printer.h, static_cast<SHORT>(state.range(2)), kWidth, kLength);
    if (!b.ctx) {
        state.SkipWithError("no job");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        winplat::ClearPrinterWrites();
        if (!Page(b, rows, route)) {
            state.SkipWithError("page failed");
            return;
        }
        bytes = PrintedBytes();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
    state.counters["s_per_1000_rows"] =
        benchmark::Counter(kRows / 1000.0, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
    state.counters["stream_bytes"] = double(bytes);
}

BENCHMARK(BM_OneRowFills)
    ->ArgNames({"route", "disc", "angle"})
    ->ArgsProduct({{kDispatch, kFillRects, kOneRun}, {0, 1}, {0, 90}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
