// Text throughput: a page of 6,000 characters of downloaded glyphs (100
// distinct 24 x 20 glyphs, 60 strings of 100), from the strings to the
// printer's bytes. Cold: every page starts a job whose font store is empty,
// so all glyphs are declared, turned into runs and downloaded. Warm: the
// glyphs are cached and already in the printer; only text goes out.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "text.h"
#include "writer.h"

namespace {

// Times one page of text from string calls to printer output, once per iteration. TextPage builds
// the glyph bitmaps and strings up front, outside the timed loops, then hands glyphs over in
// Declare and strings in Draw. StartJob and EndJob frame the writer's life, and Draw needs a
// started job. The cold benchmark goes through all of these in each iteration; the warm one does
// so once and repeats only Draw.
const int kGlyphs = 100;
const int kLines = 60;
const int kPerLine = 100;

struct TextPage {
    DL_FONTINFO font{};
    std::vector<std::vector<BYTE>> bitmaps;  // 24 wide (3 bytes a row), 20 rows
    std::vector<std::vector<WORD>> lines;
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};

    TextPage() {
        font.wKind = DLFONT_DOWNLOAD;
        font.wHeight = 24;
        font.wAvgWidth = 12;
        font.wWeight = 400;
        // The fixed seed gives the same page in every run. Bitmaps and strings share the
        // generator: 100 x 20 x 3 = 6,000 draws go to the bitmaps first, so a change to the glyphs
        // also changes the strings.
        std::mt19937 rng(11);
        for (int g = 0; g < kGlyphs; g++) {
            std::vector<BYTE> b(3 * 20);
            // Strokes of a few pixels, as letters have.
            for (int r = 0; r < 20; r++)
                for (int k = 0; k < 3; k++)
                    b[3 * r + k] =
                        static_cast<BYTE>((rng() % 4 ? 0x00 : 0x3C) | (r % 7 == 0 ? 0xFF : 0));
            bitmaps.push_back(b);
        }
        for (int l = 0; l < kLines; l++) {
            std::vector<WORD> codes;
            // Codes run from 1 to 100, the range Declare hands out as 1 + g.
            for (int c = 0; c < kPerLine; c++)
                codes.push_back(static_cast<WORD>(1 + rng() % kGlyphs));
            lines.push_back(codes);
        }
    }
    bool Declare(DL_WRITER* w) const {
        for (int g = 0; g < kGlyphs; g++) {
            DL_GLYPHINFO gi{};
            gi.wKind = font.wKind;
            gi.wWeight = static_cast<SHORT>(font.wWeight);
            gi.wHeight = static_cast<SHORT>(font.wHeight);
            gi.wWidth = static_cast<SHORT>(font.wHeight);
            gi.wAvgWidth = static_cast<SHORT>(font.wAvgWidth);
            gi.wCode = static_cast<WORD>(1 + g);
            gi.wAscent = 18;
            gi.wAdvance = 26;
            gi.wCellHeight = 24;
            gi.cxBitmap = 24;
            gi.cyBitmap = 20;
            gi.pjBits = bitmaps[g].data();
            if (DirectFontCache(w, &gi) != 0) return false;
        }
        return true;
    }
    bool Draw(DL_WRITER* w) const {
        // A4 at 600 dpi in bands of 128 lines.
        DL_PAGEINFO page = {4960, 7016, 4960, 7016, 128, 0, 0, 9, 0, 600, 1};
        if (DirectPageStart(w, &page) != 0) return false;
        for (int l = 0; l < kLines; l++) {
            // The y positions run from 200 to 6100, inside the page's 7016 lines. Boxes are 28
            // lines high at a pitch of 100, so they don't overlap.
            LONG y = 200 + 100 * l;
            RECTL box = {100, y - 24, 100 + 26 * kPerLine, y + 4};
            if (DirectStringOut(w, 100, y, &box, nullptr, lines[l].data(), kPerLine, &font,
                                &attr) != 0)
                return false;
        }
        return DirectPageEnd(w) == 0;
    }
};

// On failure the writer is already terminated and null comes back, so the caller has nothing to
// release.
DL_WRITER* StartJob(HANDLE h) {
    DWORD limits[5] = {1u << 20, 1u << 18, 1u << 17, 1u << 20, 0};
    DL_INITINFO init = {0, 5, limits, h, 0x51, nullptr, nullptr};
    DL_WRITER* w = DirectCreate(&init);
    DL_JOBINFO job{};
    job.cCopies = 1;
    job.pszDocName = "bench";
    if (w && (DirectJobStart(w, &job) != 0 || FontCacheSetup(w) != 0)) {
        DirectTerminate(w);
        return nullptr;
    }
    return w;
}

// Undoes StartJob in reverse: the font cache goes while the job is open, and the writer last. The
// writer must not be null.
void EndJob(DL_WRITER* w) {
    FontCacheRelease(w);
    DirectJobEnd(w);
    DirectTerminate(w);
}

void BM_TextPageColdStore(benchmark::State& state) {
    BenchPrinter printer("tqbench-text");
    TextPage text;
    for (auto _ : state) {
        DL_WRITER* w = StartJob(printer.h);
        bool ok = w && text.Declare(w) && text.Draw(w);
        // The job ends before the result is looked at, so the early return below leaves no writer
        // behind.
        if (w) EndJob(w);
        winplat::ClearPrinterWrites();
        if (!ok) {
            state.SkipWithError("text page failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines * kPerLine);
}
BENCHMARK(BM_TextPageColdStore)->Unit(benchmark::kMillisecond);

void BM_TextPageWarmStore(benchmark::State& state) {
    BenchPrinter printer("tqbench-text");
    TextPage text;
    DL_WRITER* w = StartJob(printer.h);
    if (!w || !text.Declare(w) || !text.Draw(w)) {
        state.SkipWithError("first page failed");
        if (w) EndJob(w);
        return;
    }
    // Only Draw and the clearing of the writes are timed; the job start, Declare and first page
    // lie before the loop.
    for (auto _ : state) {
        bool ok = text.Draw(w);
        winplat::ClearPrinterWrites();
        if (!ok) {
            state.SkipWithError("text page failed");
            // A break, not a return, so that EndJob still runs.
            break;
        }
    }
    EndJob(w);
    state.SetItemsProcessed(state.iterations() * kLines * kPerLine);
}
BENCHMARK(BM_TextPageWarmStore)->Unit(benchmark::kMillisecond);

}  // namespace
