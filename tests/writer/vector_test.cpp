// The vector encoders: what each call draws, the nodes and their data in
// the printer's page, the bands they reach, and what the printer receives.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "clip.h"
#include "page_fixture.h"
#include "spans.h"
#include "kesl_raster.h"
#include "vector.h"

namespace tqtest {
namespace {

using Bytes = std::vector<BYTE>;

// Helpers that look at a drawing from two sides: the nodes stored in the page, with their data and
// band links, and the commands the printer gets after Finish. The tests read nodes first and call
// Finish afterwards.
class VectorTest : public PageTest {
protected:
    // Nodes of the page, oldest first.
    std::vector<DL_NODE*> Nodes() {
        // New nodes go in at the head of pNodes, so walking pNext runs from newest to oldest.
        // Inserting each at the front turns that into drawing order, which lets the tests index
        // nodes by the order of their calls.
        std::vector<DL_NODE*> v;
        for (DL_NODE* n = List()->pNodes; n; n = n->pNext) v.insert(v.begin(), n);
        return v;
    }
    Bytes NodeData(const DL_NODE* n) {
        BYTE* owned;
        // ListBytes yields the data as one run and sets owned to a block that the caller has to
        // give back. The bytes are copied into out before that block is freed, as p must not be
        // used afterwards.
        const BYTE* p = ListBytes(&w_->channel, n->pData, &owned);
        Bytes out(p, p + n->cbData);
        PoolFree(owned);
        return out;
    }
    std::set<LONG> BandsOf(const DL_NODE* n) {
        std::set<LONG> bands;
        // A node holds no list of its bands here, so each band's links are searched for it. The
        // result is empty when no band links to the node.
        for (LONG i = 0; i < List()->cBands; i++)
            for (DL_BANDLINK* l = List()->pBands[i].pFirst; l; l = l->pNext)
                if (l->pNode == n) bands.insert(i);
        return bands;
    }
    // The commands that follow each 0x68 definition.
    static std::vector<kesl::Command> Defined(const kesl::FramedJob& f) {
        std::vector<kesl::Command> shapes;
        std::vector<kesl::Command> all = Flat(f);
        // The bound i + 1 keeps all[i + 1] inside the list, so a 0x68 that comes last, with
        // nothing after it, is left out.
        for (size_t i = 0; i + 1 < all.size(); i++)
            if (all[i].op == 0x68) shapes.push_back(all[i + 1]);
        return shapes;
    }
    static Bytes Tail(const kesl::Command& c, size_t from) {
        return Bytes(c.bytes.begin() + long(from), c.bytes.end());
    }

    // A pen of kind 0 with round joins and ends. Tests that need another kind change wKind
    // afterwards.
    DL_PEN Pen(DWORD color = 0, WORD width = 1) {
        return DL_PEN{0, DLJOIN_ROUND, DLEND_ROUND, width, 0, 0, 0xFFFFFFFF, color};
    }
    DL_BRUSH Brush(DWORD color = 0) {
        return DL_BRUSH{DLBR_SOLID, 0, 0, color, 0xFFFFFF, 0, 0, nullptr};
    }
};

TEST_F(VectorTest, RectangleDrawDecision) {
    Page();
    DL_ATTR attr = Solid();
    RECTL rc = {10, 20, 30, 40};
    DL_PEN black = Pen(0);
    DL_BRUSH blackFill = Brush(0), redFill = Brush(0x0000FF), hollow = Brush();
    hollow.wKind = DLBR_NULL;
    // Without a pen, a missing brush and a DLBR_NULL brush both succeed and store nothing.
    // DirectFillRect differs: given no brush it still stores a rectangle.
    EXPECT_EQ(DirectRectangle(w_, &rc, nullptr, nullptr, &attr, nullptr), 0);
    EXPECT_EQ(DirectRectangle(w_, &rc, nullptr, &hollow, &attr, nullptr), 0);
    EXPECT_EQ(List()->cObjects, 0);

    // Pen and brush share one colour, so a single node with bMode 2 does both outline and fill.
    EXPECT_EQ(DirectRectangle(w_, &rc, &black, &blackFill, &attr, nullptr), 0);
    ASSERT_EQ(Nodes().size(), 1u);
    EXPECT_EQ(Nodes()[0]->u.draw.bMode, 2);
    EXPECT_EQ(Nodes()[0]->u.draw.wShape, DLSHAPE_RECT);
    EXPECT_EQ(Nodes()[0]->dwCost, 132u);

    // With two colours one node is not enough: the fill (bMode 1) goes in first and the outline
    // (bMode 0) after it, so the outline lies on top. Together with the node from the call before,
    // that makes three.
    EXPECT_EQ(DirectRectangle(w_, &rc, &black, &redFill, &attr, nullptr), 0);
    std::vector<DL_NODE*> n = Nodes();
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[1]->u.draw.bMode, 1);
    EXPECT_EQ(n[1]->u.draw.fill.crColorA, 0x0000FFu);
    EXPECT_EQ(n[2]->u.draw.bMode, 0);
    EXPECT_EQ(n[2]->u.draw.fill.crColorA, 0u);
    // The corners are the same for both nodes, so the second points at the first one's data
    // instead of storing a copy. Whoever frees or changes this data must reckon with two users.
    EXPECT_EQ(n[2]->pData, n[1]->pData) << "one chunk list for both";
    EXPECT_EQ(n[2]->pPattern, nullptr);
    EXPECT_EQ(BandsOf(n[2]), BandsOf(n[1]));

    std::vector<kesl::Command> shapes = Defined(Finish());
    ASSERT_EQ(shapes.size(), 3u);
    for (const auto& c : shapes) {
        EXPECT_EQ(c.op, 0x24);
        // After the opcode and the mode byte come left, top, right and bottom, each as 16 bits
        // with the high byte first, so 10 is 0, 10.
        EXPECT_EQ(Tail(c, 2), (Bytes{0, 10, 0, 20, 0, 30, 0, 40}));
    }
    EXPECT_EQ(shapes[0].U8(1), 2);
    EXPECT_EQ(shapes[1].U8(1), 1);
    EXPECT_EQ(shapes[2].U8(1), 0);
}

TEST_F(VectorTest, PolygonNodeAndCommand) {
    Page();
    DL_ATTR attr = Solid();
    DL_BRUSH fill = Brush();
    const POINTL pts[5] = {{10, 10}, {50, 12}, {60, 70}, {30, 90}, {5, 40}};
    // The final argument 1 selects the winding shape.
    EXPECT_EQ(DirectPolygon(w_, 5, pts, nullptr, &fill, &attr, nullptr, 1), 0);
    ASSERT_EQ(Nodes().size(), 1u);
    DL_NODE* n = Nodes()[0];
    EXPECT_EQ(n->u.draw.wShape, DLSHAPE_POLYWINDING);
    // sCount is one less than the number of points: 5 points give 4. The command repeats this
    // value in its last two header bytes.
    EXPECT_EQ(n->u.draw.sCount, 4);
    // The cost is 12 above the rectangle's 132, just as the 20 bytes of points (5 points of two
    // 16-bit values) are 12 above a rectangle's 8.
    EXPECT_EQ(n->dwCost, 144u);
    EXPECT_EQ(n->cbData, 20);
    // The points run from y 10 to y 90 and cross one band border, so the node is linked into both
    // bands.
    EXPECT_EQ(BandsOf(n), (std::set<LONG>{0, 1}));
    std::vector<kesl::Command> shapes = Defined(Finish());
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(Bytes(shapes[0].bytes.begin(), shapes[0].bytes.begin() + 5),
              (Bytes{0x25, 2, 1, 0, 4}));
    EXPECT_EQ(Tail(shapes[0], 5), BE16({10, 10, 50, 12, 60, 70, 30, 90, 5, 40}));
}

TEST_F(VectorTest, WidePenReachesNeighbourBands) {
    // Bands of 8 rows put y 100 in band 12, which holds rows 96 to 103.
    Page(0, 8);
    DL_ATTR attr = Solid();
    const POINTL pts[2] = {{10, 100}, {200, 100}};
    struct {
        WORD kind, width;
        // A pen of kind 0 and width 9 reaches 4 rows to each side of y 100, so rows 96 to 104. Row
        // 104 is the first of band 13, while row 96 still belongs to band 12, so band 11 stays
        // out. The other kinds listed get no widening even at width 9.
        std::set<LONG> bands;
    } cases[] = {{0, 9, {12, 13}}, {0, 0, {12}}, {DLPEN_NULL, 9, {12}}, {2, 9, {12}}, {0, 1, {12}}};
    for (const auto& c : cases) {
        DL_PEN pen = Pen(0, c.width);
        pen.wKind = c.kind;
        EXPECT_EQ(DirectPolyline(w_, 2, pts, &pen, &attr, nullptr), 0);
        // The page is not restarted between cases. The head of the list is the newest node, so
        // this is the line just drawn.
        DL_NODE* n = List()->pNodes;
        EXPECT_EQ(BandsOf(n), c.bands) << "kind " << c.kind << " width " << c.width;
        EXPECT_EQ(n->u.draw.wShape, DLSHAPE_POLYLINE);
        EXPECT_EQ(n->u.draw.bClosed, 0);
        EXPECT_EQ(n->u.draw.bMode, 0);
    }
}

// Inclusive rectangles: the covered pixels, turned, make the same exclusive
// rectangle in the printer's page.
TEST_F(VectorTest, InclusiveRectanglesStayExclusiveWhenTurned) {
    for (SHORT angle : {0, 90, 180, 270}) {
        SCOPED_TRACE(angle);
        Page(angle);
        w_->fInclusive = 1;
        DL_ATTR attr = Solid();
        RECTL rc = {10, 20, 29, 39};  // pixels 10..29 by 20..39
        EXPECT_EQ(DirectFillRect(w_, &rc, nullptr, &attr, nullptr), 0);
        // Inclusive edges 29 and 39 become exclusive 30 and 40, before any turning.
        int l = 10, t = 20, r = 30, b = 40;  // exclusive
        int want[4];
        switch (angle) {
        // At 90 degrees x comes from y, and y is counted back from kW. Pixels 10 to 29 land on kW
        // - 30 to kW - 11, so the exclusive edges are kW - 30 and kW - 10. Turning the inclusive
        // corners first and adding one afterwards would move an edge by a pixel.
        case 90: want[0] = t, want[1] = kW - r, want[2] = b, want[3] = kW - l; break;
        case 180: want[0] = kW - r, want[1] = kH - b, want[2] = kW - l, want[3] = kH - t; break;
        case 270: want[0] = kH - b, want[1] = l, want[2] = kH - t, want[3] = r; break;
        default: want[0] = l, want[1] = t, want[2] = r, want[3] = b; break;
        }
        ASSERT_EQ(Nodes().size(), 1u);
        EXPECT_EQ(NodeData(Nodes()[0]), BE16({want[0], want[1], want[2], want[3]}));
        EXPECT_EQ(Nodes()[0]->u.draw.wShape, DLSHAPE_FILLRECT);
        Restart();
    }
}

// Pattern brushes with the mask or merge operation and no outline become a
// span region of one line per row, not a stored object.
TEST_F(VectorTest, PatternRectangleAsSpans) {
    std::vector<BYTE> bits(32 * 32 / 8);
    for (size_t i = 0; i < bits.size(); i++) bits[i] = BYTE(i * 37);
    DL_BRUSH pattern = {DLBR_MONOPAT, 0, 0, 0x0000FF, 0xFFFFFF, 1, 32, bits.data()};
    for (SHORT angle : {0, 90, 180, 270}) {
        SCOPED_TRACE(angle);
        Page(angle);
        DL_ATTR merge = Solid();
        merge.wRop2 = 15;
        RECTL rc = {40, 50, 60, 130};
        EXPECT_EQ(DirectFillRect(w_, &rc, &pattern, &merge, nullptr), 0);
        DL_ATTR mask = merge;
        mask.wRop2 = 9;
        RECTL rc2 = {100, 10, 110, 20};
        // The null pen matters here: DirectRectangle takes the span path only when there is no
        // outline to draw.
        EXPECT_EQ(DirectRectangle(w_, &rc2, nullptr, &pattern, &mask, nullptr), 0);
        for (DL_NODE* n : Nodes()) EXPECT_EQ(n->wType, DLN_SPANS);
        kesl::FramedJob f = Finish();
        EXPECT_EQ(report_.Count(0x68), 0u);
        EXPECT_EQ(report_.Count(0x66), 1u) << "one pattern for both";
        std::vector<kesl::SpanRegion> regions;
        std::string error;
        ASSERT_TRUE(kesl::PageSpanRegions(f.pages[0], &regions, &error)) << error;
        bool across = angle == 90 || angle == 270;
        // A quarter turn swaps the sides of the page, so the coverage map has to swap them too.
        kesl::Coverage c(across ? kH : kW, across ? kW : kH);
        for (const auto& r : regions) c.Draw(r.spans);
        // The two rectangles do not overlap, so their areas simply add up: 1600 + 100 = 1700
        // pixels. With Twice at zero, no row may be sent two times or overlap its neighbour.
        EXPECT_EQ(c.Covered(), 20u * 80u + 10u * 10u);
        EXPECT_EQ(c.Twice(), 0u);
        Restart();
    }
}

TEST_F(VectorTest, PatternRectangleClippedToTheClipBox) {
    Page(90);
    std::vector<BYTE> bits(16 * 16 / 8, 0xAA);
    DL_BRUSH pattern = {DLBR_MONOPAT, 0, 0, 0x0000FF, 0xFFFFFF, 1, 16, bits.data()};
    DL_ATTR merge = Solid();
    merge.wRop2 = 15;
    const POINTL tri[3] = {{50, 60}, {80, 60}, {50, 90}};
    HDLCLIP clip = DirectClipPath(w_, DLPATH_POLYGON, 3, tri, nullptr);
    ASSERT_NE(clip, nullptr);
    RECTL rc = {0, 0, 100, 100};
    // The rectangle encloses the whole triangle, so the clip alone sets the limits. The spans are
    // cut to the triangle's bounding box, not to its slanted side.
    EXPECT_EQ(DirectFillRect(w_, &rc, &pattern, &merge, clip), 0);
    kesl::FramedJob f = Finish();
    std::vector<kesl::SpanRegion> regions;
    std::string error;
    ASSERT_TRUE(kesl::PageSpanRegions(f.pages[0], &regions, &error)) << error;
    // At 90 degrees the point (x, y) lands on (y, kW - 1 - x). The larger x therefore gives the
    // upper edge: 80 becomes kW - 81 and 50 becomes kW - 51.
    kesl::Coverage c(kH, kW);
    for (const auto& r : regions) c.Draw(r.spans);
    // The clip's box: x 50..80, y 60..90 of the driver's page.
    EXPECT_TRUE(c.IsRect(60, kW - 1 - 80, 90, kW - 1 - 50));
}

TEST_F(VectorTest, BezierPointList) {
    Page();
    DL_ATTR attr = Solid();
    DL_PEN pen = Pen();
    const POINTL pts[7] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}};
    // Type 1 starts a cubic that uses up three points, here 1 to 3. Points 4 to 6 are lines of one
    // point each.
    const BYTE types[7] = {0, 1, 1, 1, 0, 0, 0};
    EXPECT_EQ(DirectPolyBezier(w_, 7, pts, &pen, nullptr, &attr, nullptr, types, 0x101), 0);
    ASSERT_EQ(Nodes().size(), 1u);
    DL_NODE* n = Nodes()[0];
    EXPECT_EQ(n->u.draw.wShape, DLSHAPE_FIGUREWINDING);
    EXPECT_EQ(n->u.draw.bClosed, 1);
    // 2 bytes of header, 6 for the first point, 19 for the cubic (a type byte and three points)
    // and 7 for each of the three lines: 2 + 6 + 19 + 21 = 48.
    EXPECT_EQ(n->cbData, 48);
    EXPECT_EQ(n->dwCost, 8u * 7 + 132);
    // Each coordinate takes three bytes with a zero low byte, so 3 is written 0, 3, 0. The byte
    // before each segment is 1 for a cubic and 0 for a line.
    const Bytes want = {0, 4, 0, 1, 0, 0,  2, 0,  // flags, first point
                        1, 0, 3, 0, 0, 4,  0, 0, 5, 0,  0, 6, 0,  0, 7, 0, 0,  8, 0,  // one cubic
                        0, 0, 9, 0, 0, 10, 0, 0, 0, 11, 0, 0, 12, 0, 0, 0, 13, 0, 0, 14, 0};
    EXPECT_EQ(NodeData(n), want);
    std::vector<kesl::Command> shapes = Defined(Finish());
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(Bytes(shapes[0].bytes.begin(), shapes[0].bytes.begin() + 3), (Bytes{0x26, 0, 1}));
}

// A curve that starts with fewer than three points left is refused, at any
// place of the figure.
TEST_F(VectorTest, ShortCurveIsRefused) {
    Page();
    DL_ATTR attr = Solid();
    DL_PEN pen = Pen();
    const POINTL pts[5] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
    // The first two lists start a curve with two points left and with one. In the third, points 1
    // to 3 form a whole cubic, and point 4 then starts another with only itself left.
    const std::vector<BYTE> bad[] = {{0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}, {0, 1, 1, 1, 1}};
    for (const auto& types : bad) {
        EXPECT_EQ(DirectPolyBezier(w_, 5, pts, &pen, nullptr, &attr, nullptr, types.data(), 0),
                  DLERR_PARAM);
        EXPECT_EQ(DirectClipPath(w_, DLPATH_BEZIER, 5, pts, types.data()), nullptr);
    }
    // A missing type list is refused as well.
    EXPECT_EQ(DirectPolyBezier(w_, 5, pts, &pen, nullptr, &attr, nullptr, nullptr, 0), DLERR_PARAM);
    EXPECT_EQ(List()->cObjects, 0);
    // A bad argument is reported to the caller only. It does not stick in sStatus, so later
    // drawing goes on.
    EXPECT_EQ(w_->sStatus, 0);
}

// One pen and brush combination under the XOR operation. nodes is the number of nodes expected,
// while rop and colorA describe the first of them.
struct XorCase {
    bool pen, brush;
    DWORD brushColor;
    size_t nodes;
    BYTE rop;
    DWORD colorA;
};

TEST_F(VectorTest, XorForms) {
    const XorCase cases[] = {
        {true, false, 0, 1, 0x99, 0xFFFFFF ^ 0x00FF00},        // outline only
        {false, true, 0x0000FF, 1, 0x66, 0x0000FF},            // fill only keeps the table ROP
        {true, true, 0x00FF00, 1, 0x99, 0xFFFFFF ^ 0x00FF00},  // both in one colour
        {true, true, 0x0000FF, 2, 0x99, 0xFFFFFF ^ 0x0000FF},  // fill, then outline
    };
    for (const XorCase& c : cases) {
        Page();
        // This colour is neither the pen's nor a brush's, so a node that took its colour from the
        // attributes would fail the checks.
        DL_ATTR attr = Solid(0x123456);
        attr.wRop2 = 7;
        DL_PEN pen = Pen(0x00FF00);
        DL_BRUSH brush = Brush(c.brushColor);
        const POINTL pts[3] = {{0, 0}, {10, 0}, {0, 10}};
        EXPECT_EQ(DirectPolygon(w_, 3, pts, c.pen ? &pen : nullptr, c.brush ? &brush : nullptr,
                                &attr, nullptr, 0),
                  0);
        std::vector<DL_NODE*> n = Nodes();
        ASSERT_EQ(n.size(), c.nodes);
        EXPECT_EQ(n[0]->u.draw.fill.bRop, c.rop);
        EXPECT_EQ(n[0]->u.draw.fill.crColorA, c.colorA);
        if (c.nodes == 2) {
            EXPECT_EQ(n[1]->u.draw.fill.bRop, 0x99);
            EXPECT_EQ(n[1]->u.draw.fill.crColorA, 0xFFFFFFu ^ 0x00FF00);
            // The second colour is inverted along with the first: white becomes 0.
            EXPECT_EQ(n[1]->u.draw.fill.crColorB, 0xFFFFFFu ^ 0xFFFFFF);
        }
        Restart();
    }
}

// A node, its data or its band links that cannot be had: nothing enters
// the page and the status is kept.
TEST_F(VectorTest, MemoryFailures) {
    DL_ATTR attr = Solid();
    DL_PEN pen = Pen(0);
    DL_BRUSH red = Brush(0x0000FF);
    RECTL rc = {10, 20, 30, 40};
    const POINTL pts[3] = {{0, 0}, {10, 0}, {0, 10}};
    const BYTE types[3] = {0, 0, 0};
    for (int call = 0; call < 4; call++) {
        SCOPED_TRACE(call);
        Page();
        LONG st;
        {
            // Squeezes the owner that the page's nodes are allocated from. The inner block ends
            // the squeeze before the checks, so the failure seen at the later DirectPolyline comes
            // from the kept status and not from a lack of memory.
            PoolSqueeze squeeze(ListNodeKey(List()));
            switch (call) {
            // Black pen and red fill would need two nodes. The object count of 0 below shows that
            // neither half is left behind.
            case 0: st = DirectRectangle(w_, &rc, &pen, &red, &attr, nullptr); break;
            case 1: st = DirectFillRect(w_, &rc, nullptr, &attr, nullptr); break;
            case 2: st = DirectPolygon(w_, 3, pts, &pen, nullptr, &attr, nullptr, 0); break;
            default:
                st = DirectPolyBezier(w_, 3, pts, &pen, nullptr, &attr, nullptr, types, 0);
                break;
            }
        }
        EXPECT_EQ(st, DLERR_NOMEMORY);
        EXPECT_EQ(w_->sStatus, DLERR_NOMEMORY);
        EXPECT_EQ(List()->cObjects, 0);
        EXPECT_EQ(DirectPolyline(w_, 3, pts, &pen, &attr, nullptr), DLERR_NOMEMORY);
        Restart();
    }
    Page();
    {
        // The point list and the clip path are allocated from the channel's general owner, not
        // from the node owner squeezed above.
        PoolSqueeze squeeze(ChannelKey(&w_->channel, DL_KEY_GENERAL));
        EXPECT_EQ(DirectPolyline(w_, 3, pts, &pen, &attr, nullptr), DLERR_NOMEMORY)
            << "the point list";
        EXPECT_EQ(DirectClipPath(w_, DLPATH_POLYGON, 3, pts, nullptr), nullptr);
    }
    EXPECT_EQ(List()->cObjects, 0);
}

TEST_F(VectorTest, Arguments) {
    Page();
    DL_ATTR attr = Solid();
    const POINTL pts[2] = {{0, 0}, {5, 5}};
    RECTL rc = {0, 0, 5, 5};
    // The rectangle is checked before the decision that there is nothing to draw. With a valid
    // one, this same call without pen and brush returns 0.
    EXPECT_EQ(DirectRectangle(w_, nullptr, nullptr, nullptr, &attr, nullptr), DLERR_PARAM);
    EXPECT_EQ(DirectFillRect(w_, &rc, nullptr, nullptr, nullptr), DLERR_PARAM);
    EXPECT_EQ(DirectPolyline(w_, 0, pts, nullptr, &attr, nullptr), DLERR_PARAM);
    EXPECT_EQ(DirectPolyline(w_, 2, nullptr, nullptr, &attr, nullptr), DLERR_PARAM);
    // pts holds only two points, so the count has to be refused before any point is read.
    EXPECT_EQ(DirectPolygon(w_, DL_MAXPOINTS + 1, pts, nullptr, nullptr, &attr, nullptr, 0),
              DLERR_PARAM);
    EXPECT_EQ(List()->cObjects, 0);
    // With an error already kept, even calls with good arguments return it and draw nothing. The
    // second call still meets it, so the first one has not cleared it.
    w_->sStatus = DLERR_NOMEMORY;
    EXPECT_EQ(DirectFillRect(w_, &rc, nullptr, &attr, nullptr), DLERR_NOMEMORY);
    EXPECT_EQ(DirectPolyline(w_, 2, pts, nullptr, &attr, nullptr), DLERR_NOMEMORY);
    EXPECT_EQ(List()->cObjects, 0);
    w_->sStatus = 0;
}

}  // namespace
}  // namespace tqtest
