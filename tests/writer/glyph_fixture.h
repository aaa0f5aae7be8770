// A direct writer with one page, glyph bitmaps drawn from text pictures, the
// font records that declare them and strings that use them, and the
// coverage of the printed page.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "list_fixture.h"
#include "kesl_glyphs.h"
#include "text.h"

namespace tqtest {

// A 1-bit bitmap from rows of '#' and '.'; padding bits are set to 1 when
// asked, to show that the writer ignores them.
struct Bitmap {
    SHORT cx = 0, cy = 0;
    std::vector<BYTE> bits;
    Bitmap(const std::vector<std::string>& rows, bool junkPadding = false) {
        cy = static_cast<SHORT>(rows.size());
        cx = rows.empty() ? 0 : static_cast<SHORT>(rows[0].size());
        int stride = (cx + 7) / 8;
        bits.assign(size_t(stride) * cy, 0);
        for (int r = 0; r < cy; r++)
            for (int c = 0; c < stride * 8; c++)
                if (c < cx ? rows[r][c] == '#' : junkPadding)
                    bits[size_t(r) * stride + c / 8] |= BYTE(0x80 >> (c % 8));
    }
    bool At(int c, int r) const {
        return (bits[size_t(r) * ((cx + 7) / 8) + c / 8] >> (7 - c % 8)) & 1;
    }
};

class GlyphWriterTest : public ListWriterTest {
public:
    static DL_FONTINFO Font(WORD kind, SHORT escapement = 0, const char* face = "Serif") {
        DL_FONTINFO f{};
        f.wKind = kind;
        f.wHeight = 24;
        f.wEscapement = escapement;
        f.wAvgWidth = 10;
        f.wWeight = 400;
        std::strncpy(f.szFace, face, sizeof f.szFace - 1);
        return f;
    }
    // The glyph record of a code under the font's key.
    static DL_GLYPHINFO Glyph(const DL_FONTINFO& f, WORD code, const Bitmap* bm,
                              SHORT advance = 12) {
        DL_GLYPHINFO g = tqtools::GlyphRecord(f, code);
        g.wAscent = 9;
        g.xOrigin = 2;
        g.yOrigin = 3;
        g.wAdvance = advance;
        g.wCellHeight = 24;
        if (bm) {
            g.cxBitmap = bm->cx;
            g.cyBitmap = bm->cy;
            g.pjBits = bm->bits.data();
        }
        return g;
    }

protected:
    // Ends the page and starts another of the default size.
    void NextPage() {
        ASSERT_EQ(DirectPageEnd(w_), 0);
        DL_PAGEINFO page = tqtools::PageRecord(9, 4960, 7016, 4960, 7016, 128);
        ASSERT_EQ(DirectPageStart(w_, &page), 0);
    }
    LONG Declare(const DL_FONTINFO& f, WORD code, const Bitmap* bm, SHORT advance = 12) {
        DL_GLYPHINFO g = Glyph(f, code, bm, advance);
        return DirectFontCache(w_, &g);
    }
    // Bytes of the string; for kind 2 the handles, low byte first.
    LONG Text(const DL_FONTINFO& f, const std::vector<BYTE>& bytes, LONG x = 100, LONG y = 200,
              DL_CLIPNODE* clip = nullptr, RECTL box = {100, 180, 160, 210}) {
        DL_ATTR attr = Solid();
        std::vector<WORD> handles;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            handles.push_back(WORD(bytes[i] | bytes[i + 1] << 8));
        bool kind2 = f.wKind == DLFONT_DOWNLOAD;
        return DirectStringOut(w_, x, y, &box, clip,
                               kind2 ? static_cast<const void*>(handles.data()) : bytes.data(),
                               static_cast<LONG>(kind2 ? handles.size() : bytes.size()), &f, &attr);
    }
    // The first (and only) page drawn by the text model.
    kesl::TextPage Shown(const kesl::FramedJob& job, const PageSpec& spec = PageSpec{}) {
        bool turned = w_->wRotation & 1;
        kesl::TextModel m(turned ? spec.cy : spec.cx, turned ? spec.cx : spec.cy);
        if (job.pages.empty()) return kesl::TextPage{};
        kesl::TextPage p = m.Draw(job.pages[0]);
        EXPECT_TRUE(p.ok()) << p.error;
        return p;
    }
    static void ExpectShows(const kesl::TextPage& shown, const kesl::Coverage& want,
                            const PageSpec& spec, WORD rotation, const std::string& what) {
        int w = (rotation & 1) ? spec.cy : spec.cx, h = (rotation & 1) ? spec.cx : spec.cy;
        EXPECT_TRUE(kesl::SameCoverage(shown.cov, want, w, h)) << what;
        EXPECT_EQ(shown.cov.Outside(), 0u) << what;
    }
    // Expected coverage: the bitmap's set pixels at (x0, y0) of the driver's
    // page, turned into the printer's page by the rotation code.
    // Pixels right or below of *clip (driver page) are left out.
    static kesl::Coverage Expected(const PageSpec& spec, WORD rotation,
                                   const std::vector<std::pair<const Bitmap*, POINT>>& glyphs,
                                   const POINT* clip = nullptr) {
        bool turned = rotation & 1;
        kesl::Coverage cov(turned ? spec.cy : spec.cx, turned ? spec.cx : spec.cy);
        long w1 = spec.cx - 1, h1 = spec.cy - 1;
        for (const auto& [bm, at] : glyphs)
            for (int r = 0; r < bm->cy; r++)
                for (int c = 0; c < bm->cx; c++) {
                    if (!bm->At(c, r)) continue;
                    long x = at.x + c, y = at.y + r;
                    kesl::Span px{int(x), int(y), 1};
                    switch (rotation) {
                    case 1: px = {int(y), int(w1 - x), 1}; break;
                    case 2: px = {int(w1 - x), int(h1 - y), 1}; break;
                    case 3: px = {int(h1 - y), int(x), 1}; break;
                    default: break;
                    }
                    if (!clip || (x <= clip->x && y <= clip->y)) cov.Draw(px);
                }
        return cov;
    }
};

}  // namespace tqtest
