// Region clips judged by what their declared pieces cover: every outline
// and rectangle the writer is given is rasterised the way the printer
// fills it, and the pixels must be exactly the clip's rectangles, each
// once. With the edge switch on the printer fills a polygon with its
// boundary, so outlines must come pulled in; with it off the writer is told
// the edges are inclusive and fills as the engine does.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "draw_device.h"
#include "polygon_pixels.h"
#include "winplat_test.h"

namespace {

using drawtest::DlCall;
using drawtest::DlFn;
using drawtest::DrawDevice;
using drawtest::FillPolygon;
using drawtest::Pixels;

Pixels RectPixels(const std::vector<RECTL>& rects) {
    Pixels px;
    for (const RECTL& r : rects)
        for (LONG y = r.top; y < r.bottom; y++)
            for (LONG x = r.left; x < r.right; x++) px.insert({x, y});
    return px;
}

Pixels Declared(const std::vector<DlCall>& decl, bool edges) {
    Pixels px;
    for (const DlCall& c : decl) {
        if (c.code == DLPATH_RECT) {
            const auto& p = c.points;
            px.merge(RectPixels({{p[0].x, p[0].y, p[1].x, p[1].y}}));
        } else {
            EXPECT_EQ(c.code, DWORD(DLPATH_POLYGON));
            FillPolygon(c.points, edges, &px);
        }
    }
    return px;
}

// Regions as rows of rectangles in right-down order.
std::vector<std::vector<RECTL>> Regions() {
    return {
        {{10, 10, 40, 20}},
        {{10, 10, 40, 20}, {10, 20, 20, 35}},                       // an L
        {{30, 0, 40, 5}, {20, 5, 40, 10}, {10, 10, 40, 15}},        // a staircase
        {{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 10, 30, 12}},         // a U upside down
        {{5, 0, 8, 1}, {2, 1, 12, 2}, {5, 2, 8, 3}, {0, 3, 1, 4}},  // thin rows
        {{0, 0, 5, 5}, {50, 50, 60, 70}},                           // apart
    };
}

TEST(ClipCoverage, RegionPiecesCoverTheRectangles) {
    for (SHORT outlines : {0, 1}) {
        for (SHORT edges : {0, 1}) {
            int n = 0;
            for (const auto& rects : Regions()) {
                SCOPED_TRACE(testing::Message()
                             << "outlines " << outlines << " edges " << edges << " region " << n++);
                DrawDevice d;
                d.d()->dvFeatureBit5 = outlines;
                d.d()->dvExclusiveEdges = edges;
                CLIPOBJ* pco = winplat::MakeClip(rects);
                ASSERT_NE(pco, nullptr);
                if (pco->iDComplexity != DC_COMPLEX) pco->iDComplexity = DC_COMPLEX;
                CLIPREC* r = GetClipRecord(&d.m, d.d(), pco);
                ASSERT_NE(r, CLIPREC_FAILED);
                ASSERT_EQ(r->dwKind, DWORD(CLIPREC_REGION));
                auto decl = d.writer.Calls(DlFn::ClipPath);
                for (const DlCall& c : decl) EXPECT_EQ(c.code == DLPATH_POLYGON, outlines == 1);
                EXPECT_EQ(Declared(decl, edges && outlines), RectPixels(rects));
                winplat::DeleteClip(pco);
            }
        }
    }
}

}  // namespace
