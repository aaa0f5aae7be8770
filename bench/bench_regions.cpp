// The region builder: 1,800 rectangles as one row (1,800 passes) against
// 1,800 rows of one rectangle (one pass), time per rectangle. A batch is
// fed again only while the builder asks for it.
#include <benchmark/benchmark.h>

#include <vector>

#include "arena.h"
#include "rgnbuilder.h"

namespace {

ULONG_PTR CountShape(PVOID user, LONG, POINTL*) { return ++*static_cast<ULONG_PTR*>(user); }

// refeed: the later passes' buffer is refused, so the batch is fed once
// per pass, as without it.
void Build(benchmark::State& state, const std::vector<RECTL>& batch, DWORD mode,
           bool refeed = false) {
    RGNBUILDER* root = CreateRegionBuilder();
    ULONG_PTR shapes = 0;
    for (auto _ : state) {
        RGNJOB* job = CreateRegionJob(root, CountShape, &shapes, mode, 300, nullptr);
        if (!job) {
            state.SkipWithError("no job");
            break;
        }
        if (refeed) SetDrvAllocFailure(1);
        int more;
        do {
            for (const RECTL& r : batch) AddRegionRect(job, &r);
            more = EndRegionPass(job, nullptr);
        } while (more > 0);
    }
    SetDrvAllocFailure(0);
    DestroyRegionBuilder(root);
    state.counters["us_per_rect"] =
        benchmark::Counter(double(batch.size()) * double(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<RECTL> OneRow() {
    std::vector<RECTL> batch;
    for (LONG i = 0; i < 1800; i++) batch.push_back({3 * i, 0, 3 * i + 2, 1});
    return batch;
}

std::vector<RECTL> OneColumn() {
    std::vector<RECTL> batch;
    for (LONG i = 0; i < 1800; i++) batch.push_back({i % 7, i, i % 7 + 5, i + 1});
    return batch;
}

void BM_OneRowOf1800(benchmark::State& state) { Build(state, OneRow(), DWORD(state.range(0))); }
BENCHMARK(BM_OneRowOf1800)->Arg(RGN_MERGE)->Arg(RGN_OUTLINE);

void BM_OneRowOf1800FedPerPass(benchmark::State& state) {
    Build(state, OneRow(), DWORD(state.range(0)), true);
}
BENCHMARK(BM_OneRowOf1800FedPerPass)->Arg(RGN_MERGE)->Arg(RGN_OUTLINE);

void BM_1800RowsOfOne(benchmark::State& state) { Build(state, OneColumn(), DWORD(state.range(0))); }
BENCHMARK(BM_1800RowsOfOne)->Arg(RGN_MERGE)->Arg(RGN_OUTLINE);

}  // namespace
