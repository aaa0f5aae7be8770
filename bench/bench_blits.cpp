// Whole pages of image through DrvStretchBlt (the engine's surface, the
// driver's analysis and dispatch, the writer of tqemit.dll) beside the same
// bits sent with DlStretchBlt alone: a 24-bit A4 photo at 600 dpi and a
// 1-bit scanned page, each run timing both roads and reporting the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "clipcache.h"
#include "dispatch.h"
#include "drvmodules.h"
#include "hooks.h"
#include "pdev.h"
#include "writer_module.h"
#include "writer_records.h"

namespace {

// Builds a full-page image in memory and times it by two roads into the same writer job: through
// the driver's DrvStretchBlt, and straight into the writer's DlStretchBlt. Both read the same
// buffer at one-to-one scale, the first through an engine bitmap wrapped around it, the second
// through a DIB header and pointer. Each iteration prints one whole page by each road, from page
// start to page end. The image must outlive the bitmap made over it, and the device palette the
// translation; the order of declaration in the benchmark ensures both.
const LONG kWidth = 4961, kLength = 7016;  // A4 at 600 dpi

// The page's bits: a photo-like gradient with noise, or text-like strokes
// of a scanned page.
struct PageImage {
    // The 8 bytes after the header hold a two-entry colour table, which the 1-bit page uses; the
    // photo declares no entries.
    std::vector<BYTE> header = std::vector<BYTE>(sizeof(BITMAPINFOHEADER) + 8);
    std::vector<BYTE> bits;
    ULONG format;
    BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(header.data()); }

    explicit PageImage(bool photo) : format(photo ? BMF_24BPP : BMF_1BPP) {
        const WORD depth = photo ? 24 : 1;
        *Header() = {sizeof(BITMAPINFOHEADER), kWidth, kLength, 1, depth, BI_RGB, 0, 0, 0,
                     photo ? 0u : 2u,          0};
        RGBQUAD* table = reinterpret_cast<RGBQUAD*>(header.data() + sizeof(BITMAPINFOHEADER));
        table[0] = {0, 0, 0, 0};
        table[1] = {255, 255, 255, 0};
        // DIB rows are padded to 4 bytes: 4961 pixels take 14883 bytes at 24 bits, giving a stride
        // of 14884, and 621 bytes at 1 bit, giving 624.
        const size_t stride = (size_t(kWidth) * depth + 31) / 32 * 4;
        bits.assign(stride * kLength, 0xFF);
        uint32_t seed = 1;
        for (LONG y = 0; y < kLength; y++) {
            BYTE* row = bits.data() + stride * y;
            for (LONG x = 0; x < kWidth; x++) {
                // The fixed seed, stepped once per pixel, gives the same noise in every run, so
                // timings stay comparable.
                seed = seed * 1103515245 + 12345;
                if (photo) {
                    row[3 * x] = BYTE(x / 20 + (seed >> 28));
                    row[3 * x + 1] = BYTE(y / 28 + (seed >> 27 & 7));
                    row[3 * x + 2] = BYTE((x + y) / 48);
                } else if ((y / 40) % 2 && (x / 12) % 3 && (seed >> 24) < 90) {
                    // The page starts as all ones, white; clearing a bit selects table entry 0,
                    // black. The leftmost pixel is the top bit, so x = 13 clears 0x04 in byte 1.
                    row[x / 8] = BYTE(row[x / 8] & ~(0x80 >> (x % 8)));
                }
            }
        }
    }
};

// A device of the driver with an engine device and its page surface,
// drawing into a writer job on the bench printer; neutral colours.
struct BenchDevice {
    DRVMODULES m{};
    std::unique_ptr<PDEV> dev = std::make_unique<PDEV>();
    std::unique_ptr<MODELDATA> file = std::make_unique<MODELDATA>();
    DLCONTEXT* ctx = nullptr;
    DL_PAGEINFO page{};
    // A member rather than a local, so that the pointer init holds to it stays valid as long as
    // the device does.
    DWORD limits[5] = {1u << 20, 1u << 20, 1u << 20, 1u << 20, 0};
    DL_INITINFO init{};
    HPALETTE palette = nullptr;
    HDEV hdev = nullptr;
    HSURF surface = nullptr;
    SURFOBJ* target = nullptr;

    BenchDevice(const DLFUNCTIONS* dl, HANDLE printer) {
        std::memset(dev.get(), 0, sizeof(PDEV));
        std::memset(file.get(), 0, sizeof(MODELDATA));
        m.pDataFile = file.get();
        m.pDlTable = reinterpret_cast<void**>(const_cast<DLFUNCTIONS*>(dl));
        dev->dvBandSize = 128;
        dev->dvMaxPathPoints = 1000;
        dev->dvBitsFlags = 0x80;
        dev->dvDpi = 600;
        for (LONG& v : dev->dvBltCache) v = -1;
        palette = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
        hdev = winplat::MakeEngineDevice(reinterpret_cast<DHPDEV>(dev.get()), palette);
        dev->dvHdev = hdev;
        surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(dev.get()), {kWidth, kLength},
                                         BMF_24BPP);
        // Hook flags of 0 route no engine drawing to the driver; the benchmark calls the driver's
        // function itself.
        if (surface && EngAssociateSurface(surface, hdev, 0)) target = EngLockSurface(surface);
        init = {DLI_KIND_DIRECT, 5, limits, printer, 0x51, nullptr, nullptr};
        ctx = dl->pfnDlInitialize(&init);
        DL_JOBINFO job{};
        job.cCopies = 1;
        page = tqtools::PageRecord(9, WORD(kWidth), WORD(kLength), WORD(kWidth), WORD(kLength), 128,
                                   0);
        // ctx doubles as the success flag: a failure of the surface, clip state, context or job
        // start leaves it null, and the benchmark then skips the run. The tests stop at the first
        // failure, so a job is never started on a null context.
        if (!target || CreateClipState(dev.get()) != 0 || !ctx || dl->pfnDlJobStart(ctx, &job) != 0)
            ctx = nullptr;
        dev->dvWriter = ctx;
    }
    ~BenchDevice() {
        const DLFUNCTIONS* dl = DlTable(&m);
        // The job ends before the clip state goes, the surface is unlocked before it is deleted,
        // and the palette goes last because the engine device was made with it.
        if (ctx) {
            dl->pfnDlJobEnd(ctx, nullptr);
            dl->pfnDlTerminate(ctx);
        }
        DestroyClipState(dev.get());
        if (target) EngUnlockSurface(target);
        if (surface) EngDeleteSurface(surface);
        if (hdev) winplat::DeleteEngineDevice(hdev);
        if (palette) EngDeletePalette(palette);
    }
};

// The source as the engine hands it to the driver: its bits in place,
// with the translation of a 1-bit source.
struct EngineSource {
    HSURF h = nullptr;
    SURFOBJ* so = nullptr;
    HPALETTE palette = nullptr;
    XLATEOBJ* xlo = nullptr;
    EngineSource(PageImage& img, HPALETTE device) {
        // Without BMF_TOPDOWN the rows run bottom-up, which agrees with the positive height in the
        // image's header.
        h = reinterpret_cast<HSURF>(
            EngCreateBitmap({kWidth, kLength}, 0, img.format, 0, img.bits.data()));
        so = h ? EngLockSurface(h) : nullptr;
        ULONG colours[2] = {0, 0xFFFFFF};
        palette = img.format == BMF_1BPP ? EngCreatePalette(PAL_INDEXED, 2, colours, 0, 0, 0)
                                         : EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
        xlo = palette ? winplat::MakeTranslation(palette, device) : nullptr;
    }
    ~EngineSource() {
        if (xlo) winplat::DeleteTranslation(xlo);
        if (palette) EngDeletePalette(palette);
        if (so) EngUnlockSurface(so);
        if (h) EngDeleteSurface(h);
    }
};

using Clock = std::chrono::steady_clock;

// One page with the image drawn by the road; seconds, or -1 on failure.
double Page(BenchDevice& b, const std::function<bool()>& draw) {
    const DLFUNCTIONS* dl = DlTable(&b.m);
    DL_PAGEINFO page = b.page;
    // Cleared before the clock starts, so that dropping the previous page's output is not timed.
    winplat::ClearPrinterWrites();
    const Clock::time_point t0 = Clock::now();
    if (dl->pfnDlPageStart(b.ctx, &page) != 0 || !draw()) return -1;
    // This has to precede the page end, so that drawing still pending goes into this page and
    // counts in its time.
    FlushPendingDrawing(&b.m, b.dev.get());
    ResetClipCache(b.dev.get());
    if (dl->pfnDlPageEnd(b.ctx, nullptr) != 0) return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Argument: 1 the 24-bit photo, 0 the 1-bit scanned page.
void BM_PageImage(benchmark::State& state) {
    BenchPrinter printer("tqbench-blits");
    const DLFUNCTIONS* dl = printer.h ? BenchWriter() : nullptr;
    if (!dl) {
        state.SkipWithError("no writer");
        return;
    }
    PageImage img(state.range(0) == 1);
    BenchDevice b(dl, printer.h);
    EngineSource src(img, b.palette);
    if (!b.ctx || !src.so || !src.xlo) {
        state.SkipWithError("no job");
        return;
    }
    auto hook = [&] {
        RECTL t = {0, 0, kWidth, kLength}, r = t;
        return DrvStretchBlt(&b.m, b.target, src.so, nullptr, nullptr, src.xlo, nullptr, nullptr,
                             &t, &r, nullptr, COLORONCOLOR) != FALSE;
    };
    auto alone = [&] {
        DL_BLTINFO blt = {nullptr, nullptr, SRCCOPY, 0, 0, kWidth, kLength, 0,
                          0,       kWidth,  kLength, 0, 0, 0,      0};
        DL_ATTR attr = {R2_COPYPEN, OPAQUE, 0xFFFFFF, 0xFFFFFF,
                        WORD(img.format == BMF_1BPP ? DLIMG_FLAG80 : 0)};
        return dl->pfnDlStretchBlt(b.ctx, &blt, img.Header(), img.bits.data(), nullptr, &attr,
                                   nullptr) == 0;
    };
    double driver = 0, writer = 0;
    for (auto _ : state) {
        // Both roads run in the same iteration, on the same device. A failed page returns a
        // negative number, which a steady clock's span cannot be.
        const double d = Page(b, hook), w = Page(b, alone);
        if (d < 0 || w < 0) {
            state.SkipWithError("page failed");
            return;
        }
        driver += d, writer += w;
    }
    // The totals become seconds per page. The ratio is the driver's cost over the writer's: 3 s
    // against 2 s gives 1.5.
    state.counters["driver_s"] = driver / double(state.iterations());
    state.counters["writer_s"] = writer / double(state.iterations());
    state.counters["ratio"] = writer > 0 ? driver / writer : 0;
}

BENCHMARK(BM_PageImage)->ArgName("photo")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
