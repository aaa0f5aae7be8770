// The colour engine: single colours translated through a transform's
// 17-node table, as the colour adjustment asks for them one at a time;
// colours per second over a spread of inputs, beside lcms2 translating one
// pixel per call through the same table, and over one repeated colour.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <chrono>
#include <vector>

#include "icc.h"

namespace {

// A table of smooth, distinct node values in every plane.
ICCXFORM* MakeTransform() {
    ICCTABLE* table = NewIccTable();
    auto* x = static_cast<ICCXFORM*>(IccAlloc(sizeof(ICCXFORM)));
    if (!table || !x) {
        FreeIccTable(table);
        IccFree(x);
        return nullptr;
    }
    table->bGrid = ICC_NODES;
    for (int c = 0; c < 3; c++)
        for (int i = 0; i < ICC_NODES; i++)
            for (int j = 0; j < ICC_NODES; j++)
                for (int k = 0; k < ICC_NODES; k++)
                    table->abPlane[c][ICC_NODE(i, j, k)] =
                        static_cast<BYTE>((i * 9 + j * 5 + k * 2 + c * 3) % 256);
    x->pDest = x->pTable = table;
    return x;
}

void Translate(benchmark::State& state, const std::vector<COLORREF>& colours) {
    ICCXFORM* x = MakeTransform();
    if (!x) {
        state.SkipWithError("no memory for the table");
        return;
    }
    for (auto _ : state) {
        for (COLORREF c : colours) {
            COLORREF out;
            TranslateIccColor(x, c, &out, nullptr);
            benchmark::DoNotOptimize(out);
        }
    }
    state.counters["Mcolour"] =
        benchmark::Counter(static_cast<double>(colours.size()) * state.iterations() / 1e6,
                           benchmark::Counter::kIsRate);
    DeleteIccTransform(x);
}

std::vector<COLORREF> Spread() {
    std::vector<COLORREF> colours;
    for (DWORD n = 0; n < 4096; n++) colours.push_back((n * 2654435761u) & 0xFFFFFF);
    return colours;
}

// The table's nodes as the 17-point grid of an lcms2 device link, 8-bit
// RGB in and out, no one-pixel cache.
cmsHTRANSFORM LcmsTransform(const ICCTABLE* table) {
    std::vector<cmsUInt16Number> grid(3 * ICC_PLANE_SIZE);
    for (int node = 0; node < ICC_PLANE_SIZE; node++)
        for (int c = 0; c < 3; c++)
            grid[3 * node + c] = static_cast<cmsUInt16Number>(table->abPlane[c][node] * 257);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, ICC_NODES, 3, 3, grid.data());
    cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
    cmsHTRANSFORM xform = nullptr;
    if (lut && clut && link && cmsPipelineInsertStage(lut, cmsAT_END, clut)) {
        clut = nullptr;
        cmsSetDeviceClass(link, cmsSigLinkClass);
        cmsSetColorSpace(link, cmsSigRgbData);
        cmsSetPCS(link, cmsSigRgbData);
        if (cmsWriteTag(link, cmsSigAToB0Tag, lut))
            xform = cmsCreateTransform(link, TYPE_RGB_8, nullptr, TYPE_RGB_8, INTENT_PERCEPTUAL,
                                       cmsFLAGS_NOCACHE);
    }
    if (clut) cmsStageFree(clut);
    if (lut) cmsPipelineFree(lut);
    if (link) cmsCloseProfile(link);
    return xform;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Both in each iteration; the reported time is the engine's, the counters
// give both speeds and their ratio (above 1: the engine is faster).
void BM_TranslateBesideLcms(benchmark::State& state) {
    ICCXFORM* x = MakeTransform();
    cmsHTRANSFORM lcms = x ? LcmsTransform(x->pTable) : nullptr;
    if (!lcms) {
        DeleteIccTransform(x);
        state.SkipWithError("no transform");
        return;
    }
    const std::vector<COLORREF> colours = Spread();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (COLORREF c : colours) {
            COLORREF out;
            TranslateIccColor(x, c, &out, nullptr);
            benchmark::DoNotOptimize(out);
        }
        double elapsed = Seconds(start);
        ours += elapsed;
        state.SetIterationTime(elapsed);
        start = std::chrono::steady_clock::now();
        for (COLORREF c : colours) {
            const BYTE in[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
            BYTE out[3];
            cmsDoTransform(lcms, in, out, 1);
            benchmark::DoNotOptimize(out);
        }
        theirs += Seconds(start);
    }
    double mcolours = double(colours.size()) * state.iterations() / 1e6;
    state.counters["Mcolour/s"] = mcolours / ours;
    state.counters["lcms_Mcolour/s"] = mcolours / theirs;
    state.counters["ratio"] = theirs / ours;
    cmsDeleteTransform(lcms);
    DeleteIccTransform(x);
}
BENCHMARK(BM_TranslateBesideLcms)->UseManualTime();

void BM_TranslateOneColour(benchmark::State& state) {
    Translate(state, std::vector<COLORREF>(4096, RGB(200, 100, 50)));
}
BENCHMARK(BM_TranslateOneColour);

}  // namespace
