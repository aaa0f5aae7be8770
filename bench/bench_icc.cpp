// The colour engine: single colours translated through a transform's
// 17-node table, as the colour adjustment asks for them one at a time;
// colours per second over a spread of inputs, beside lcms2 translating one
// pixel per call through the same table, and over one repeated colour.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <chrono>
#include <vector>

#include "colour_support.h"
#include "icc.h"

namespace {

using benchcolour::LcmsTransform;
using benchcolour::MakeTransform;
using benchcolour::Seconds;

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
