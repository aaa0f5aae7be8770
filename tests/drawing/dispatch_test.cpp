// The primitive dispatch through the recording writer: every primitive
// under every clip kind reaches its writer once, with the clip's handle,
// or once per region piece with the same geometry; images are cut to
// their clip; and the stretch mapping against its definition.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "dispatch.h"
#include "draw_device.h"
#include "spanrun.h"
#include "winplat_test.h"

namespace {

using drawtest::DlCall;
using drawtest::DlFn;
using drawtest::DrawDevice;

// Checks the dispatch functions by the calls they leave in a recording writer, and
// MapClippedStretch by plain arithmetic. A device test builds a DrawDevice and, where it needs a
// clip, a ClipCase that turns one clip kind into the record to pass and the handles to expect;
// then it makes its calls and reads the recorded ones back. The device has to come first, because
// the region kind uses it to make its path handles. The mapping tests need no device: one compares
// random rectangles with a sampling formula written out here, the other passes rectangles that
// must be refused.
const HDLCLIP kRectClip = reinterpret_cast<HDLCLIP>(0xA000);
// Both handles are made-up numbers. They differ so that a call carrying the wrong kind's handle
// fails the comparison, and the tests do nothing with them but compare.
const HDLCLIP kPathClip = reinterpret_cast<HDLCLIP>(0xB000);

DL_ATTR Copy() { return DL_ATTR{13, 1, 0, 0xFFFFFF, 0}; }
DL_BRUSH Solid(DWORD colour = 0x112233) {
    return DL_BRUSH{DLBR_SOLID, 0, 0, colour, 0xFFFFFF, 0, 0, nullptr};
}
DL_PEN Pen() { return DL_PEN{0, DLJOIN_ROUND, DLEND_ROUND, 1, 0, 0x100, 0xFFFFFFFF, 0}; }

enum class Kind { None, Rect, Path, Region };

// The clip record of each kind, and the handles a primitive is to carry.
struct ClipCase {
    Kind kind;
    // Filled for Rect and Path, where p points at it. A ClipCase must therefore stay where it was
    // built while p is in use.
    CLIPREC rec{};
    CLIPREC* p = nullptr;
    // One entry for each writer call expected, in call order; a null entry stands for a call
    // without a clip.
    std::vector<HDLCLIP> handles;
    // Filled for Region alone, in the same order as handles, so one index serves both.
    std::vector<RECTL> pieces;
    // Owned by this object and null for the other kinds; the destructor releases it.
    CLIPOBJ* pco = nullptr;

    // The bounds matter to Rect and Path. Region ignores them and uses its three fixed pieces.
    ClipCase(DrawDevice& d, Kind k, RECTL bounds = {0, 0, 800, 800}) : kind(k) {
        if (k == Kind::Rect) rec = {CLIPREC_RECT, bounds, reinterpret_cast<ULONG_PTR>(kRectClip)};
        if (k == Kind::Path) rec = {CLIPREC_PATH, bounds, reinterpret_cast<ULONG_PTR>(kPathClip)};
        if (k == Kind::Rect || k == Kind::Path) p = &rec;
        if (k == Kind::None) handles = {nullptr};
        if (k == Kind::Rect) handles = {kRectClip};
        if (k == Kind::Path) handles = {kPathClip};
        if (k != Kind::Region) return;
        // Gaps of 100 keep the pieces apart. Edges at multiples of 10 let the image test, with ten
        // device pixels to a source pixel, divide without remainder: the piece at 200 starts at
        // source column 20.
        pieces = {{0, 0, 100, 50}, {200, 0, 300, 50}, {400, 0, 500, 50}};
        pco = winplat::MakeClip(pieces);
        pco->iDComplexity = DC_COMPLEX;
        p = GetClipRecord(&d.m, d.d(), pco);
        // The handles are not chosen here: each ClipPath call recorded while the clip record was
        // made returned one, and the primitive must carry them in that order.
        for (const DlCall& c : d.writer.Calls(DlFn::ClipPath))
            handles.push_back(reinterpret_cast<HDLCLIP>(c.result));
        // Without this the ClipPath calls would be counted with the primitive's own calls, and the
        // size check in the first test would fail.
        d.writer.Clear();
    }
    ~ClipCase() { winplat::DeleteClip(pco); }
};

const Kind kKinds[] = {Kind::None, Kind::Rect, Kind::Path, Kind::Region};

struct Primitive {
    const char* name;
    // The writer function that must appear in the recorded calls, whatever the clip.
    DlFn fn;
    std::function<LONG(DrawDevice&, CLIPREC*)> draw;
};

// The last point repeats the first. The bezier takes all four points; the polyline and the polygon
// take three.
POINTL g_pts[4] = {{10, 10}, {300, 20}, {250, 200}, {10, 10}};
BYTE g_types[4] = {0, 1, 1, 1};
WORD g_codes[3] = {0x41, 0x42, 0x43};

std::vector<Primitive> Primitives() {
    // Static because the lambdas capture nothing and run after this function has returned. The
    // objects are shared by all the draws, so a changed pen or brush would carry over into later
    // cases.
    static DL_PEN pen = Pen();
    static DL_BRUSH brush = Solid();
    static DL_ATTR attr = Copy();
    static DL_FONTINFO font = {DLFONT_DOWNLOAD, 3};
    static RECTL rect = {20, 30, 400, 300};
    static RECTL box = {20, 30, 60, 60};
    return {
        {"blt fill", DlFn::FillRect,
         [](DrawDevice& d, CLIPREC* r) {
             return DispatchBltFill(&d.m, d.d(), &rect, &brush, &attr, r);
         }},
        {"bezier", DlFn::PolyBezier,
         [](DrawDevice& d, CLIPREC* r) {
             return DispatchBezier(&d.m, d.d(), 4, g_pts, &pen, &brush, &attr, r, g_types, 0x100);
         }},
        {"polyline", DlFn::Polyline,
         [](DrawDevice& d, CLIPREC* r) {
             return DispatchPolyline(&d.m, d.d(), 3, g_pts, &pen, nullptr, &attr, r);
         }},
        {"polygon", DlFn::Polygon,
         [](DrawDevice& d, CLIPREC* r) {
             // The reverse of the polyline above: a brush and no pen, so the two together cover
             // either one missing.
             return DispatchPolygon(&d.m, d.d(), 3, g_pts, nullptr, &brush, &attr, r, 1);
         }},
        {"outlined rectangle", DlFn::Rectangle,
         [](DrawDevice& d, CLIPREC* r) {
             return DispatchRectangle(&d.m, d.d(), 5, &rect, &pen, &brush, &attr, r);
         }},
        {"string", DlFn::StringOut,
         [](DrawDevice& d, CLIPREC* r) {
             return DispatchString(&d.m, d.d(), 20, 40, &box, r, g_codes, 3, &font, &attr);
         }},
    };
}

TEST(Dispatch, EveryPrimitiveOncePerClipHandle) {
    for (const Primitive& prim : Primitives()) {
        for (Kind k : kKinds) {
            SCOPED_TRACE(testing::Message() << prim.name << " clip " << int(k));
            // A new device for each pair keeps recorded calls and pending drawing of one case out
            // of the next.
            DrawDevice d;
            ClipCase clip(d, k);
            // Checked before drawing: if the region had yielded no handles, an empty list of calls
            // would match them and the case would pass without drawing.
            ASSERT_EQ(clip.handles.size(), k == Kind::Region ? 3u : 1u);
            EXPECT_EQ(prim.draw(d, clip.p), 0);
            std::vector<DlCall> calls = d.writer.Calls();
            ASSERT_EQ(calls.size(), clip.handles.size());
            for (size_t i = 0; i < calls.size(); i++) {
                EXPECT_EQ(calls[i].fn, prim.fn);
                EXPECT_EQ(calls[i].clip, clip.handles[i]) << "call " << i;
                // The same geometry every time.
                EXPECT_EQ(calls[i].points.size(), calls[0].points.size());
                for (size_t j = 0; j < calls[i].points.size(); j++)
                    EXPECT_TRUE(calls[i].points[j].x == calls[0].points[j].x &&
                                calls[i].points[j].y == calls[0].points[j].y);
                EXPECT_EQ(calls[i].bits, calls[0].bits);
                // The recorded rectangle is optional, so primitives drawn from points alone pass
                // over this.
                if (calls[i].rect) {
                    EXPECT_EQ(calls[i].rect->left, calls[0].rect->left);
                    EXPECT_EQ(calls[i].rect->bottom, calls[0].rect->bottom);
                }
            }
            if (prim.fn == DlFn::StringOut) {
                // The 16-bit codes are recorded as bytes, low byte first: 0x0041 becomes 0x41, 0.
                std::vector<BYTE> glyphs = {0x41, 0, 0x42, 0, 0x43, 0};
                EXPECT_EQ(calls[0].bits, glyphs);
            }
        }
    }
}

// A small bottom-up 24-bit image.
struct Image {
    BITMAPINFO info{};
    std::vector<BYTE> bits;
    // Rows are padded to 4 bytes: a width of 50 needs 150 bytes and takes 152, so 20 rows make
    // 3,040. The fill is uniform because these tests look at geometry, not pixels.
    Image(LONG w, LONG h) : bits(size_t(((w * 3 + 3) & ~3) * h), 0x80) {
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    }
};

TEST(Dispatch, ImagesUnderEachClipKind) {
    Image img(50, 20);
    DL_ATTR attr = Copy();
    for (bool scaled : {false, true}) {
        for (Kind k : kKinds) {
            SCOPED_TRACE(testing::Message() << (scaled ? "scaled" : "plain") << " clip " << int(k));
            DrawDevice d;
            // Destination (0, 0)-(500, 200), ten times the source.
            ClipCase clip(d, k, {100, 20, 250, 60});
            // The two calls share their arguments; the scaled one adds 300 and 600, which must
            // come back as wImageRes and wDeviceRes.
            LONG r =
                scaled ? DispatchScaledImage(&d.m, d.d(), d.d(), 0, 0, 500, 200, 0, 0, 50, 20,
                                             &img.info, img.bits.data(), 0xCC0020, nullptr, &attr,
                                             clip.p, 300, 600)
                       : DispatchImage(&d.m, d.d(), d.d(), 0, 0, 500, 200, 0, 0, 50, 20, &img.info,
                                       img.bits.data(), 0xCC0020, nullptr, &attr, clip.p);
            EXPECT_EQ(r, 0);
            std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
            ASSERT_EQ(calls.size(), k == Kind::Region ? 3u : 1u);
            for (size_t i = 0; i < calls.size(); i++) {
                const DL_BLTINFO& b = *calls[i].blt;
                // The resolution pair is expected only where the image goes out in one call.
                // Region pieces carry 0 and 0 even from DispatchScaledImage.
                bool single = k != Kind::Region;
                EXPECT_EQ(b.wImageRes, scaled && single ? 300 : 0);
                EXPECT_EQ(b.wDeviceRes, scaled && single ? 600 : 0);
                EXPECT_EQ(b.dwRop, 0xCC0020u);
                // These two kinds leave the image whole; under a path the handle alone does the
                // clipping.
                if (k == Kind::None || k == Kind::Path) {
                    EXPECT_EQ(calls[i].clip, clip.handles[0]);
                    EXPECT_TRUE(b.xDst == 0 && b.cxDst == 500 && b.cxSrc == 50 && b.cySrc == 20);
                } else if (k == Kind::Rect) {
                    // Cut to whole source pixels of the clip: columns 10 to 24,
                    // rows 2 to 5; the destination stays inside the clip.
                    EXPECT_EQ(calls[i].clip, nullptr);
                    EXPECT_TRUE(b.xSrc == 10 && b.cxSrc == 15 && b.ySrc == 2 && b.cySrc == 4);
                    // The cut falls exactly on the clip's edges, 10 x 10 = 100 and 15 x 10 = 150,
                    // so nothing is left for a handle to hold back.
                    EXPECT_TRUE(b.xDst == 100 && b.cxDst == 150 && b.yDst == 20 && b.cyDst == 40);
                } else {
                    // Each piece is cut like a rectangle clip but keeps its handle. The second,
                    // 200 to 300, takes 10 source columns from column 20, and its 50 rows take 5.
                    const RECTL& p = clip.pieces[i];
                    EXPECT_EQ(calls[i].clip, clip.handles[i]);
                    EXPECT_EQ(b.xSrc, p.left / 10);
                    EXPECT_EQ(b.cxSrc, (p.right - p.left) / 10);
                    EXPECT_EQ(b.xDst, p.left);
                    EXPECT_EQ(b.cySrc, 5);
                }
            }
        }
    }
}

TEST(Dispatch, ImageReachingOutsideItsRectangleClipKeepsTheHandle) {
    Image img(3, 3);
    DL_ATTR attr = Copy();
    DrawDevice d;
    // 3 source columns over 10 destination columns: the clip's column 5
    // samples source column 1, whose columns run from 4 to 6.
    ClipCase clip(d, Kind::Rect, {5, 0, 6, 10});
    EXPECT_EQ(DispatchImage(&d.m, d.d(), nullptr, 0, 0, 10, 10, 0, 0, 3, 3, &img.info,
                            img.bits.data(), 0xCC0020, nullptr, &attr, clip.p),
              0);
    std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
    ASSERT_EQ(calls.size(), 1u);
    // Destination columns 4 to 6 are wider than the clip's single column 5, so the handle must go
    // along to keep 4 and 6 unpainted.
    EXPECT_EQ(calls[0].clip, kRectClip);
    EXPECT_TRUE(calls[0].blt->xSrc == 1 && calls[0].blt->cxSrc == 1);
    EXPECT_TRUE(calls[0].blt->xDst == 4 && calls[0].blt->cxDst == 3);
}

TEST(Dispatch, ZeroSizeDestinationDrawsNothingUnderAClip) {
    Image img(4, 4);
    DL_ATTR attr = Copy();
    // The two kinds whose images are cut to the clip. The destination is 0 wide and 50 high, and
    // having nothing to draw still counts as success.
    for (Kind k : {Kind::Rect, Kind::Region}) {
        DrawDevice d;
        ClipCase clip(d, k, {0, 0, 100, 100});
        EXPECT_EQ(DispatchImage(&d.m, d.d(), nullptr, 0, 0, 0, 50, 0, 0, 4, 4, &img.info,
                                img.bits.data(), 0xCC0020, nullptr, &attr, clip.p),
                  0);
        EXPECT_EQ(d.writer.Count(DlFn::StretchBlt), 0);
    }
}

// The definition, walked: the first destination column that samples the
// source column of the piece's first column, the last that samples the
// source column of its last.
struct Axis {
    // Half-open ranges of source and destination. The destination must not be empty, since Sample
    // divides by its length.
    LONG sl, sr, dl, dr;
};
// Takes an offset from dl and gives an offset from sl, rounded down: with 3 source columns over
// 10, offset 5 gives 15 / 10 = 1. The product is formed in 64 bits so that it cannot overflow a
// LONG.
LONG Sample(const Axis& a, LONG m) { return LONG(LONGLONG(m) * (a.sr - a.sl) / (a.dr - a.dl)); }

TEST(Dispatch, MapClippedStretchMeetsItsDefinition) {
    // The fixed seed repeats the same cases from run to run, so a failure can be reproduced.
    std::mt19937 rng(7);
    auto pick = [&](LONG lo, LONG hi) { return std::uniform_int_distribution<LONG>(lo, hi)(rng); };
    for (int i = 0; i < 4000; i++) {
        RECTL S, D, P;
        // The limits vary with i to get both directions: i = 0 allows 400 source columns over at
        // most 30, a reduction, and i = 1 at most 40 over up to 500, mostly an enlargement.
        S.left = pick(-50, 50), S.right = S.left + pick(1, i % 2 ? 40 : 400);
        S.top = pick(-50, 50), S.bottom = S.top + pick(1, 300);
        D.left = pick(-100, 100), D.right = D.left + pick(1, i % 3 ? 500 : 30);
        D.top = pick(-100, 100), D.bottom = D.top + pick(1, 500);
        // The piece may start outside D and may have no width or height, so refusals come up as
        // well as cuts.
        P.left = pick(-200, 600), P.right = P.left + pick(0, 300);
        P.top = pick(-200, 600), P.bottom = P.top + pick(0, 300);
        RECTL ms, md;
        RECTL cut = {std::max(P.left, D.left), std::max(P.top, D.top), std::min(P.right, D.right),
                     std::min(P.bottom, D.bottom)};
        int r = MapClippedStretch(&S, &D, &P, &ms, &md);
        if (cut.left >= cut.right || cut.top >= cut.bottom) {
            EXPECT_EQ(r, -1);
            continue;
        }
        ASSERT_EQ(r, 0);
        // Index 0 is the horizontal axis and 1 the vertical; both go through the same checks.
        Axis ax[2] = {{S.left, S.right, D.left, D.right}, {S.top, S.bottom, D.top, D.bottom}};
        LONG pl[2] = {cut.left, cut.top}, pr[2] = {cut.right, cut.bottom};
        LONG sl[2] = {ms.left, ms.top}, sr[2] = {ms.right, ms.bottom};
        LONG dl[2] = {md.left, md.top}, dr[2] = {md.right, md.bottom};
        for (int k = 0; k < 2; k++) {
            const Axis& a = ax[k];
            // The piece lies in the mapped destination, which lies in D.
            ASSERT_LE(dl[k], pl[k]);
            ASSERT_GE(dr[k], pr[k]);
            ASSERT_GE(dl[k], a.dl);
            ASSERT_LE(dr[k], a.dr);
            // Every mapped column samples a column of the mapped source,
            // which lies in S.
            ASSERT_GE(sl[k], a.sl);
            ASSERT_LE(sr[k], a.sr);
            for (LONG m = dl[k]; m < dr[k]; m++) {
                LONG s = a.sl + Sample(a, m - a.dl);
                ASSERT_TRUE(s >= sl[k] && s < sr[k]) << "column " << m;
            }
            // Neither end could shrink: the end columns of the mapped source
            // are sampled by the piece, and the columns beside the mapped
            // destination sample other source columns.
            ASSERT_EQ(a.sl + Sample(a, pl[k] - a.dl), sl[k]);
            ASSERT_EQ(a.sl + Sample(a, pr[k] - 1 - a.dl), sr[k] - 1);
            // At D's own edge there is no neighbouring column to sample, so the check is left out
            // there.
            if (dl[k] > a.dl) {
                ASSERT_LT(a.sl + Sample(a, dl[k] - 1 - a.dl), sl[k]);
            }
            if (dr[k] < a.dr) {
                ASSERT_GE(a.sl + Sample(a, dr[k] - a.dl), sr[k]);
            }
        }
    }
}

TEST(Dispatch, MapClippedStretchRefusesEmptyRectangles) {
    RECTL ms, md, P = {0, 0, 10, 10};
    // Empty in width alone, 5 to 5, with a height of 4: one empty axis is enough, in the source or
    // the destination.
    RECTL S = {0, 0, 10, 10}, empty = {5, 5, 5, 9};
    EXPECT_EQ(MapClippedStretch(&S, &empty, &P, &ms, &md), -1);
    EXPECT_EQ(MapClippedStretch(&empty, &S, &P, &ms, &md), -1);
    RECTL away = {20, 20, 30, 30};
    EXPECT_EQ(MapClippedStretch(&S, &S, &away, &ms, &md), -1);
}

TEST(Dispatch, GlyphForwardsPassThroughWithoutClosingTheRun) {
    DrawDevice d;
    DL_BRUSH brush = Solid();
    DL_ATTR attr = Copy();
    RECTL row = {0, 5, 50, 6};
    // A fill one row high, which leaves a span run pending for the glyph calls to pass by.
    ASSERT_EQ(DispatchRectangle(&d.m, d.d(), 2, &row, nullptr, &brush, &attr, nullptr), 0);
    DL_GLYPHINFO g{};
    g.wKind = DLFONT_DEVICE;
    g.wCode = 0x41;
    // A scripted 1 shows that the queries return the writer's own answer; the cache call, left
    // unscripted, returns 0.
    d.writer.Script(DlFn::FontQuery, 1);
    EXPECT_EQ(ForwardDeviceQuery(&d.m, d.d(), &g), 1);
    EXPECT_EQ(ForwardDownloadQuery(&d.m, d.d(), nullptr, &g), 1);
    EXPECT_EQ(ForwardDeviceCache(&d.m, d.d(), &g), 0);
    EXPECT_EQ(d.writer.Count(DlFn::FontQuery), 2);
    EXPECT_EQ(d.writer.Count(DlFn::FontCache), 1);
    EXPECT_NE(d.d()->dvDraw.pPendingRun, nullptr);
    // Closes the run the test left open; otherwise DrawDevice's destructor would hand it to
    // FreeSpanRun.
    CloseSpanRun(&d.m, d.d());
}

}  // namespace
