// The colour adjustment's line callback on A4 lines at 600 dpi (4,960
// pixels of blue, green, red): photographic, flat and text-like lines,
// settings neutral and adjusted, the driver's own matching on. Beside it
// lcms2 converts the same lines, one call per line, through the same table;
// the counters give both speeds and their ratio (above 1: the driver is
// faster). The device's caches last across iterations, as within a document.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "arena.h"
#include "coloradjust.h"
#include "colour_support.h"
#include "device.h"
#include "pdev.h"

namespace {

constexpr size_t kWidth = 4960;
constexpr size_t kLines = 64;

enum Kind { kPhoto, kFlat, kText };

std::vector<BYTE> Lines(Kind kind) {
    std::vector<BYTE> px(kLines * kWidth * 3, 255);
    for (size_t y = 0; y < kLines; y++)
        for (size_t x = 0; x < kWidth; x++) {
            BYTE* p = &px[(y * kWidth + x) * 3];
            if (kind == kPhoto) {
                p[0] = static_cast<BYTE>((x * 255 / kWidth + 7 * y) & 255);
                p[1] = static_cast<BYTE>((x / 3 + (x * x) / 9000 + y) & 255);
                p[2] = static_cast<BYTE>(255 - ((x / 5 + 11 * y) & 255));
            } else if (kind == kFlat) {
                p[0] = 50, p[1] = 100, p[2] = 200;
            } else if ((x / 6 + y / 3) % 9 == 0) {
                p[0] = p[1] = p[2] = 0;  // a glyph stroke on white
            }
        }
    return px;
}

struct Device {
    PDEV* dev = nullptr;
    explicit Device(bool adjusted) {
        if (ArenaInit() != 0) return;
        dev = static_cast<PDEV*>(std::calloc(1, sizeof(PDEV)));
        if (!dev) return;
        dev->dvColorAdjust = 1;
        dev->dvBitsFlags = 0x80 | 24;
        dev->dvBrightness = dev->dvContrast = dev->dvSaturation = 50;
        dev->dvRedLevel = dev->dvGreenLevel = dev->dvBlueLevel = 50;
        if (adjusted) {
            dev->dvBrightness = 60;
            dev->dvContrast = 45;
            dev->dvSaturation = 60;
            dev->dvRedLevel = 55;
            dev->dvGreenLevel = 48;
        }
        dev->dvTrueGray = 64;
        dev->dvDriverMatching = 1;
        dev->dvXform[DV_CLASS_IMAGE] = benchcolour::MakeTransform();
        CreateColorCaches(dev);
    }
    ~Device() {
        if (dev) {
            FreeColorCaches(dev);
            DeleteIccTransform(dev->dvXform[DV_CLASS_IMAGE]);
            std::free(dev);
        }
        ArenaRelease();
    }
};

void BM_ScanlineBesideLcms(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    Device d(state.range(1) != 0);
    cmsHTRANSFORM lcms =
        d.dev && d.dev->dvXform[DV_CLASS_IMAGE]
            ? benchcolour::LcmsTransform(d.dev->dvXform[DV_CLASS_IMAGE]->pTable, TYPE_BGR_8)
            : nullptr;
    if (!lcms) {
        state.SkipWithError("no transform");
        return;
    }
    const std::vector<BYTE> lines = Lines(kind);
    std::vector<BYTE> work(lines.size()), out(kWidth * 3);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        std::memcpy(work.data(), lines.data(), lines.size());
        auto start = std::chrono::steady_clock::now();
        for (size_t y = 0; y < kLines; y++)
            ConvertRgbScanline(d.dev, LONG_PTR(&work[y * kWidth * 3]), kWidth, 24, 0);
        benchmark::DoNotOptimize(work.data());
        const double elapsed = benchcolour::Seconds(start);
        ours += elapsed;
        state.SetIterationTime(elapsed);
        start = std::chrono::steady_clock::now();
        for (size_t y = 0; y < kLines; y++) {
            cmsDoTransform(lcms, &lines[y * kWidth * 3], out.data(), kWidth);
            benchmark::DoNotOptimize(out.data());
        }
        theirs += benchcolour::Seconds(start);
    }
    const double mpixels = double(kWidth * kLines) * state.iterations() / 1e6;
    state.counters["Mpixel/s"] = mpixels / ours;
    state.counters["lcms_Mpixel/s"] = mpixels / theirs;
    state.counters["ratio"] = theirs / ours;
    cmsDeleteTransform(lcms);
}
// Arguments: line kind (photographic, flat, text-like), settings adjusted.
BENCHMARK(BM_ScanlineBesideLcms)
    ->ArgNames({"kind", "adjusted"})
    ->ArgsProduct({{kPhoto, kFlat, kText}, {0, 1}})
    ->UseManualTime();

}  // namespace
