// Driver halftoning of an A4 page at 600 dpi (4,960 x 7,016 output pixels)
// from a 24-bit photo of half that resolution, colour and monochrome, by
// ordered dither and by error diffusion. Each iteration also times a plain
// 8 x 8 ordered-dither loop over the same sampled pixels and one read of
// them; the counters give output Mpixel/s of all three and the ratios
// (plain_ratio above 0.5: the halftoning is within twice the plain loop).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "arena.h"
#include "halftone.h"
#include "model_data.h"
#include "pdev.h"
#include "winplat_test.h"

namespace {

// Times the driver's HalftoneImage on a generated photo enlarged to twice its width and height,
// and in the same iteration two reference loops over the same sampled pixels. The model data file
// and photo are built once, on the first call of Shared, and serve all the runs. A column table,
// computed once per run, gives both reference loops their horizontal sampling. Only the driver's
// call counts as the benchmark's own time; the loops appear in the counters.
constexpr LONG kDstW = 4960, kDstH = 7016, kSrcW = 2480, kSrcH = 3508;

struct Photo {
    std::vector<BYTE> info = std::vector<BYTE>(sizeof(BITMAPINFOHEADER));
    std::vector<BYTE> bits;
    size_t stride = (3 * kSrcW + 3) & ~3;
    Photo() {
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = kSrcW;
        h.biHeight = kSrcH;
        h.biPlanes = 1;
        h.biBitCount = 24;
        std::memcpy(info.data(), &h, sizeof h);
        bits.resize(stride * kSrcH);
        // Smooth gradients with texture, as a photograph has.
        for (LONG y = 0; y < kSrcH; y++)
            for (LONG x = 0; x < kSrcW; x++) {
                BYTE* p = &bits[stride * y + 3 * x];
                p[0] = static_cast<BYTE>((x / 10 + (x * y) % 17) & 0xFF);
                p[1] = static_cast<BYTE>((y / 14 + (x ^ y) % 23) & 0xFF);
                p[2] = static_cast<BYTE>(((x + y) / 24 + x % 7) & 0xFF);
            }
    }
    const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// A root holding the generated model data file, loaded into the arenas.
struct Setup {
    std::string root = (std::filesystem::temp_directory_path() / "tq_bench_halftone").string();
    MODELDATA* file = nullptr;
    Photo photo;
    Setup() {
        // Leftovers of an earlier run are removed first. The root is set before the load because
        // the C: path below is looked up under it, in the directory c.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/c");
        winplat::SetRoot(root);
        std::vector<BYTE> b = tqtools::ModelDataBytes(tqtools::BuildModelDataRow());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is loaded.
        std::ofstream(root + "/c/zntg40.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        if (ArenaInit() == 0) file = LoadModelDataFile(TEXT("C:\\zntg40.dat"));
    }
    ~Setup() {
        // The file was loaded into the arenas, so it is freed before they are released.
        FreeModelDataFile(file);
        ArenaRelease();
        std::filesystem::remove_all(root);
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Holds each of 0 to 63 once. PlainDither scales an entry to 4t + 2, thresholds from 2 to 254, so
// a sample of 0 never sets a bit and one of 255 always does.
constexpr BYTE kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

// The same sampling, a fixed 8 x 8 matrix, the same output layout.
void PlainDither(const Photo& src, bool colour, std::vector<DWORD>& columns,
                 std::vector<BYTE>& out) {
    const size_t stride = colour ? ((kDstW * 4 + 7) / 8 + 3) & ~3 : ((kDstW + 7) / 8 + 3) & ~3;
    // Refilled with zeros on every call, because the loop only ORs bits in.
    out.assign(stride * kDstH, 0);
    for (LONG r = 0; r < kDstH; r++) {
        // Source and output are both bottom-up: output row 0 reads source row 3507 and is written
        // to the last row of the buffer. Two output rows share one source row.
        const BYTE* line =
            &src.bits[src.stride * (kSrcH - 1 - static_cast<LONGLONG>(r) * kSrcH / kDstH)];
        BYTE* o = &out[stride * (kDstH - 1 - r)];
        const BYTE* t = kBayer[r & 7];
        for (LONG i = 0; i < kDstW; i++) {
            const BYTE* p = line + 3 * columns[i];
            const int h = t[i & 7] * 4 + 2;
            if (colour) {
                // Blue, green and red become bits 0, 1 and 2; two pixels share a byte, the even
                // one in the high half. With a matrix entry of 32 the threshold is 130, so blue
                // 200, green 100, red 50 gives 1.
                int n = (p[0] > h) | (p[1] > h) << 1 | (p[2] > h) << 2;
                o[i / 2] |= static_cast<BYTE>(i & 1 ? n : n << 4);
            } else if ((5 * p[2] + 9 * p[1] + 2 * p[0]) / 16 > h) {
                o[i / 8] |= static_cast<BYTE>(0x80 >> (i & 7));
            }
        }
    }
}

DWORD ReadOnce(const Photo& src, std::vector<DWORD>& columns) {
    // The sum may wrap, which is harmless for an unsigned value; it exists so that the reads have
    // a result and cannot be optimised away.
    DWORD sum = 0;
    for (LONG r = 0; r < kDstH; r++) {
        const BYTE* line =
            &src.bits[src.stride * (kSrcH - 1 - static_cast<LONGLONG>(r) * kSrcH / kDstH)];
        for (LONG i = 0; i < kDstW; i++) sum += line[3 * columns[i] + 1];
    }
    return sum;
}

void BM_HalftoneA4(benchmark::State& state) {
    const bool colour = state.range(0) != 0;
    const BYTE correct = state.range(1) ? 3 : 2;  // 3 ordered dither, 2 error diffusion
    Setup& s = Shared();
    if (!s.file) {
        state.SkipWithError("no model data file");
        return;
    }
    PDEV dev{};
    dev.dvDevmode.dm.dmColor = colour ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    dev.dvDevmode.dm.dmPrintQuality = 600;
    dev.dvDevmode.pd.pdImageQuality = 3;
    dev.dvDevmode.pd.pdImageCorrect = correct;
    std::vector<DWORD> columns(kDstW);
    // Maps output column i to source column i / 2 at these sizes.
    for (LONG i = 0; i < kDstW; i++)
        columns[i] = static_cast<DWORD>(static_cast<LONGLONG>(i) * kSrcW / kDstW);
    std::vector<BYTE> plainOut;
    double ours = 0, plain = 0, read = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        void* bits = nullptr;
        LONG w, h;
        BITMAPINFO* bmi = HalftoneImage(s.file, &dev, 0, s.photo.bmi(), s.photo.bits.data(), &bits,
                                        0, 0, kDstW, kDstH, 0, 0, kSrcW, kSrcH, &w, &h);
        double elapsed = Seconds(start);
        if (!bmi) {
            state.SkipWithError("not halftoned");
            return;
        }
        // Freed after the elapsed time was taken, so the release is not counted.
        FreeHalftonedImage(bmi, bits);
        ours += elapsed;
        state.SetIterationTime(elapsed);
        start = std::chrono::steady_clock::now();
        PlainDither(s.photo, colour, columns, plainOut);
        benchmark::DoNotOptimize(plainOut.data());
        plain += Seconds(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadOnce(s.photo, columns));
        read += Seconds(start);
    }
    // Covers all iterations, as the three time totals do: about 34.8 megapixels for each page.
    const double mpx = static_cast<double>(kDstW) * kDstH * state.iterations() / 1e6;
    state.counters["Mpx_s"] = mpx / ours;
    state.counters["plain_Mpx_s"] = mpx / plain;
    state.counters["read_Mpx_s"] = mpx / read;
    // Time over time: 0.1 s for the plain loop and 0.2 s for the driver give 0.5.
    state.counters["plain_ratio"] = plain / ours;
    state.counters["read_ratio"] = read / ours;
}

}  // namespace

BENCHMARK(BM_HalftoneA4)
    ->ArgNames({"colour", "ordered"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
