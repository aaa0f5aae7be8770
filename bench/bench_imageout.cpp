// The image writers into a real writer context of tqemit.dll: a one-bit
// A4 page of a repeating tile and a two-colour 24-bit picture with the
// image-to-fill optimiser on and off, and a picture drawn in 128-line
// strips merged and unmerged. Time per page (its bands included) and the
// bytes of the stream, side by side.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "bench_writer.h"
#include "drvmodules.h"
#include "imageopt.h"
#include "imageout.h"
#include "page_bitmap.h"
#include "pdev.h"

namespace {

const WORD kWidth = 4760, kLength = 6814, kBand = 128;

using Bitmap = tqtools::PageBitmap;

Bitmap TilePage() {
    return tqtools::TileBitmap(kWidth, kLength, {{0, 0, 0, 0}, {255, 255, 255, 0}});
}

Bitmap TwoColours(LONG w, LONG h) {
    Bitmap b(w, h, 24);
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) {
            BYTE* p = b.row(y) + 3 * x;
            const bool a = (x / 40 + y / 40) % 2 == 0;
            p[0] = a ? 200 : 10, p[1] = a ? 30 : 120, p[2] = a ? 5 : 250;
        }
    return b;
}

Bitmap Photo(LONG w, LONG h) {
    Bitmap b(w, h, 24);
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) {
            BYTE* p = b.row(y) + 3 * x;
            p[0] = BYTE(x), p[1] = BYTE(y), p[2] = BYTE(x + y);
        }
    return b;
}

// A device of the driver drawing into a writer job on the bench printer.
struct ImageDevice {
    DRVMODULES m{};
    std::unique_ptr<PDEV> dev = std::make_unique<PDEV>();
    std::unique_ptr<MODELDATA> file = std::make_unique<MODELDATA>();
    DLCONTEXT* ctx = nullptr;
    DWORD limits[5] = {1u << 20, 1u << 20, 1u << 20, 1u << 22, 0};
    DL_INITINFO init{};

    ImageDevice(const DLFUNCTIONS* dl, HANDLE printer, DWORD tagFlags) {
        std::memset(dev.get(), 0, sizeof(PDEV));
        std::memset(file.get(), 0, sizeof(MODELDATA));
        std::memcpy(file->abHeader + MDF_TAG_FLAGS, &tagFlags, 4);
        m.pDataFile = file.get();
        m.pDlTable = reinterpret_cast<void**>(const_cast<DLFUNCTIONS*>(dl));
        dev->dvBandSize = kBand;
        CreateImageOptimizer(&m, dev.get());
        init = {DLI_KIND_DIRECT, 5, limits, printer, 0x52, nullptr, nullptr};
        ctx = dl->pfnDlInitialize(&init);
        DL_JOBINFO job{};
        job.cCopies = 1;
        if (ctx && dl->pfnDlJobStart(ctx, &job) != 0) ctx = nullptr;
        dev->dvWriter = ctx;
    }
    ~ImageDevice() {
        DropPendingStrip(dev.get());
        DestroyImageOptimizer(&m, dev.get());
        EndJob();
    }
    void EndJob() {
        if (!ctx) return;
        DlTable(&m)->pfnDlJobEnd(ctx, nullptr);
        DlTable(&m)->pfnDlTerminate(ctx);
        ctx = dev->dvWriter = nullptr;
    }
    void Draw(Bitmap& b, LONG x, LONG y, LONG top = 0, LONG lines = 0) {
        DL_ATTR attr = {13, 2, 0, 0xFFFFFF, 0};
        if (!lines) lines = b.h;
        // A strip of rows top .. top + lines - 1: bottom-up, it starts at
        // the row that lies lowest.
        BITMAPINFOHEADER& h = b.bmi()->bmiHeader;
        const LONG height = h.biHeight;
        h.biHeight = lines;
        EmitImage(&m, dev.get(), dev.get(), x, y + top, b.w, lines, 0, 0, b.w, lines, b.bmi(),
                  b.row(top + lines - 1), 0xCC0020, nullptr, &attr, nullptr);
        h.biHeight = height;
    }
};

enum Case { kTile, kTwoColours, kStrips };

size_t PrintedBytes() {
    size_t n = 0;
    for (const auto& w : winplat::PrinterWrites()) n += w.size();
    return n;
}

// Arguments: case (0 tiled 1-bit A4 page, 1 two-colour 24-bit picture of
// 2,400 x 3,200, 2 a 2,400 x 2,048 picture in 128-line strips), and
// whether the optimiser (cases 0, 1) or the merging (case 2) is on.
void BM_ImageOutput(benchmark::State& state) {
    BenchPrinter printer("tqbench-imageout");
    const DLFUNCTIONS* dl = printer.h ? BenchWriter() : nullptr;
    if (!dl) {
        state.SkipWithError("no writer");
        return;
    }
    const auto which = static_cast<Case>(state.range(0));
    const bool on = state.range(1) != 0;
    Bitmap b = which == kTile         ? TilePage()
               : which == kTwoColours ? TwoColours(2400, 3200)
                                      : Photo(2400, 2048);
    ImageDevice d(dl, printer.h, which == kStrips && on ? MDT_MERGE_STRIPS : 0);
    if (!d.ctx) {
        state.SkipWithError("no job");
        return;
    }
    d.dev->dvDevmode.pd.pdImageOptimize = which != kStrips && on ? 1 : 0;
    DL_PAGEINFO info = tqtools::PageRecord(9, kWidth, kLength, kWidth, kLength, kBand, 0);
    winplat::ClearPrinterWrites();
    for (auto _ : state) {
        DL_PAGEINFO page = info;
        if (dl->pfnDlPageStart(d.ctx, &page) != 0) {
            state.SkipWithError("page failed");
            return;
        }
        if (which == kStrips) {
            for (LONG top = 0; top < b.h; top += 128) d.Draw(b, 100, 300, top, 128);
        } else {
            d.Draw(b, 0, 0);
        }
        FlushPendingStrip(&d.m, d.dev.get());
        if (dl->pfnDlPageEnd(d.ctx, nullptr) != 0) {
            state.SkipWithError("page end failed");
            return;
        }
    }
    // The job's end sends what the writer still buffers: the bytes of a
    // page are the job's over its pages.
    d.EndJob();
    state.counters["stream_bytes"] = double(PrintedBytes()) / double(state.iterations());
}

BENCHMARK(BM_ImageOutput)
    ->ArgNames({"case", "on"})
    ->ArgsProduct({{kTile, kTwoColours, kStrips}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
