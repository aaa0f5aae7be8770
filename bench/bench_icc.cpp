// The colour engine: single colours translated through a transform's
// 17-node table, as the colour adjustment asks for them one at a time;
// colours per second over a spread of inputs and over one repeated colour.
#include <benchmark/benchmark.h>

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

void BM_TranslateSpread(benchmark::State& state) {
    std::vector<COLORREF> colours;
    for (DWORD n = 0; n < 4096; n++) colours.push_back((n * 2654435761u) & 0xFFFFFF);
    Translate(state, colours);
}
BENCHMARK(BM_TranslateSpread);

void BM_TranslateOneColour(benchmark::State& state) {
    Translate(state, std::vector<COLORREF>(4096, RGB(200, 100, 50)));
}
BENCHMARK(BM_TranslateOneColour);

}  // namespace
