// Span runs: spans per second coded into the display list of an A4 page at
// 600 dpi, unturned against turned by 90 and 270 degrees (where the lines
// are held as columns and re-cut into rows).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "spans.h"
#include "winplat_test.h"
#include "writer.h"

namespace {

const WORD kWidth = 4760, kLength = 6814;

struct Line {
    std::vector<DL_SPAN> spans;  // the line header first
};

// A disc of one span per line, or a grid of 'per' spans per line; widths
// vary from line to line so that few rows repeat.
std::vector<Line> Shape(int per) {
    std::vector<Line> lines;
    const LONG cx = kWidth / 2, cy = kLength / 2, r = 2000;
    for (LONG y = cy - r; y < cy + r; y++) {
        Line l;
        l.spans.push_back({0, y});
        LONG half = static_cast<LONG>(std::sqrt(double(r) * r - double(y - cy) * (y - cy)));
        if (per == 1) {
            l.spans.push_back({cx - half, cx + half + 1});
        } else {
            LONG step = 2 * r / per;
            for (int i = 0; i < per; i++) {
                LONG x0 = cx - r + i * step + (y % 5);
                l.spans.push_back({x0, x0 + step / 2 + (y % 3)});
            }
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

// A writer with a page set up, in a root of its own.
struct BenchWriter {
    std::string root;
    DL_WRITER* w = nullptr;
    DL_PAGEINFO page = {};
    explicit BenchWriter(SHORT angle) {
        root = (std::filesystem::temp_directory_path() / ("tqbench-spans-" + std::to_string(angle)))
                   .string();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        winplat::SetRoot(root);
        winplat::MakeRootFolders();
        DWORD limits[5] = {1u << 20, 1u << 20, 1u << 20, 1u << 20, 0};
        DL_INITINFO init = {0, 5, limits, nullptr, 0x51, nullptr, nullptr};
        w = DirectCreate(&init);
        DL_JOBINFO job = {};
        job.cCopies = 1;
        page.cxPage = page.cxPaper = kWidth;
        page.cyPage = page.cyPaper = kLength;
        page.cyBand = 128;
        page.nAngle = angle;
        page.wDpi = 600;
        if (w && (DirectJobStart(w, &job) != 0 || DirectPageStart(w, &page) != 0)) {
            DirectTerminate(w);
            w = nullptr;
        }
    }
    ~BenchWriter() {
        if (w) DirectTerminate(w);
        std::filesystem::remove_all(root);
    }
};

// One pass of the lines into the writer's page: false when it failed.
bool Pass(BenchWriter& bw, const std::vector<Line>& lines) {
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    // A new page set-up releases the list of the previous pass.
    if (PageSetup(bw.w, &bw.page) != 0 ||
        DirectBeginNscan(bw.w, nullptr, nullptr, &attr, nullptr) != 0)
        return false;
    for (const Line& l : lines)
        DirectScanline(bw.w, static_cast<LONG>(l.spans.size()), l.spans.data());
    return DirectEndNscan(bw.w) == 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The same lines on an unturned and a turned page in each iteration: the
// counter "ratio" is the turned page's time over the unturned one's (the
// goal is at most 3).
void BM_SpansTurnedRatio(benchmark::State& state) {
    BenchWriter flat(0);
    std::vector<Line> lines = Shape(static_cast<int>(state.range(1)));
    double tFlat = 0, tTurned = 0;
    {
        BenchWriter turned(static_cast<SHORT>(state.range(0)));
        if (!flat.w || !turned.w) {
            state.SkipWithError("no writer");
            return;
        }
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            bool ok = Pass(flat, lines);
            tFlat += Seconds(t0);
            auto t1 = std::chrono::steady_clock::now();
            ok = Pass(turned, lines) && ok;
            tTurned += Seconds(t1);
            if (!ok) {
                state.SkipWithError("span run failed");
                return;
            }
        }
    }
    state.counters["ratio"] = tFlat > 0 ? tTurned / tFlat : 0;
}

BENCHMARK(BM_SpansTurnedRatio)
    ->ArgNames({"angle", "per_line"})
    ->ArgsProduct({{90, 270}, {1, 16}})
    ->Unit(benchmark::kMillisecond);

void BM_Spans(benchmark::State& state) {
    BenchWriter bw(static_cast<SHORT>(state.range(0)));
    if (!bw.w) {
        state.SkipWithError("no writer");
        return;
    }
    std::vector<Line> lines = Shape(static_cast<int>(state.range(1)));
    size_t spans = 0;
    for (const Line& l : lines) spans += l.spans.size() - 1;
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    for (auto _ : state) {
        // A new page set-up releases the list of the previous pass.
        if (PageSetup(bw.w, &bw.page) != 0 ||
            DirectBeginNscan(bw.w, nullptr, nullptr, &attr, nullptr) != 0) {
            state.SkipWithError("page set-up failed");
            return;
        }
        for (const Line& l : lines)
            DirectScanline(bw.w, static_cast<LONG>(l.spans.size()), l.spans.data());
        if (DirectEndNscan(bw.w) != 0) {
            state.SkipWithError("span run failed");
            return;
        }
        benchmark::DoNotOptimize(bw.w->list.cObjects);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * spans));
    state.counters["nodes"] = static_cast<double>(bw.w->list.cObjects);
}

BENCHMARK(BM_Spans)
    ->ArgNames({"angle", "per_line"})
    ->ArgsProduct({{0, 90, 270}, {1, 16}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
