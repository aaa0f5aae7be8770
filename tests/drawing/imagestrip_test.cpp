// The pending image strip through the recording writer: strips of one
// picture drawn one after another go out as one image whose bits are the
// whole picture, and every call that cannot continue the stack sends it
// first; each device keeps its own stack; memory failures fall back to
// sending the strips directly, nothing lost and nothing left.
#include <gtest/gtest.h>

#include <vector>

#include "dib_picture.h"
#include "dispatch.h"
#include "draw_device.h"
#include "imageout.h"
#include "support/drawing/alloc_failure.h"

namespace {

using drawtest::Dib;
using drawtest::DlCall;
using drawtest::DlFn;
using drawtest::DrawDevice;

constexpr DWORD kSrcCopy = 0xCC0020;
constexpr LONG kLeft = 40, kTop = 100;

// What a strip changes against the stack it follows.
enum class Change { None, Gap, Shift, Palette, Origin, Attr, RunLength, Clip, Partial, Scaled };

struct Strip {
    LONG top, lines;  // rows of the picture
    Change change = Change::None;
    SHORT t = 0, v = 0;  // a scaled strip's pair
};

struct MergeCase {
    const char* name;
    LONG width, height;
    std::vector<Strip> strips;
    std::vector<LONG> sent;  // heights of the images sent, in order
    bool whole;              // the last image is the whole picture, merged
};

std::vector<Strip> Series(LONG lines, int n, bool upwards = false) {
    std::vector<Strip> s;
    for (int i = 0; i < n; i++) s.push_back({(upwards ? n - 1 - i : i) * lines, lines});
    return s;
}

std::vector<MergeCase> MergeCases() {
    return {
        {"eight strips downwards", 64, 128, Series(16, 8), {128}, true},
        {"eight strips upwards join above", 64, 128, Series(16, 8, true), {128}, true},
        {"a strip of 128 lines starts a stack", 32, 256, Series(128, 2), {256}, true},
        {"a strip of 129 lines goes out at once", 32, 129, Series(129, 1), {129}, false},
        {"a stack of 1,025 lines takes no more", 16, 1280, Series(128, 10), {1152, 128}, false},
        {"a one-line gap", 32, 64, {{0, 16}, {16, 16, Change::Gap}}, {16, 16}, false},
        {"shifted sideways", 32, 64, {{0, 16}, {16, 16, Change::Shift}}, {16, 16}, false},
        {"another palette", 32, 64, {{0, 16}, {16, 16, Change::Palette}}, {16, 16}, false},
        {"another brush origin", 32, 64, {{0, 16}, {16, 16, Change::Origin}}, {16, 16}, false},
        {"other attributes", 32, 64, {{0, 16}, {16, 16, Change::Attr}}, {16, 16}, false},
        {"run-length bits", 32, 64, {{0, 16}, {16, 16, Change::RunLength}}, {16, 16}, false},
        {"a clipped strip", 32, 64, {{0, 16}, {16, 16, Change::Clip}}, {16, 16}, false},
        {"part of its bitmap", 32, 64, {{0, 16}, {16, 16, Change::Partial}}, {16, 16}, false},
        {"scaled after plain",
         32,
         64,
         {{0, 16}, {16, 16, Change::Scaled, 300, 600}},
         {16, 16},
         false},
        {"scaled with one pair",
         32,
         32,
         {{0, 16, Change::Scaled, 300, 600}, {16, 16, Change::Scaled, 300, 600}},
         {32},
         true},
        {"scaled with two pairs",
         32,
         64,
         {{0, 16, Change::Scaled, 300, 600}, {16, 16, Change::Scaled, 600, 600}},
         {16, 16},
         false},
    };
}

const HDLCLIP kClip = reinterpret_cast<HDLCLIP>(0xC000);

// Draws one strip of the picture; the strip's own memory is gone after
// the call, as a caller's would be.
LONG DrawStrip(DrawDevice& d, const Dib& picture, const Strip& s, PDEV* user = nullptr) {
    Dib strip = picture.Rows(s.top, s.lines);
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    DL_BRUSH brush = {DLBR_SOLID, 0, 0, 0x102030, 0, 0, 0, nullptr};
    LONG x = kLeft, y = kTop + s.top, sw = strip.w;
    HDLCLIP clip = nullptr;
    std::vector<BYTE> rle;
    switch (s.change) {
    case Change::Gap: y++; break;
    case Change::Shift: x++; break;
    case Change::Palette: strip.palette()[3].rgbRed ^= 1; break;
    case Change::Origin: brush.xOrigin = 3; break;
    case Change::Attr: attr.crColorB = 0xFFFFFE; break;
    case Change::Clip: clip = kClip; break;
    case Change::Partial: sw--; break;
    case Change::RunLength:
        // Every row one run of its first index, then the end of the bitmap.
        for (LONG r = 0; r < strip.h; r++) rle.insert(rle.end(), {BYTE(strip.w), 0, 0, 0});
        rle.insert(rle.end(), {0, 1});
        strip.header().biCompression = BI_RLE8;
        strip.header().biSizeImage = DWORD(rle.size());
        strip.bits = rle;
        break;
    default: break;
    }
    PDEV* u = user ? user : d.d();
    if (s.change == Change::Scaled)
        return EmitScaledImage(&d.m, d.d(), u, x, y, strip.w, strip.h, 0, 0, sw, strip.h,
                               strip.bmi(), strip.bits.data(), kSrcCopy, &brush, &attr, clip, s.t,
                               s.v);
    return EmitImage(&d.m, d.d(), u, x, y, strip.w, strip.h, 0, 0, sw, strip.h, strip.bmi(),
                     strip.bits.data(), kSrcCopy, &brush, &attr, clip);
}

void MergeOn(DrawDevice& d) { d.TagFlags(MDT_MERGE_STRIPS); }

// The image is the picture's rows top .. top + lines - 1, at their place.
void ExpectRows(const DlCall& c, const Dib& picture, LONG top, LONG lines) {
    ASSERT_TRUE(c.blt.has_value());
    const DL_BLTINFO& b = *c.blt;
    EXPECT_EQ(b.yDst, kTop + top);
    EXPECT_EQ(b.cyDst, lines);
    EXPECT_EQ(b.cySrc, lines);
    EXPECT_EQ(b.xSrc, 0);
    EXPECT_EQ(b.ySrc, 0);
    ASSERT_GE(c.header.size(), sizeof(BITMAPINFOHEADER));
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(c.header.data());
    EXPECT_EQ(h->biHeight, lines);
    Dib want = picture.Rows(top, lines);
    EXPECT_EQ(c.bits, want.bits);
}

TEST(ImageStrips, MergeCases) {
    for (const MergeCase& mc : MergeCases()) {
        SCOPED_TRACE(mc.name);
        DrawDevice d;
        MergeOn(d);
        Dib picture = drawtest::Picture8(mc.width, mc.height);
        for (const Strip& s : mc.strips) EXPECT_EQ(DrawStrip(d, picture, s), 0);
        FlushPendingStrip(&d.m, d.d());
        EXPECT_EQ(d.d()->dvDraw.pPendingStrip, nullptr);
        std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
        ASSERT_EQ(calls.size(), mc.sent.size());
        for (size_t i = 0; i < calls.size(); i++) EXPECT_EQ(calls[i].blt->cyDst, mc.sent[i]);
        if (mc.whole) ExpectRows(calls.back(), picture, 0, mc.height);
    }
}

TEST(ImageStrips, StacksOfTheLimitHoldTheirRows) {
    DrawDevice d;
    MergeOn(d);
    Dib picture = drawtest::Picture8(16, 1280);
    for (const Strip& s : Series(128, 10)) DrawStrip(d, picture, s);
    FlushPendingStrip(&d.m, d.d());
    std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
    ASSERT_EQ(calls.size(), 2u);
    ExpectRows(calls[0], picture, 0, 1152);
    ExpectRows(calls[1], picture, 1152, 128);
}

TEST(ImageStrips, MergingIsSwitchedOffBySettingsOrModel) {
    for (int which = 0; which < 2; which++) {
        SCOPED_TRACE(which ? "settings" : "model");
        DrawDevice d;
        if (which) {
            MergeOn(d);
            d.d()->dvDevmode.pd.pdFunctionFlags |= 1;
        } else {
            d.TagFlags(0);
        }
        Dib picture = drawtest::Picture8(32, 64);
        for (const Strip& s : Series(16, 4)) DrawStrip(d, picture, s);
        EXPECT_EQ(d.writer.Count(DlFn::StretchBlt), 4);
        EXPECT_EQ(d.d()->dvDraw.pPendingStrip, nullptr);
    }
}

// A stack stays pending until something else is drawn; the drawing order
// of the calls is kept.
TEST(ImageStrips, OtherPrimitivesSendTheStackFirst) {
    DrawDevice d;
    MergeOn(d);
    Dib picture = drawtest::Picture8(32, 32);
    for (const Strip& s : Series(16, 2)) DrawStrip(d, picture, s);
    EXPECT_EQ(d.writer.Count(DlFn::StretchBlt), 0);
    RECTL rc = {0, 0, 10, 10};
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    DL_BRUSH brush = {DLBR_SOLID, 0, 0, 0x102030, 0, 0, 0, nullptr};
    DispatchBltFill(&d.m, d.d(), &rc, &brush, &attr, nullptr);
    const std::vector<DlCall>& calls = d.writer.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].fn, DlFn::StretchBlt);
    EXPECT_EQ(calls[1].fn, DlFn::FillRect);
    ExpectRows(calls[0], picture, 0, 32);
}

// Two devices drawing strips in turn: each stack gets only its own
// device's strips and goes out through its own writer with its device as
// the user value.
TEST(ImageStrips, TwoDevicesKeepTheirOwnStacks) {
    DrawDevice a, b;
    MergeOn(a);
    MergeOn(b);
    Dib pa = drawtest::Picture8(32, 64, 0), pb = drawtest::Picture8(32, 64, 90);
    for (const Strip& s : Series(16, 4)) {
        DrawStrip(a, pa, s);
        DrawStrip(b, pb, s);
    }
    FlushPendingStrip(&a.m, a.d());
    FlushPendingStrip(&b.m, b.d());
    for (DrawDevice* d : {&a, &b}) {
        std::vector<DlCall> calls = d->writer.Calls(DlFn::StretchBlt);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].ctx, d->writer.Context());
        EXPECT_EQ(calls[0].blt->pvUser, d->d());
        ExpectRows(calls[0], d == &a ? pa : pb, 0, 64);
    }
}

// A pattern larger than the strip's copy never starts a stack; one that
// fits is copied and compared byte for byte.
TEST(ImageStrips, PatternBrushesAreCopiedOrRefused) {
    std::vector<BYTE> big(64 * 64 * 3, 0x5A), small(32 * 32 * 3, 0x33);
    struct Case {
        const char* name;
        WORD bpp, cx;
        BYTE* bits;
        bool changeSecond;
        int sent;
    } cases[] = {
        {"24-bit 64 x 64 is too large", 24, 64, big.data(), false, 2},
        {"24-bit 32 x 32 merges", 24, 32, small.data(), false, 1},
        {"a changed pattern byte", 24, 32, small.data(), true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawDevice d;
        MergeOn(d);
        Dib picture = drawtest::Picture8(32, 32);
        DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
        for (LONG top : {0, 16}) {
            std::vector<BYTE> pattern(c.bits, c.bits + size_t(c.cx) * c.cx * c.bpp / 8);
            if (top && c.changeSecond) pattern.back() ^= 1;
            DL_BRUSH brush = {DLBR_COLORPAT, 0, 0, 0, 0, c.bpp, c.cx, pattern.data()};
            Dib strip = picture.Rows(top, 16);
            EmitImage(&d.m, d.d(), d.d(), kLeft, kTop + top, 32, 16, 0, 0, 32, 16, strip.bmi(),
                      strip.bits.data(), 0xF00021, &brush, &attr, nullptr);
        }
        FlushPendingStrip(&d.m, d.d());
        std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
        ASSERT_EQ(int(calls.size()), c.sent);
        if (c.sent == 1) {
            EXPECT_EQ(calls[0].pattern, small);
        }
    }
}

// Header sizes: the colour table by depth and count, the masks of a
// bit-field header; row sizes rounded to four bytes.
TEST(ImageStrips, DibSizes) {
    struct Case {
        WORD bpp;
        DWORD compression, used;
        LONG w, h;
        DWORD header, bits;
    } cases[] = {
        {1, BI_RGB, 0, 33, 2, 48, 16}, {4, BI_RGB, 0, 3, -2, 104, 8},
        {4, BI_RGB, 5, 9, 1, 60, 8},   {8, BI_RGB, 0, 5, 3, 1064, 24},
        {16, BI_RGB, 0, 3, 2, 40, 16}, {16, BI_BITFIELDS, 0, 3, 2, 52, 16},
        {24, BI_RGB, 2, 5, 2, 48, 32}, {32, BI_BITFIELDS, 0, 3, 2, 52, 24},
        {7, BI_RGB, 0, 3, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bits, " << c.w << " x " << c.h);
        BITMAPINFOHEADER h = {sizeof h, c.w, c.h, 1, c.bpp, c.compression, 0, 0, 0, c.used, 0};
        DWORD header = 1, bits = 1;
        GetDibSizes(reinterpret_cast<BITMAPINFO*>(&h), &header, &bits);
        EXPECT_EQ(header, c.header);
        EXPECT_EQ(bits, c.bits);
    }
}

// A colour count above the depth never starts a stack: the strip goes out
// at once, its header as given.
TEST(ImageStrips, ColourCountAboveTheDepthIsSentDirectly) {
    DrawDevice d;
    MergeOn(d);
    Dib picture = drawtest::Picture8(16, 16);
    Dib strip(16, 16, 1, drawtest::TestPalette(3));
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    EmitImage(&d.m, d.d(), d.d(), 0, 0, 16, 16, 0, 0, 16, 16, strip.bmi(), strip.bits.data(),
              kSrcCopy, nullptr, &attr, nullptr);
    EXPECT_EQ(d.writer.Count(DlFn::StretchBlt), 1);
    EXPECT_EQ(d.d()->dvDraw.pPendingStrip, nullptr);
}

// Every allocation of a series failing in turn: the strips still reach the
// writer, each row once and in order, and no block is left.
TEST(ImageStrips, FailureAtEveryAllocation) {
    Dib picture = drawtest::Picture8(32, 64);
    for (LONG nth = 1;; nth++) {
        SCOPED_TRACE(testing::Message() << "allocation " << nth);
        DrawDevice d;
        MergeOn(d);
        drawtest::DrvAllocFailure fail(nth);
        for (const Strip& s : Series(16, 4)) EXPECT_EQ(DrawStrip(d, picture, s), 0);
        FlushPendingStrip(&d.m, d.d());
        LONG top = 0;
        for (const DlCall& c : d.writer.Calls(DlFn::StretchBlt)) {
            ExpectRows(c, picture, top, c.blt->cyDst);
            top += c.blt->cyDst;
        }
        EXPECT_EQ(top, 64);
        EXPECT_EQ(fail.Leaked(), 0);
        if (fail.Calls() < nth) break;
    }
}

// A strip still pending when the job's writer goes away is freed, not
// sent.
TEST(ImageStrips, DroppedStripIsFreedUnsent) {
    DrawDevice d;
    MergeOn(d);
    Dib picture = drawtest::Picture8(32, 32);
    drawtest::DrvAllocFailure none(0);
    DrawStrip(d, picture, {0, 16});
    ASSERT_NE(d.d()->dvDraw.pPendingStrip, nullptr);
    DropPendingStrip(d.d());
    EXPECT_EQ(d.d()->dvDraw.pPendingStrip, nullptr);
    EXPECT_EQ(d.writer.Count(DlFn::StretchBlt), 0);
    EXPECT_EQ(none.Leaked(), 0);
}

// A sheet end sends the stack into the cell it was drawn in, even when
// the device has moved on to the next cell.
TEST(ImageStrips, SheetEndSendsTheStackIntoItsCell) {
    DrawDevice d(2);
    ASSERT_TRUE(d.ok);
    MergeOn(d);
    const RECTL cell = d.CellDst();
    Dib picture = drawtest::Picture8(32, 32);
    for (const Strip& s : Series(16, 2)) DrawStrip(d, picture, s);
    d.d()->dvSheetSlots = 1;
    EndLayoutPage(&d.m, d.d(), 0, 0, TRUE);
    EXPECT_EQ(d.d()->dvDraw.pPendingStrip, nullptr);
    std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
    ASSERT_EQ(calls.size(), 1u);
    const DL_BLTINFO& b = *calls[0].blt;
    EXPECT_TRUE(b.xDst >= cell.left && b.xDst + b.cxDst <= cell.right + 1);
    EXPECT_TRUE(b.yDst >= cell.top && b.yDst + b.cyDst <= cell.bottom + 1);
}

// Strips drawn while the page is skipped are collected, and their flush
// sends nothing.
TEST(ImageStrips, SkippedPageSendsNothing) {
    DrawDevice d;
    MergeOn(d);
    d.d()->dvSkipPage = 1;
    Dib picture = drawtest::Picture8(32, 32);
    for (const Strip& s : Series(16, 2)) EXPECT_EQ(DrawStrip(d, picture, s), 0);
    FlushPendingStrip(&d.m, d.d());
    EXPECT_EQ(d.writer.Count(DlFn::StretchBlt), 0);
    EXPECT_EQ(d.d()->dvDraw.pPendingStrip, nullptr);
}

}  // namespace
