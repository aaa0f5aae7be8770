// Text through the graphics driver: a page of 6,000 characters (60 strings
// of 100, from 100 distinct characters of a TrueType face at a 32-pixel em)
// through DrvTextOut into tqemit.dll, beside the writer alone making the
// same calls on the same glyphs (a query and, for a glyph not stored, its
// download; one string call a glyph). Cold: every page starts a job whose
// font store is empty. Warm: the glyphs are already in the printer. The
// driver's share is its time over the writer's.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "arena.h"
#include "bench_device.h"
#include "hooks.h"
#include "textout.h"

namespace {

// Times the same text page by two routes: whole strings through DrvTextOut, or glyph by glyph
// through the writer's function table. TextPage prepares the font, the strings and, for the second
// route, the glyph records before timing starts. Page wraps the chosen route in a page start and
// end. BM_TextOutPage picks route and store state from its arguments, building a new device per
// iteration when cold and keeping one, with a first page already drawn, when warm.
const WORD kWidth = 4760, kLength = 6814;
const int kLines = 60;
const int kPerLine = 100;
constexpr char kFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// 0x21 to 0x7E gives 94 characters, and 0xC0 to 0xC5 fills up to the 100 that ok() expects.
std::u16string Alphabet() {
    std::u16string s;
    for (char16_t c = 0x21; c <= 0x7E; c++) s += c;
    for (char16_t c = 0xC0; s.size() < 100; c++) s += c;
    return s;
}

// The strings of the page, and the records the driver makes of them for
// the writer-alone route.
struct TextPage {
    FONTOBJ* pfo = nullptr;
    std::vector<STROBJ*> strings;
    DL_FONTINFO font{};
    std::vector<DL_GLYPHINFO> glyphs;  // by character
    // Entry i holds the rows of glyphs[i], whose pjBits points into it, so this must stay
    // unchanged after Records.
    std::vector<std::vector<BYTE>> bits;
    DL_ATTR attr = {R2_COPYPEN, TRANSPARENT, 0, 0xFFFFFF, 0};

    TextPage() {
        winplat::FontSpec spec;
        spec.trueType = true;
        spec.file = kFontFile;
        // Scales the face's 2048 units per em to 32 pixels.
        spec.m11 = spec.m22 = 32.0 / 2048;
        pfo = winplat::MakeFont(spec);
        if (!pfo) return;
        const std::u16string abc = Alphabet();
        std::mt19937 rng(11);
        for (int l = 0; l < kLines; l++) {
            winplat::StringSpec s;
            for (int c = 0; c < kPerLine; c++) s.text += abc[rng() % abc.size()];
            s.origin = {100, 200 + 100 * l};
            // A string that can't be made is left out; ok() then sees fewer than 60.
            if (STROBJ* so = winplat::MakeString(pfo, s)) strings.push_back(so);
        }
        if (!strings.empty()) Records(abc);
    }
    ~TextPage() {
        for (STROBJ* so : strings) winplat::DeleteString(so);
        winplat::DeleteFont(pfo);
    }
    bool ok() const { return pfo && strings.size() == kLines && glyphs.size() == 100; }

    // FillFontRecord supplies the font record and the glyph template. Any failure returns early
    // with fewer than 100 glyphs, which makes ok() false.
    void Records(const std::u16string& abc) {
        TEXTCALL tc{};
        tc.pstro = strings[0];
        tc.pfo = pfo;
        tc.pifi = FONTOBJ_pifi(pfo);
        tc.pxo = FONTOBJ_pxoGetXform(pfo);
        tc.font = &font;
        if (!tc.pifi || !tc.pxo || XFORMOBJ_iGetXform(tc.pxo, &tc.xf) == DDI_ERROR ||
            !FillFontRecord(&tc, -1))
            return;
        for (char16_t c : abc) {
            PVOID pv = nullptr;
            winplat::StringSpec one;
            one.text = std::u16string(1, c);
            // A string of one character serves only to find the glyph handle for c.
            STROBJ* so = winplat::MakeString(pfo, one);
            if (!so) return;
            HGLYPH hg = so->pgp[0].hg;
            winplat::DeleteString(so);
            if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &pv) != 1) return;
            const GLYPHBITS* gb = static_cast<GLYPHDATA*>(pv)->gdf.pgb;
            // Rows are padded to whole bytes: a bitmap 17 pixels wide takes (17 + 7) / 8 = 3
            // bytes, and cxBitmap becomes 24.
            LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
            bits.emplace_back(gb->aj, gb->aj + rowBytes * gb->sizlBitmap.cy);
            DL_GLYPHINFO g = tc.glyph;
            g.wCode = c;
            // The sign of y is turned: device y grows downwards, so a top edge 20 rows above the
            // baseline comes as -20 and is stored as 20.
            g.xOrigin = SHORT(gb->ptlOrigin.x), g.yOrigin = SHORT(-gb->ptlOrigin.y);
            g.cxBitmap = SHORT(rowBytes * 8), g.cyBitmap = SHORT(gb->sizlBitmap.cy);
            g.wAdvance = SHORT(font.wMaxWidth + font.wBoldExtra);
            glyphs.push_back(g);
        }
        for (size_t i = 0; i < glyphs.size(); i++) glyphs[i].pjBits = bits[i].data();
    }
    // A linear search, whose cost counts in the writer-alone time. WriterAlone uses the result
    // without a null check, which holds because the strings are drawn from the same alphabet as
    // the records.
    const DL_GLYPHINFO* Glyph(WCHAR c) const {
        for (const DL_GLYPHINFO& g : glyphs)
            if (g.wCode == c) return &g;
        return nullptr;
    }
};

bool ThroughDriver(BenchDevice& b, const TextPage& t) {
    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(b.dev.get());
    BRUSHOBJ fore{};
    for (STROBJ* s : t.strings)
        if (!DrvTextOut(&b.m, &so, s, t.pfo, nullptr, nullptr, nullptr, &fore, nullptr, nullptr,
                        0x0D0D))
            return false;
    return true;
}

// Font, attributes and each glyph record are passed as local copies, so the shared page stays as
// built whatever the calls write to them.
bool WriterAlone(BenchDevice& b, const TextPage& t) {
    const DLFUNCTIONS* dl = DlTable(&b.m);
    DL_FONTINFO font = t.font;
    DL_ATTR attr = t.attr;
    for (STROBJ* s : t.strings)
        for (ULONG i = 0; i < s->cGlyphs; i++) {
            DL_GLYPHINFO g = *t.Glyph(s->pwszOrg[i]);
            LONG q = dl->pfnDlFontQuery(b.ctx, &g);
            // A query result of 0 leads to the download, while 1 skips it. After either step 0 and
            // 1 both count as success, and other values fail the page.
            if (q == 0) q = dl->pfnDlFontCache(b.ctx, &g);
            if (q != 0 && q != 1) return false;
            const POINTL& p = s->pgp[i].ptl;
            // The box ends at the glyph's y and starts one ascent above it: with y 200 and an
            // ascent of 30 it spans 170 to 200, and the string call gets 170 too.
            RECTL box = {p.x, p.y - font.wAscent, p.x + font.wMaxWidth, p.y};
            WORD code = s->pwszOrg[i];
            if (dl->pfnDlStringOut(b.ctx, p.x, p.y - font.wAscent, &box, nullptr, &code, 1, &font,
                                   &attr) != 0)
                return false;
        }
    return true;
}

using Route = bool (*)(BenchDevice&, const TextPage&);

bool Page(BenchDevice& b, const TextPage& t, Route route) {
    const DLFUNCTIONS* dl = DlTable(&b.m);
    DL_PAGEINFO page = b.page;
    if (dl->pfnDlPageStart(b.ctx, &page) != 0 || !route(b, t)) return false;
    ResetClipCache(b.dev.get());
    return dl->pfnDlPageEnd(b.ctx, nullptr) == 0;
}

// Arguments: route (0 DrvTextOut, 1 the writer alone), store (0 cold, 1 warm).
void BM_TextOutPage(benchmark::State& state) {
    BenchPrinter printer("tqbench-textout");
    // The printer comes first because its constructor sets up the root the module is copied into.
    // Without a handle BenchWriter isn't called, so its one-time result isn't spent on a failed
    // set-up.
    const DLFUNCTIONS* dl = printer.h ? BenchWriter() : nullptr;
    TextPage text;
    // ArenaInit is tested last, so it runs only when the writer and the text are ready.
    if (!dl || !text.ok() || ArenaInit() != 0) {
        state.SkipWithError("no writer or no font");
        return;
    }
    Route route = state.range(0) == 0 ? ThroughDriver : WriterAlone;
    const bool warm = state.range(1) == 1;
    auto job = std::make_unique<BenchDevice>(dl, printer.h, 0, kWidth, kLength);
    if (warm && (!job->ctx || !Page(*job, text, route))) {
        state.SkipWithError("first page failed");
        return;
    }
    for (auto _ : state) {
        // The new device is built before the assignment destroys the old one, so both exist
        // briefly, and both steps fall in the timed loop.
        if (!warm) job = std::make_unique<BenchDevice>(dl, printer.h, 0, kWidth, kLength);
        bool ok = job->ctx && Page(*job, text, route);
        winplat::ClearPrinterWrites();
        if (!ok) {
            state.SkipWithError("text page failed");
            break;
        }
    }
    // The device must go before the arena is released; left to the end of the scope, it would be
    // destroyed after it.
    job.reset();
    ArenaRelease();
    state.SetItemsProcessed(state.iterations() * kLines * kPerLine);
}
BENCHMARK(BM_TextOutPage)
    ->ArgNames({"writer_alone", "warm"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
