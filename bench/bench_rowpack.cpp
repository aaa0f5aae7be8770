// Row packing on A4 600-dpi lines of each content kind, beside zlib level 1
// on the same lines: bytes per second of input and output bytes per input byte.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "raster_rows.h"
#include "bench_loop.h"
#include "rowpack.h"

namespace {

using tqtest::RasterKind;

constexpr size_t kLines = 64;

std::vector<std::vector<BYTE>> Lines(RasterKind kind) {
    std::vector<std::vector<BYTE>> lines;
    for (size_t y = 0; y < kLines; ++y)
        lines.push_back(tqtest::RasterLine(kind, tqtest::kA4Pixels600, y));
    return lines;
}

// Codes every line per iteration; encode returns the coded size or -1.
template <typename Encode>
void RunLines(benchmark::State& state, RasterKind kind, Encode encode) {
    auto lines = Lines(kind);
    size_t cbOut = 0, cbIn = 0;
    for (const auto& l : lines) cbIn += l.size();
    if (!CodeEvery(state, lines, encode, &cbOut)) return;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cbIn));
    // Output bytes per input byte (0 for a blank row, which codes to nothing).
    state.counters["out_per_in"] = static_cast<double>(cbOut) / static_cast<double>(cbIn);
}

void BM_PackRowRuns(benchmark::State& state, RasterKind kind) {
    std::vector<BYTE> out(PackRowRunsBound(3 * tqtest::kA4Pixels600));
    RunLines(state, kind, [&](const std::vector<BYTE>& l) {
        return static_cast<long>(PackRowRuns(l.data(), static_cast<WORD>(l.size()), out.data(),
                                             static_cast<DWORD>(out.size())));
    });
}

void BM_PackPlanarRuns(benchmark::State& state, RasterKind kind) {
    DWORD n = tqtest::kA4Pixels600;
    std::vector<BYTE> planes(PlanarRowBytes(n)), out(PackPlanarRunsBound(n));
    RunLines(state, kind, [&](const std::vector<BYTE>& l) {
        return static_cast<long>(PackPlanarRuns(l.data(), static_cast<WORD>(n), out.data(),
                                                static_cast<DWORD>(out.size()), planes.data()));
    });
}

void BM_ZlibLevel1(benchmark::State& state, RasterKind kind) {
    std::vector<Bytef> out(compressBound(3 * tqtest::kA4Pixels600));
    RunLines(state, kind, [&](const std::vector<BYTE>& l) {
        uLongf cb = static_cast<uLongf>(out.size());
        int rc = compress2(out.data(), &cb, l.data(), static_cast<uLong>(l.size()), 1);
        return rc == Z_OK ? static_cast<long>(cb) : -1L;
    });
}

#define ROW_BENCH(fn)                                \
    BENCHMARK_CAPTURE(fn, blank, RasterKind::Blank); \
    BENCHMARK_CAPTURE(fn, text, RasterKind::Text);   \
    BENCHMARK_CAPTURE(fn, flat, RasterKind::Flat);   \
    BENCHMARK_CAPTURE(fn, photo, RasterKind::Photo); \
    BENCHMARK_CAPTURE(fn, noise, RasterKind::Noise)

ROW_BENCH(BM_PackRowRuns);
ROW_BENCH(BM_PackPlanarRuns);
ROW_BENCH(BM_ZlibLevel1);

}  // namespace
