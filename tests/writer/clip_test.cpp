// The clip encoder: clip nodes of each kind, their data in the printer's
// page, reuse of an identical clip, and the clip commands sent before a
// clipped object.
#include <gtest/gtest.h>

#include <vector>

#include "clip.h"
#include "page_fixture.h"
#include "vector.h"

namespace tqtest {
namespace {

using Bytes = std::vector<BYTE>;

// The helpers make clips on the writer w_, read back their stored data, and draw through them so
// that their commands reach the decoded job.
class ClipTest : public PageTest {
protected:
    HDLCLIP Rect(LONG l, LONG t, LONG r, LONG b) {
        const POINTL corners[2] = {{l, t}, {r, b}};
        return DirectClipPath(w_, DLPATH_RECT, 2, corners, nullptr);
    }
    Bytes Data(HDLCLIP c) {
        BYTE* owned;
        // ListBytes may hand back a block in owned for the caller to free, so the bytes are copied
        // out before PoolFree.
        const BYTE* p = ListBytes(&w_->channel, c->pData, &owned);
        Bytes out(p, p + c->cbData);
        PoolFree(owned);
        return out;
    }
    // The command that follows the 0x68 of the first definition.
    static kesl::Command FirstDefined(const kesl::FramedJob& f) {
        std::vector<kesl::Command> all = Flat(f);
        // Stopping one short keeps all[i + 1] in range when 0x68 is the last command. With no
        // definition the caller gets an empty command, which its size check catches.
        for (size_t i = 0; i + 1 < all.size(); i++)
            if (all[i].op == 0x68) return all[i + 1];
        return kesl::Command{};
    }
    // A clip is sent only with an object that uses it, so the test must draw something to see the
    // definition.
    void FillThrough(HDLCLIP clip) {
        DL_ATTR attr = Solid();
        RECTL rc = {0, 0, 100, 100};
        ASSERT_EQ(DirectFillRect(w_, &rc, nullptr, &attr, clip), 0);
    }
};

TEST_F(ClipTest, SameRectangleSameHandle) {
    Page();
    HDLCLIP a = Rect(10, 10, 50, 50);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Rect(10, 10, 50, 50), a);
    HDLCLIP b = Rect(20, 10, 50, 50);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    // The latest clip is now b, so a rectangle equal to the older a gets a new node: reuse
    // compares with the last clip made, not with the whole list.
    HDLCLIP again = Rect(10, 10, 50, 50);
    EXPECT_NE(again, a);
    EXPECT_NE(again, b);
    EXPECT_EQ(a->sKind, DLCLIP_RECT);
    // Two corners of 4 bytes each plus 124.
    EXPECT_EQ(a->dwCost, 132u);
    EXPECT_EQ(Data(a), BE16({10, 10, 50, 50}));
}

struct KindCase {
    DWORD kind;
    Bytes command;  // 0x68's next command up to the data
    LONG count;
};

TEST_F(ClipTest, KindsAndTheirCommands) {
    const POINTL pts[4] = {{10, 10}, {60, 10}, {60, 40}, {10, 40}};
    const BYTE types[4] = {0, 1, 1, 1};
    // The count is one less than the number of points, so 4 points give 3. Winding fill changes
    // the mode byte from 5 to 6.
    const KindCase cases[] = {
        {DLPATH_POLYGON, {0x25, 5, 1, 0, 3}, 3},
        {DLPATH_POLYGON | DLPATH_WINDING, {0x25, 6, 1, 0, 3}, 3},
        {DLPATH_BEZIER, {0x26, 5, 1}, 3},
        {DLPATH_BEZIER | DLPATH_WINDING, {0x26, 6, 1}, 3},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        Page();
        HDLCLIP clip = DirectClipPath(w_, c.kind, 4, pts, types);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sKind, SHORT(c.kind));
        EXPECT_EQ(clip->sCount, c.count);
        EXPECT_EQ(clip->box.left, 10);
        EXPECT_EQ(clip->box.bottom, 40);
        bool figure = (c.kind & 0xFF) == DLPATH_BEZIER;
        // The figure is a two-byte segment count, the start point, a flag of 1 for a curve and its
        // three points. Each coordinate takes three bytes, a 16-bit whole part and a last byte
        // that is 0 here: 2 + 6 + 1 + 18 = 27.
        Bytes want = figure ? Bytes{0, 1, 0,  10, 0, 0,  10, 0, 1,  0, 60, 0,  0, 10,
                                    0, 0, 60, 0,  0, 40, 0,  0, 10, 0, 0,  40, 0}
                            : BE16({10, 10, 60, 10, 60, 40, 10, 40});
        EXPECT_EQ(Data(clip), want);
        // The figure costs 8 * 4 + 132 = 164 and the polygon 4 * 4 + 124 = 140.
        EXPECT_EQ(clip->dwCost, figure ? 8u * 4 + 132 : 4u * 4 + 124);
        FillThrough(clip);
        kesl::Command cmd = FirstDefined(Finish());
        ASSERT_GE(cmd.bytes.size(), c.command.size());
        EXPECT_EQ(Bytes(cmd.bytes.begin(), cmd.bytes.begin() + long(c.command.size())), c.command);
        EXPECT_EQ(Bytes(cmd.bytes.begin() + long(c.command.size()), cmd.bytes.end()), want);
        Restart();
    }
}

// Inclusive rectangle and polygon clips get the edge form after the turn;
// Bezier figures never do.
TEST_F(ClipTest, InclusiveClipsAtEveryRotation) {
    for (SHORT angle : {0, 90, 180, 270}) {
        SCOPED_TRACE(angle);
        Page(angle);
        w_->fInclusive = 1;
        HDLCLIP r = Rect(10, 20, 29, 39);
        ASSERT_NE(r, nullptr);
        // The inclusive right and bottom of 29 and 39 become the edges 30 and 40, and the turn is
        // applied to edges.
        int l = 10, t = 20, rr = 30, b = 40;
        Bytes want;
        switch (angle) {
        // The turn maps x to kW - x on the vertical axis, so the right edge 30 becomes the top kW
        // - 30 and the left edge 10 the bottom kW - 10.
        case 90: want = BE16({t, kW - rr, b, kW - l}); break;
        case 180: want = BE16({kW - rr, kH - b, kW - l, kH - t}); break;
        case 270: want = BE16({kH - b, l, kH - t, rr}); break;
        default: want = BE16({l, t, rr, b}); break;
        }
        EXPECT_EQ(Data(r), want);
        const POINTL one[1] = {{0, 0}};
        const BYTE none[1] = {0};
        HDLCLIP poly = DirectClipPath(w_, DLPATH_POLYGON, 1, one, nullptr);
        HDLCLIP fig = DirectClipPath(w_, DLPATH_BEZIER, 1, one, none);
        ASSERT_NE(poly, nullptr);
        ASSERT_NE(fig, nullptr);
        int x = 0, y = 0;  // the turned origin
        if (angle == 90) y = kW - 1;
        if (angle == 180) x = kW - 1, y = kH - 1;
        if (angle == 270) x = kH - 1;
        // Where a turn reverses an axis, the pixel's edge lies one further on. At 90 degrees the
        // pixel (0, kW - 1) gives the polygon point (0, kW), while the figure keeps kW - 1.
        int ex = x + (angle == 180 || angle == 270), ey = y + (angle == 90 || angle == 180);
        EXPECT_EQ(Data(poly), BE16({ex, ey}));
        EXPECT_EQ(Data(fig), (Bytes{0, 0, BYTE(x >> 8), BYTE(x), 0, BYTE(y >> 8), BYTE(y), 0}));
        Restart();
    }
}

TEST_F(ClipTest, RefusedClips) {
    Page();
    const POINTL pts[3] = {{0, 0}, {5, 0}, {0, 5}};
    const BYTE types[3] = {0, 0, 0};
    EXPECT_EQ(DirectClipPath(w_, 0, 3, pts, types), nullptr);
    EXPECT_EQ(DirectClipPath(w_, 4, 3, pts, types), nullptr);
    EXPECT_EQ(DirectClipPath(w_, 0x203, 3, pts, types), nullptr);
    EXPECT_EQ(DirectClipPath(w_, DLPATH_POLYGON, 3, nullptr, types), nullptr);
    EXPECT_EQ(DirectClipPath(w_, DLPATH_POLYGON, 0, pts, types), nullptr);
    // Only the figure needs the types array; polygons are accepted without one elsewhere in these
    // tests.
    EXPECT_EQ(DirectClipPath(w_, DLPATH_BEZIER, 3, pts, nullptr), nullptr);
    // A writer that already holds an error refuses even a well-formed clip.
    w_->sStatus = DLERR_WRITE;
    EXPECT_EQ(DirectClipPath(w_, DLPATH_POLYGON, 3, pts, types), nullptr);
    w_->sStatus = 0;
    // None of the refused calls may leave a node in the page's clip list.
    EXPECT_EQ(List()->pClips, nullptr);
}

}  // namespace
}  // namespace tqtest
