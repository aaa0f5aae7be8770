// The page display list: bands and insertion, clip nodes and their reuse,
// rotation into the printer's page, generations, node attributes, costs and
// brush patterns.
#include <gtest/gtest.h>

#include <vector>

#include "bandemit.h"
#include "list_fixture.h"
#include "pagelist.h"
#include "support/temp_root.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A display list on a channel of its own.
class ListTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        PoolInit();
        ASSERT_EQ(ChannelInit(&ch_, 0x1F, u"C:\\_keslc\\"), 0);
    }
    // The list goes before the channel, because it was created on that channel.
    void TearDown() override {
        PageListFree(&pl_);
        ChannelRelease(&ch_);
    }
    // Frees the list of the previous call first, so a test can call this in a loop without leaking
    // the earlier page. The first call hands PageListFree the zeroed pl_, so that function has to
    // accept a list that was never created. The band count follows cyPrinter and not cy: BandCount
    // varies the one and leaves the other at 7016.
    WORD Create(WORD cyPrinter, WORD cyBand, WORD rotation = 0, WORD cx = 4960, WORD cy = 7016) {
        PageListFree(&pl_);
        DL_PAGEPARAMS pp = {rotation, cx, cy, cyBand, cyPrinter, 10000, 10000};
        return PageListCreate(&pl_, &ch_, &pp);
    }
    // The bands that hold the node.
    std::vector<LONG> BandsOf(const DL_NODE* n) const {
        // Walks the chain of each band in turn. A node linked twice into one band is listed twice,
        // so comparing the result also catches duplicate links.
        std::vector<LONG> out;
        for (LONG i = 0; i < pl_.cBands; i++)
            for (DL_BANDLINK* l = pl_.pBands[i].pFirst; l; l = l->pNext)
                if (l->pNode == n) out.push_back(i);
        return out;
    }
    DL_CLIPNODE* Rect(SHORT l, SHORT t, SHORT r, SHORT b) {
        DL_RECT16 box = {l, t, r, b};
        // Two points of two coordinates, each 16 bits with the high byte first: 100 becomes 0x00,
        // 0x64. ClipRectNode stores its rectangles in the same form.
        Bytes d = {BYTE(l >> 8), BYTE(l), BYTE(t >> 8), BYTE(t),
                   BYTE(r >> 8), BYTE(r), BYTE(b >> 8), BYTE(b)};
        return ClipNodeCreate(&pl_, DLCLIP_RECT, d.data(), 8, 2, &box);
    }
    DL_CHANNEL ch_{};
    DL_PAGELIST pl_{};
};

TEST_F(ListTest, BandCount) {
    struct Case {
        WORD length, band;
        WORD status;
        LONG bands;
    };
    // The count is rounded up: 7016 / 128 is 54.8 and gives 55, 7040 is exactly 55 bands, and one
    // line more starts the 56th. A page of no length is a valid list without bands, but a band
    // height of 0 is refused and leaves cBands at 0.
    const Case cases[] = {
        {7016, 128, 0, 55}, {7040, 128, 0, 55}, {7041, 128, 0, 56},
        {1, 128, 0, 1},     {0, 128, 0, 0},     {7016, 0, DLERR_PARAM, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " / " << c.band);
        ASSERT_EQ(Create(c.length, c.band), c.status);
        EXPECT_EQ(pl_.cBands, c.bands);
        if (c.status) continue;
        // Both generations start at 1 while a new node's mark is 0, so a fresh node never looks as
        // if it had been handled in the current generation.
        EXPECT_EQ(pl_.dwObjectGen, 1u);
        EXPECT_EQ(pl_.wPatternGen, 1);
        for (LONG i = 0; i < pl_.cBands; i++) EXPECT_EQ(pl_.pBands[i].cNodes, 0);
    }
}

TEST_F(ListTest, NodesGoIntoEveryBandTheyReach) {
    struct Case {
        WORD band;
        SHORT top, bottom;
        std::vector<LONG> bands;
    };
    const std::vector<LONG> all = [] {
        std::vector<LONG> v;
        for (LONG i = 0; i < 55; i++) v.push_back(i);
        return v;
    }();
    // Top and bottom are both inclusive: 127..128 touches bands 0 and 1, and 128..128 only band 1.
    // Ranges that stick out are cut to the page, so -20..100 in bands of 64 counts as 0..100 and
    // reaches 100 / 64 = 1. Ranges wholly above the page, or starting below the last band as 7100
    // / 128 = 55 does, reach no band at all.
    const Case cases[] = {
        {64, -20, 100, {0, 1}},    {128, 7100, 7200, {}},   {128, 0, 32767, all},
        {128, -32768, 32767, all}, {128, -50, -1, {}},      {128, 127, 128, {0, 1}},
        {128, 128, 128, {1}},      {128, 6999, 7015, {54}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << ".." << c.bottom << " in bands of " << c.band);
        ASSERT_EQ(Create(c.band == 64 ? 7040 : 7016, c.band), 0);
        DL_NODE* n = NodeAlloc(&pl_, DLN_VECTOR);
        ASSERT_NE(n, nullptr);
        ASSERT_EQ(NodeInsert(&pl_, n, c.top, c.bottom), 0);
        EXPECT_EQ(BandsOf(n), c.bands);
        // A node that reaches no band is still counted and still heads pNodes; the insertion
        // succeeds and the list has taken the node over.
        EXPECT_EQ(pl_.cObjects, 1);
        EXPECT_EQ(pl_.pNodes, n);
    }
}

TEST_F(ListTest, BandsKeepCallOrder) {
    ASSERT_EQ(Create(7016, 128), 0);
    std::vector<DL_NODE*> nodes;
    for (int i = 0; i < 4; i++) {
        nodes.push_back(NodeAlloc(&pl_, DLN_SPANS));
        // The tops are 0, 10, 20 and 30 and the bottom is 200, so all four nodes lie in bands 0
        // and 1. The differing tops show that a band is not sorted by position.
        ASSERT_EQ(NodeInsert(&pl_, nodes.back(), SHORT(i * 10), 200), 0);
    }
    for (LONG b : {0, 1}) {
        std::vector<DL_NODE*> seen;
        for (DL_BANDLINK* l = pl_.pBands[b].pFirst; l; l = l->pNext) seen.push_back(l->pNode);
        EXPECT_EQ(seen, nodes);
        EXPECT_EQ(pl_.pBands[b].cNodes, 4);
    }
    // The chain through pNodes runs the other way from the bands: its head is the newest node,
    // whereas pFirst of a band is the oldest.
    EXPECT_EQ(pl_.pNodes, nodes.back());
}

TEST_F(ListTest, NodeTypes) {
    ASSERT_EQ(Create(7016, 128), 0);
    // Type 5 is a gap in the middle of the valid numbers, so a plain range check from 1 to 6 would
    // not do.
    for (WORD t : {0, 5, 7, 99}) EXPECT_EQ(NodeAlloc(&pl_, t), nullptr) << t;
    for (WORD t : {1, 2, 3, 4, 6}) {
        DL_NODE* n = NodeAlloc(&pl_, t);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->wType, t);
        // The pointer leads into the node itself, so a node copied by value would still point at
        // the union of the original.
        EXPECT_EQ(n->pTypePart, static_cast<void*>(&n->u));
        EXPECT_EQ(n->dwGenMark, 0u);
        // These nodes were never inserted, so the list does not know them and the test has to free
        // them.
        NodeFree(n);
    }
}

// Only the newest clip node is a candidate for reuse. Asking for the first rectangle twice in a
// row gives a again, but once b has come between, the same rectangle gets a third node, which
// becomes the head of pClips. A match needs equal data bytes as well as an equal box and equal
// lengths.
TEST_F(ListTest, SameClipAgainGivesTheSameHandle) {
    ASSERT_EQ(Create(7016, 128), 0);
    DL_CLIPNODE* a = Rect(0, 0, 100, 100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Rect(0, 0, 100, 100), a);
    DL_CLIPNODE* b = Rect(0, 0, 100, 101);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    DL_CLIPNODE* again = Rect(0, 0, 100, 100);
    EXPECT_NE(again, a);
    EXPECT_NE(again, b);
    EXPECT_EQ(pl_.pClips, again);
    // Same box and lengths, other bytes.
    DL_RECT16 box = {0, 0, 100, 100};
    Bytes d(8, 0x7F);
    EXPECT_NE(ClipNodeCreate(&pl_, DLCLIP_RECT, d.data(), 8, 2, &box), again);
}

TEST_F(ListTest, ClipKindsAndCosts) {
    ASSERT_EQ(Create(7016, 128), 0);
    struct Case {
        SHORT kind;
        LONG points;
        DWORD cost;
        SHORT count;
        bool made;
    };
    // The count is the number of points for a rectangle, but one less for polygons and figures: 5
    // points give 4, and 4 points give 3. The winding flag changes neither count nor cost, and a
    // kind without a known shape is refused.
    const Case cases[] = {
        {DLCLIP_RECT, 2, 132, 2, true},
        {DLCLIP_POLYGON, 5, 144, 4, true},
        {DLCLIP_POLYGON | DLCLIP_WINDING, 5, 144, 4, true},
        {DLCLIP_FIGURE, 4, 164, 3, true},
        {DLCLIP_FIGURE | DLCLIP_WINDING, 4, 164, 3, true},
        {0, 2, 0, 0, false},
        {4, 2, 0, 0, false},
    };
    DL_RECT16 box = {1, 2, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Bytes d(4 * c.points + c.kind, 0x10);  // data differ, so no reuse
        DL_CLIPNODE* n = ClipNodeCreate(&pl_, c.kind, d.data(), DWORD(d.size()), c.points, &box);
        ASSERT_EQ(n != nullptr, c.made);
        if (!n) continue;
        EXPECT_EQ(n->sKind, c.kind);
        EXPECT_EQ(n->dwCost, c.cost);
        EXPECT_EQ(n->sCount, c.count);
        EXPECT_EQ(n->cbData, d.size());
        EXPECT_EQ(StoreListLength(n->pData), d.size());
    }
    // 0x4000 points of four bytes make 0x10000 bytes, one more than a 16-bit length can express.
    // The node is refused instead of being made with a length cut down to 0.
    Bytes big(0x10000, 0);
    EXPECT_EQ(ClipNodeCreate(&pl_, DLCLIP_POLYGON, big.data(), DWORD(big.size()), 0x4000, &box),
              nullptr);
}

TEST_F(ListTest, RectangleClipOfASpanRegion) {
    struct Case {
        WORD rotation;
        RECTL rc;
        DL_RECT16 box;
    };
    // The RECTL excludes its right and bottom edges while the box includes them, so 10..30 becomes
    // 10..29. The rectangle is also cut to the page, which turns 5000 into 4959 and 8000 into
    // 7015. With rotation 1, x comes from y and y is 4959 - x: columns 10..29 become rows
    // 4930..4949.
    const Case cases[] = {
        {0, {-5, -5, 5000, 8000}, {0, 0, 4959, 7015}},
        {0, {10, 20, 30, 40}, {10, 20, 29, 39}},
        {1, {10, 20, 30, 40}, {20, 4930, 39, 4949}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        ASSERT_EQ(Create(7016, 128, c.rotation), 0);
        DL_CLIPNODE* n = ClipRectNode(&pl_, &c.rc);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->box.left, c.box.left);
        EXPECT_EQ(n->box.top, c.box.top);
        EXPECT_EQ(n->box.right, c.box.right);
        EXPECT_EQ(n->box.bottom, c.box.bottom);
        EXPECT_EQ(n->dwCost, 132u);
        ASSERT_EQ(n->cbData, 8);
        const BYTE* d = n->pData->pData;
        EXPECT_EQ(SHORT(d[0] << 8 | d[1]), c.box.left);
        EXPECT_EQ(SHORT(d[6] << 8 | d[7]), c.box.bottom);
    }
    // An empty rectangle yields no node, so a null result here does not have to mean that memory
    // ran out.
    RECTL zero = {0, 0, 0, 0};
    EXPECT_EQ(ClipRectNode(&pl_, &zero), nullptr);
}

TEST(Rotation, PointsAndRectangles) {
    struct Case {
        WORD rotation;
        POINTS origin;
        DL_RECT16 rect;  // of (10, 20, 30, 40)
    };
    // With w = 4960 and h = 7016, a point (x, y) goes to (y, w-1-x) for rotation 1, (w-1-x, h-1-y)
    // for 2 and (h-1-y, x) for 3. A mirrored axis swaps the two corners, so RotateRect has to sort
    // them again: with rotation 1, x of 10 and 30 gives 4949 and 4929, and 4929 becomes the top.
    const Case cases[] = {
        {0, {0, 0}, {10, 20, 30, 40}},
        {1, {0, 4959}, {20, 4929, 40, 4949}},
        {2, {4959, 7015}, {4929, 6975, 4949, 6995}},
        {3, {7015, 0}, {6975, 10, 6995, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        DL_PAGELIST pl = {};
        pl.wRotation = c.rotation, pl.cxPage = 4960, pl.cyPage = 7016;
        POINTS p = RotatePoint(&pl, 0, 0);
        EXPECT_EQ(p.x, c.origin.x);
        EXPECT_EQ(p.y, c.origin.y);
        RECTL rc = {10, 20, 30, 40};
        DL_RECT16 r = RotateRect(&pl, &rc);
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        DL_RECT16 r16 = {10, 20, 30, 40};
        DL_RECT16 s = RotateRect(&pl, &r16);
        EXPECT_EQ(s.left, r.left);
        EXPECT_EQ(s.bottom, r.bottom);
        // The corners of the turned rectangle are the turned corners.
        POINTS a = RotatePoint(&pl, 10, 20), b = RotatePoint(&pl, 30, 40);
        EXPECT_EQ(r.left, std::min(a.x, b.x));
        EXPECT_EQ(r.bottom, std::max(a.y, b.y));
    }
}

TEST(Rotation, SaturatesToSixteenBits) {
    DL_PAGELIST pl = {};
    pl.cxPage = 100, pl.cyPage = 100;
    POINTS p = RotatePoint(&pl, 100000, -100000);
    EXPECT_EQ(p.x, 32767);
    EXPECT_EQ(p.y, -32768);
    pl.wRotation = 2;
    // Mirroring the smallest 32-bit value gives 99 + 2147483648, which does not fit in 32 bits
    // either. A sum that wrapped would turn negative and saturate to the wrong end, -32768.
    p = RotatePoint(&pl, -2147483647 - 1, 0);
    EXPECT_EQ(p.x, 32767);
}

TEST(Rotation, EdgeFormAddsOneWhereMirrored) {
    struct Case {
        WORD rotation;
        DL_RECT16 out;
        POINTS pt;
    };
    // Mirroring turns pixels, not edges. On a page 4960 wide, the span 10 up to but excluding 30
    // covers pixels 10..29, which land on 4930..4949, while the turned edges read 4929 and 4949.
    // Adding one gives 4930 up to but excluding 4950, the same pixels again. Rotation 1 mirrors y,
    // rotation 3 mirrors x and rotation 2 both.
    const Case cases[] = {
        {0, {1, 2, 3, 4}, {1, 2}},
        {1, {1, 3, 3, 5}, {1, 3}},
        {2, {2, 3, 4, 5}, {2, 3}},
        {3, {2, 2, 4, 4}, {2, 2}},
    };
    for (const Case& c : cases) {
        DL_RECT16 r = {1, 2, 3, 4};
        EdgeAdjust(c.rotation, &r);
        EXPECT_EQ(r.left, c.out.left) << c.rotation;
        EXPECT_EQ(r.top, c.out.top) << c.rotation;
        EXPECT_EQ(r.right, c.out.right) << c.rotation;
        EXPECT_EQ(r.bottom, c.out.bottom) << c.rotation;
        POINTS p = {1, 2};
        EdgeAdjust(c.rotation, &p, 1);
        EXPECT_EQ(p.x, c.pt.x) << c.rotation;
        EXPECT_EQ(p.y, c.pt.y) << c.rotation;
    }
}

TEST_F(ListTest, GenerationsWrapToOneAndForgetTheMarks) {
    ASSERT_EQ(Create(7016, 128), 0);
    DL_NODE* n = NodeAlloc(&pl_, DLN_VECTOR);
    ASSERT_EQ(NodeInsert(&pl_, n, 0, 0), 0);
    DL_CLIPNODE* c = Rect(0, 0, 1, 1);
    DL_BRUSH brush = {DLBR_MONOPAT, 0, 0, 0, 0, 1, 16, nullptr};
    Bytes bits(32, 0x81);
    brush.pBits = bits.data();
    DL_PATTERN* p = PatternFromBrush(&pl_, &brush);
    ASSERT_NE(p, nullptr);
    n->dwGenMark = c->dwGenMark = 7;
    p->wGenMark = 7;
    // An ordinary step leaves the marks alone; they go stale just by differing from the new
    // generation.
    ObjectGenNext(&pl_);
    EXPECT_EQ(pl_.dwObjectGen, 2u);
    EXPECT_EQ(n->dwGenMark, 7u);
    // At the wrap the marks must be cleared, or a mark of 7 left from the first round would match
    // when the counter reaches 7 again. The counter skips 0, the value of an unmarked node.
    // Patterns have a 16-bit counter of their own, so the object wrap leaves their marks as they
    // are.
    pl_.dwObjectGen = 0xFFFFFFFFu;
    ObjectGenNext(&pl_);
    EXPECT_EQ(pl_.dwObjectGen, 1u);
    EXPECT_EQ(n->dwGenMark, 0u);
    EXPECT_EQ(c->dwGenMark, 0u);
    EXPECT_EQ(p->wGenMark, 7);
    pl_.wPatternGen = 0xFFFF;
    PatternGenNext(&pl_);
    EXPECT_EQ(pl_.wPatternGen, 1);
    EXPECT_EQ(p->wGenMark, 0);
}

// The rows use the GDI numbers for binary raster operations, 1 to 16, and the matching raster
// byte: 13 is a plain copy, 0xCC, and 7 is exclusive or, 0x66. Numbers outside that range, such as
// 0, -1 and 20, fall back to the copy.
TEST(NodeAttributes, RopTable) {
    const struct {
        SHORT rop2;
        BYTE rop;
    } rows[] = {{13, 0xCC}, {7, 0x66},  {1, 0x00}, {16, 0xFF}, {20, 0xCC},
                {0, 0xCC},  {-1, 0xCC}, {9, 0x88}, {11, 0xAA}, {15, 0xEE}};
    for (const auto& r : rows) EXPECT_EQ(Rop2Byte(r.rop2), r.rop) << r.rop2;
}

TEST(NodeAttributes, DrawDecisionAndModes) {
    DL_ATTR attr = {13, 1, 0x00FF00, 0xFFFFFF, 0};
    DL_PEN black = {0, 0, 0, 1, 0, 0, 0xFFFFFFFF, 0x000000};
    DL_PEN nullPen = black;
    nullPen.wKind = DLPEN_NULL;
    DL_BRUSH solidBlack = {DLBR_SOLID, 0, 0, 0xFF000000, 0};  // top byte is not compared
    DL_BRUSH solidRed = {DLBR_SOLID, 0, 0, 0x0000FF, 0};
    DL_BRUSH colorPat = {DLBR_COLORPAT};
    DL_BRUSH nullBrush = {DLBR_NULL};
    struct Case {
        const char* name;
        const DL_PEN* pen;
        const DL_BRUSH* brush;
        int op;
    };
    // A missing pen or brush counts the same as one of the null kind. Fill and outline can be
    // drawn in one go only if their colours agree; a pattern brush has no single colour, so the
    // attribute colour 0x00FF00 stands in for it and differs from the black pen.
    const Case cases[] = {
        {"nothing", nullptr, nullptr, DLDRAW_NOTHING},
        {"null pen, null brush", &nullPen, &nullBrush, DLDRAW_NOTHING},
        {"fill", nullptr, &solidRed, DLDRAW_FILL},
        {"outline", &black, nullptr, DLDRAW_OUTLINE},
        {"same colours", &black, &solidBlack, DLDRAW_BOTH},
        {"other colours", &black, &solidRed, DLDRAW_BOTHAPART},
        {"colour pattern against the attribute colour", &black, &colorPat, DLDRAW_BOTHAPART},
    };
    for (const Case& c : cases) EXPECT_EQ(DrawDecision(c.brush, c.pen, &attr), c.op) << c.name;
    const struct {
        WORD shape;
        int op;
        BYTE mode;
    } modes[] = {{1, 2, 2}, {17, 1, 1}, {2, 0, 0}, {3, 2, 3},  {5, 1, 1},  {21, 2, 3},
                 {4, 1, 2}, {4, 2, 4},  {6, 2, 4}, {69, 1, 2}, {53, 0, 0}, {37, 2, 4}};
    for (const auto& m : modes)
        EXPECT_EQ(ModeByte(m.shape, m.op), m.mode) << m.shape << "/" << m.op;
}

TEST(NodeAttributes, TakenFromPenBrushAndAttributes) {
    DL_ATTR attr = {7, 0x0201, 0x000011, 0x000022, 0};
    DL_PEN pen = {0, DLJOIN_MITER, DLEND_SQUARE, 5, 0x0109, 0x0300, 0xF0F0F0F0, 0x000033};
    DL_BRUSH mono = {DLBR_MONOPAT, 0x0104, 0x0205, 0x000044, 0x000055, 1, 16, nullptr};
    DL_BRUSH colorPat = {DLBR_COLORPAT, 3, 4, 0x000066, 0x000077, 24, 16, nullptr};
    DL_DRAWATTR a;
    // With a two-colour brush, both colours come from the brush rather than from the pen or the
    // attributes. Fields that are bytes in the node keep the low byte of the wider value: pattern
    // origin 0x0104 becomes 4 and background mode 0x0201 becomes 1.
    AttrFromCall(&a, &attr, &pen, &mono, 4, 9, DLDRAW_BOTH, 1);
    EXPECT_EQ(a.fill.fwFlags, DLA_OUTLINE | DLA_PATTERN);
    EXPECT_EQ(a.fill.crColorA, 0x000044u);
    EXPECT_EQ(a.fill.crColorB, 0x000055u);
    EXPECT_EQ(a.fill.bBkMode, 1);
    EXPECT_EQ(a.fill.bRop, 0x66);
    EXPECT_EQ(a.wPenWidth, 5);
    EXPECT_EQ(a.dwDashMask, 0xF0F0F0F0u);
    EXPECT_EQ(a.dwMiterLimit, 0x0300u);
    EXPECT_EQ(a.bJoin, 2);
    EXPECT_EQ(a.bEndCap, 2);
    EXPECT_EQ(a.bPenExtra, 9);
    EXPECT_EQ(a.bPatternX, 4);
    EXPECT_EQ(a.bPatternY, 5);
    EXPECT_EQ(a.bMode, 4);
    EXPECT_EQ(a.sCount, 9);
    EXPECT_EQ(a.bClosed, 1);
    // An outline alone ignores the brush: the first colour is the pen's, and the second is the
    // background colour of the attributes.
    AttrFromCall(&a, &attr, &pen, &mono, 4, 9, DLDRAW_OUTLINE, 1);
    EXPECT_EQ(a.fill.fwFlags, DLA_OUTLINE);
    EXPECT_EQ(a.fill.crColorA, 0x000033u);
    EXPECT_EQ(a.fill.crColorB, 0x000022u);
    // A colour pattern takes its first colour from the attributes and sets the background mode to
    // 2, although the attributes ask for 1. Without an outline the pen width is 0, even though a
    // pen is passed.
    AttrFromCall(&a, &attr, &pen, &colorPat, 1, 2, DLDRAW_FILL, 1);
    EXPECT_EQ(a.fill.fwFlags, DLA_PATTERN);
    EXPECT_EQ(a.fill.crColorA, 0x000011u);
    EXPECT_EQ(a.fill.bBkMode, 2);
    EXPECT_EQ(a.wPenWidth, 0);
    AttrFromCall(&a, &attr, &pen, &mono, 0, 0, DLDRAW_SPANS, 0);
    EXPECT_EQ(a.fill.fwFlags, DLA_OUTLINE | DLA_PATTERN);
}

TEST(NodeAttributes, ImageAttributes) {
    DL_PAGELIST pl = {};
    pl.wRotation = 1, pl.cxPage = 4960, pl.cyPage = 7016;
    DL_ATTR attr = {13, 2, 0x000011, 0x000022, 1};
    DL_BRUSH mono = {DLBR_MONOPAT, 0x0103, 0x0204, 0x000044, 0x000055, 1, 16, nullptr};
    RECTL dst = {10, 20, 30, 60};
    IMAGEATTR ia;
    // The raster byte is bits 16 to 23 of the code. 0xCC does not depend on the brush, so the
    // attribute colours are used and the brush flag stays 0; 0xB8 below does depend on it. The
    // quarter turn swaps width and height of source and destination, and the destination's top
    // becomes 4959 - 29, from its last column.
    ImageAttrBuild(&pl, 1, &ia, &attr, &mono, 0x00CC0020, 24, 20, 40, &dst);
    EXPECT_EQ(ia.wBrushFlag, 0);
    EXPECT_EQ(ia.bRop3, 0xCC);
    EXPECT_EQ(ia.bFlags, 0x83);
    EXPECT_EQ(ia.crColorA, 0x000011u);
    EXPECT_EQ(ia.wSrcCx, 40);
    EXPECT_EQ(ia.wSrcCy, 20);
    EXPECT_EQ(ia.wDstX, 20);
    EXPECT_EQ(ia.wDstY, 4959 - 29);
    EXPECT_EQ(ia.wDstCx, 40);
    EXPECT_EQ(ia.wDstCy, 20);
    ImageAttrBuild(&pl, 1, &ia, &attr, &mono, 0x00B80000, 4, 20, 40, &dst);
    EXPECT_EQ(ia.wBrushFlag, 2);
    EXPECT_EQ(ia.bRop3, 0xB8);
    EXPECT_EQ(ia.crColorA, 0x000044u);
    EXPECT_EQ(ia.crColorB, 0x000055u);
    EXPECT_EQ(ia.bBrushX, 3);
    EXPECT_EQ(ia.bBrushY, 4);
    EXPECT_EQ(ia.bFlags, 0x81);
    const struct {
        WORD bits;
        BYTE depth;
    } depths[] = {{1, 0}, {4, 1}, {8, 2}, {16, 3}, {24, 3}, {32, 3}, {2, 0}};
    attr.fsImage = 3;
    for (const auto& d : depths) {
        ImageAttrBuild(&pl, 1, &ia, &attr, nullptr, 0x00CC0020, d.bits, 1, 1, &dst);
        EXPECT_EQ(ia.bFlags, d.depth) << d.bits;
    }
}

TEST(NodeAttributes, Costs) {
    const struct {
        int item;
        DWORD n, s, cost;
    } rows[] = {
        {DLCOST_SHAPE, 2, 1, 132},       {DLCOST_SHAPE, 2, 17, 132},   {DLCOST_SHAPE, 5, 4, 144},
        {DLCOST_SHAPE, 1000, 3, 4124},   {DLCOST_SHAPE, 4, 5, 164},    {DLCOST_SHAPE, 4, 69, 164},
        {DLCOST_SHAPE, 1, 18, 0},        {DLCOST_RECTCLIP, 2, 0, 132}, {DLCOST_POLYCLIP, 5, 0, 144},
        {DLCOST_FIGURECLIP, 4, 0, 164},  {DLCOST_TEXT, 1, 0, 96},      {DLCOST_TEXT, 0, 0, 96},
        {DLCOST_TEXT, 2, 0, 100},        {DLCOST_TEXT, 3, 0, 104},     {DLCOST_FONT, 0, 0, 4116},
        {DLCOST_GLYPH, 19968, 0, 20004}, {DLCOST_GLYPH, 1, 0, 40},     {DLCOST_PATTERN, 0, 1, 4112},
        {DLCOST_PATTERN, 0, 0, 144},     {DLCOST_STRIP, 10, 2, 112},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ObjectCost(r.item, r.n, r.s), r.cost) << r.item << " " << r.n;
}

// One set pixel at (1, 0) of a 16 x 16 pattern lands where the point turn
// puts it, in one-bit and 24-bit patterns.
TEST(Patterns, TurnMovesWholePixels) {
    // With 15 as the last index, (1, 0) goes to (0, 14), (14, 15) and (15, 1). The leftmost pixel
    // is the high bit, so x = 1 is 0x40; after rotation 2 it is 0x02 in byte 31. The outputs start
    // as 0xEE so that bytes the turn fails to write show up.
    const struct {
        WORD rotation;
        int x, y;
    } rows[] = {{0, 1, 0}, {1, 0, 14}, {2, 14, 15}, {3, 15, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.rotation);
        Bytes mono(32, 0), monoOut(32, 0xEE);
        mono[0] = 0x40;
        PatternTurn(mono.data(), monoOut.data(), 16, FALSE, r.rotation);
        Bytes want(32, 0);
        want[r.y * 2 + r.x / 8] = BYTE(0x80 >> (r.x % 8));
        EXPECT_EQ(monoOut, want);
        Bytes rgb(16 * 16 * 3, 0), rgbOut(16 * 16 * 3, 0xEE);
        rgb[3] = 1, rgb[4] = 2, rgb[5] = 3;
        PatternTurn(rgb.data(), rgbOut.data(), 16, TRUE, r.rotation);
        Bytes wantRgb(16 * 16 * 3, 0);
        size_t at = (r.y * 16 + r.x) * 3;
        wantRgb[at] = 1, wantRgb[at + 1] = 2, wantRgb[at + 2] = 3;
        EXPECT_EQ(rgbOut, wantRgb);
    }
}

TEST_F(ListTest, PatternsFromBrushes) {
    ASSERT_EQ(Create(7016, 128), 0);
    Bytes zero(64 * 64 * 3, 0), bits(64 * 64 * 3, 0);
    for (size_t i = 0; i < bits.size(); i++) bits[i] = BYTE(i * 31 + 7);
    struct Case {
        const char* name;
        DL_BRUSH brush;
        bool made;
        BYTE color;
        DWORD cost;
    };
    // Colour is decided by the depth and not by the brush kind: a colour brush with one-bit data
    // is stored as a one-bit pattern at the lower cost.
    const Case cases[] = {
        {"solid", {DLBR_SOLID, 0, 0, 0, 0, 1, 16, bits.data()}, false, 0, 0},
        {"edge 20", {DLBR_MONOPAT, 0, 0, 0, 0, 1, 20, bits.data()}, false, 0, 0},
        {"two-colour at 24 bits", {DLBR_MONOPAT, 0, 0, 0, 0, 24, 16, bits.data()}, false, 0, 0},
        {"no bits", {DLBR_MONOPAT, 0, 0, 0, 0, 1, 16, nullptr}, false, 0, 0},
        {"two-colour 16", {DLBR_MONOPAT, 0, 0, 0, 0, 1, 16, bits.data()}, true, 0, 144},
        {"colour one-bit 64", {DLBR_COLORPAT, 0, 0, 0, 0, 1, 64, bits.data()}, true, 0, 144},
        {"colour 24-bit 64", {DLBR_COLORPAT, 0, 0, 0, 0, 24, 64, bits.data()}, true, 1, 4112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DL_PATTERN* p = PatternFromBrush(&pl_, &c.brush);
        ASSERT_EQ(p != nullptr, c.made);
        if (!p) continue;
        EXPECT_EQ(p->bColor, c.color);
        EXPECT_EQ(p->bEdge, c.brush.cxPattern);
        EXPECT_EQ(p->dwCost, c.cost);
        EXPECT_GT(p->cbData, 0);
        EXPECT_EQ(StoreListLength(p->pData), p->cbData);
        EXPECT_EQ(p->wId, 0);
    }
    // A pattern without a set bit is a valid node with no stored data, so a null pData is no sign
    // of failure. Such a pattern is still found again for reuse.
    DL_BRUSH blank = {DLBR_MONOPAT, 0, 0, 0, 0, 1, 32, zero.data()};
    DL_PATTERN* a = PatternFromBrush(&pl_, &blank);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->cbData, 0);
    EXPECT_EQ(a->pData, nullptr);
    EXPECT_EQ(PatternFromBrush(&pl_, &blank), a);
}

class PageSetupBand : public tqtest::ListWriterTest {};

TEST_F(PageSetupBand, BandHeightOfZeroIsRefused) {
    Begin();
    DL_PAGEINFO page = {};
    page.cxPage = page.cyPage = 100;
    // The refusal is returned but not kept: the status stays 0, unlike after a failed allocation
    // or write.
    EXPECT_EQ(DirectPageStart(w_, &page), DLERR_PARAM);
    EXPECT_EQ(DirectGetInfo(w_, DLGI_STATUS), 0);
}

}  // namespace

namespace {

// A link that cannot be allocated leaves the list as it was, so that the
// encoder may free the node it could not insert.
TEST_F(ListTest, FailedInsertLeavesTheListUnchanged) {
    ASSERT_EQ(Create(7016, 128), 0);
    DL_NODE* first = NodeAlloc(&pl_, DLN_VECTOR);
    ASSERT_EQ(NodeInsert(&pl_, first, 0, 0), 0);
    DL_NODE* second = NodeAlloc(&pl_, DLN_VECTOR);
    ASSERT_NE(second, nullptr);
    // Use up the free room of the list's block, so that the next link
    // group needs a new block from the heap, and make that fail.
    DL_POOLSLOT slot;
    // Takes the first free chunk of each slot the list owns, less its header, so that the request
    // fits exactly.
    for (int i = 0; i < DL_POOLSLOTS; i++) {
        if (!PoolSlotInfo(i, &slot) || slot.owner != ListNodeKey(&pl_) || !slot.pFree) continue;
        ASSERT_NE(PoolAlloc(ListNodeKey(&pl_), slot.pFree->cbChunk - DL_CHUNKHEADER), nullptr);
    }
    // Armed only after the second node exists, since NodeAlloc may need the heap too. The range
    // 0..300 reaches bands 0 to 2, so a partly done insertion would show in the checks on bands 0
    // and 1.
    winplat::FailHeapAt(1);
    EXPECT_EQ(NodeInsert(&pl_, second, 0, 300), DLERR_NOMEMORY);
    winplat::FailHeapAt(0);
    EXPECT_EQ(pl_.cObjects, 1);
    EXPECT_EQ(pl_.pNodes, first);
    EXPECT_EQ(pl_.pBands[0].cNodes, 1);
    EXPECT_EQ(pl_.pBands[0].pLast->pNode, first);
    EXPECT_EQ(pl_.pBands[1].pFirst, nullptr);
    NodeFree(second);
    EXPECT_EQ(NodeInsert(&pl_, NodeAlloc(&pl_, DLN_VECTOR), 0, 300), 0);
    EXPECT_EQ(pl_.pBands[2].cNodes, 1);
}

}  // namespace
