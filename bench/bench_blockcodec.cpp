// Block colour codec, each method, on pairs of A4 600-dpi lines of
// photographic, flat and text-like content, beside zlib level 1 on the same
// pixels: pixels per second and output bytes per pixel.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "raster_rows.h"
#include "bench_loop.h"
#include "blockcodec.h"

namespace {

using tqtest::RasterKind;

// Times an encoder over 32 prepared two-line buffers and reports its speed and output size.
// RunPairs makes the buffers for a content kind and hands them with the encoder to CodeEvery; the
// block codec and zlib differ only in the callable they pass. Both callables return the bytes
// written, or -1 on failure.
constexpr size_t kPairs = 32;
constexpr size_t kPixels = tqtest::kA4Pixels600;
// The distance must fit a WORD, which holds for lines of up to 21845 pixels.
constexpr WORD kLineDist = static_cast<WORD>(3 * kPixels);

// kPairs two-line buffers, each second line kLineDist after the first.
std::vector<std::vector<BYTE>> Pairs(RasterKind kind) {
    std::vector<std::vector<BYTE>> pairs;
    for (size_t i = 0; i < kPairs; ++i) {
        std::vector<BYTE> buf = tqtest::RasterLine(kind, kPixels, 2 * i);
        std::vector<BYTE> second = tqtest::RasterLine(kind, kPixels, 2 * i + 1);
        buf.insert(buf.end(), second.begin(), second.end());
        pairs.push_back(std::move(buf));
    }
    return pairs;
}

template <typename Encode>
void RunPairs(benchmark::State& state, RasterKind kind, Encode encode) {
    auto pairs = Pairs(kind);
    size_t cbOut = 0;
    if (!CodeEvery(state, pairs, encode, &cbOut)) return;
    double cPixels = 2.0 * kPixels * kPairs;
    state.counters["Mpixel"] = benchmark::Counter(
        cPixels * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    // Raw input is 3 bytes per pixel, so a result of 1.5 means half the size.
    state.counters["bytes/pixel"] = static_cast<double>(cbOut) / cPixels;
}

void BM_BlockCodec(benchmark::State& state, RasterKind kind) {
    BYTE method = static_cast<BYTE>(state.range(0));
    DWORD bound = BlockRowsBound(method, kPixels);
    std::vector<BYTE> out(bound);
    RunPairs(state, kind, [&](const std::vector<BYTE>& p) {
        WORD cb = EncodeBlockRows(method, p.data(), kLineDist, out.data(), static_cast<WORD>(bound),
                                  static_cast<WORD>(kPixels));
        return cb == 0 ? -1L : static_cast<long>(cb);
    });
}

void BM_ZlibLevel1(benchmark::State& state, RasterKind kind) {
    std::vector<Bytef> out(compressBound(2 * kLineDist));
    RunPairs(state, kind, [&](const std::vector<BYTE>& p) {
        // cb carries the buffer's capacity in and the compressed size out, so it is set afresh for
        // each call.
        uLongf cb = static_cast<uLongf>(out.size());
        int rc = compress2(out.data(), &cb, p.data(), static_cast<uLong>(p.size()), 1);
        return rc == Z_OK ? static_cast<long>(cb) : -1L;
    });
}

BENCHMARK_CAPTURE(BM_BlockCodec, photo, RasterKind::Photo)->DenseRange(1, 4);
BENCHMARK_CAPTURE(BM_BlockCodec, flat, RasterKind::Flat)->DenseRange(1, 4);
BENCHMARK_CAPTURE(BM_BlockCodec, text, RasterKind::Text)->DenseRange(1, 4);
BENCHMARK_CAPTURE(BM_ZlibLevel1, photo, RasterKind::Photo);
BENCHMARK_CAPTURE(BM_ZlibLevel1, flat, RasterKind::Flat);
BENCHMARK_CAPTURE(BM_ZlibLevel1, text, RasterKind::Text);

}  // namespace
