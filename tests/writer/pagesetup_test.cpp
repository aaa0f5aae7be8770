// The page set-up bytes of the page header and the turned sizes.
#include <gtest/gtest.h>

#include "pagesetup.h"
#include "writer_fixture.h"

namespace {

// Checks how page settings become the bytes and sizes of the page header. Single codes go through
// the paper, media, source and rotation lookups first. Then PageSetupFill runs on a complete A4
// page with one setting group changed per case, and every result byte is compared. Nothing is
// shared between cases, since both page and result are built anew each time.
TEST(PageSetupTables, PaperMediaSource) {
    struct Row {
        // One code is looked up in three independent tables, so a row also shows the fallbacks.
        // Code 4 has no paper entry and gives 0x1F, yet it is source 1.
        WORD code;
        BYTE paper, media, source;
    };
    // Codes missing from a table: paper 31 (custom size), media and source 0.
    const Row rows[] = {
        {1, 0x26, 0x00, 0x00},   {2, 0x1F, 0x01, 0x00},   {3, 0xA0, 0x00, 0x00},
        {4, 0x1F, 0x00, 0x01},   {5, 0xA4, 0x00, 0x00},   {6, 0x2C, 0x00, 0x00},
        {7, 0x2D, 0x00, 0x00},   {8, 0x84, 0x00, 0x00},   {9, 0x05, 0x00, 0x00},
        {11, 0x06, 0x00, 0x00},  {12, 0x8D, 0x00, 0x00},  {13, 0x0E, 0x00, 0x00},
        {14, 0xA5, 0x00, 0x00},  {43, 0x87, 0x00, 0x00},  {70, 0x87, 0x00, 0x00},
        {88, 0x8F, 0x00, 0x00},  {256, 0x1F, 0x00, 0x00}, {257, 0x9E, 0x02, 0x02},
        {263, 0x1F, 0x03, 0x00}, {272, 0x1F, 0x80, 0x00}, {273, 0x1F, 0x81, 0x03},
        {274, 0x1F, 0x82, 0x04}, {275, 0x1F, 0x00, 0x05}, {276, 0x1F, 0x83, 0x06},
        {289, 0x1F, 0x00, 0x01}, {511, 0x1F, 0x00, 0x00}, {512, 0x00, 0x00, 0x00},
        {518, 0x06, 0x00, 0x00}, {666, 0x9A, 0x00, 0x00}, {693, 0xB5, 0x00, 0x00},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(PaperByte(r.code), r.paper);
        EXPECT_EQ(MediaByte(r.code), r.media);
        EXPECT_EQ(SourceByte(r.code), r.source);
    }
    EXPECT_EQ(SourceByte(7), 0x00);
    EXPECT_EQ(MediaByte(1), 0x00);
}

TEST(PageSetupTables, RotationCodes) {
    const struct {
        SHORT angle;
        WORD code;
    } rows[] = {{0, 0}, {90, 1}, {180, 2}, {270, 3}, {360, 0}, {-90, 0}, {45, 0}};
    // Only exact quarter turns from 0 to 270 get angle / 90. Other angles are not normalised: -90
    // gives 0, not the 3 of 270, and 360 and 45 give 0 too.
    for (const auto& r : rows) EXPECT_EQ(RotationCode(r.angle), r.code) << r.angle;
}

DL_PAGEINFO A4() { return tqtest::A4Page(128); }

TEST(PageSetupFill, Bytes) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and may work only
        // on the page passed in.
        void (*change)(DL_PAGEINFO*);
        BYTE flags, resolution, color, source, finisher;
    };
    // Flag 0x02 stands for portrait, and 0x01 comes with feed 3. Duplex and binding bits count
    // only with 0x8000 set: 0x5C01 stays 0x02, while 0xC401 adds 0x14. Resolution is a tenth of
    // the dpi. Colour sets 0x80 over a depth code, 0 for 1 bit, 1 for 2 and 2 for 4. Source flag 1
    // adds 0x80, so 0x03 becomes 0x83. Collating adds 0x20 or 0x40 to the finisher's low byte: 3
    // with sort gives 0x23.
    const Case cases[] = {
        {"A4 portrait colour", [](DL_PAGEINFO*) {}, 0x02, 60, 0x83, 0x00, 0x00},
        {"300 dpi", [](DL_PAGEINFO* p) { p->wDpi = 300; }, 0x02, 30, 0x83, 0x00, 0x00},
        {"landscape, other feed", [](DL_PAGEINFO* p) { p->fwOrient = 2, p->wFeed = 3; }, 0x01, 60,
         0x83, 0x00, 0x00},
        {"orientation low bits only", [](DL_PAGEINFO* p) { p->fwOrient = 0x0011; }, 0x02, 60, 0x83,
         0x00, 0x00},
        {"duplex bits without the mark", [](DL_PAGEINFO* p) { p->fwOrient = 0x5C01; }, 0x02, 60,
         0x83, 0x00, 0x00},
        {"duplex 0x4000 binding 0x0400", [](DL_PAGEINFO* p) { p->fwOrient = 0xC401; }, 0x16, 60,
         0x83, 0x00, 0x00},
        {"duplex 0x1000 binding 0x0800", [](DL_PAGEINFO* p) { p->fwOrient = 0x9801; }, 0x2A, 60,
         0x83, 0x00, 0x00},
        {"all duplex bits", [](DL_PAGEINFO* p) { p->fwOrient = 0xDC02; }, 0x3C, 60, 0x83, 0x00,
         0x00},
        {"2 bits mono", [](DL_PAGEINFO* p) { p->wBits = 2, p->wColor = 1; }, 0x02, 60, 0x01, 0x00,
         0x00},
        {"4 bits colour", [](DL_PAGEINFO* p) { p->wBits = 4; }, 0x02, 60, 0x82, 0x00, 0x00},
        {"1 bit colour", [](DL_PAGEINFO* p) { p->wBits = 1; }, 0x02, 60, 0x80, 0x00, 0x00},
        {"source flag", [](DL_PAGEINFO* p) { p->wSource = 273, p->wSourceFlag = 1; }, 0x02, 60,
         0x83, 0x83, 0x00},
        {"source flag 2 ignored", [](DL_PAGEINFO* p) { p->wSource = 4, p->wSourceFlag = 2; }, 0x02,
         60, 0x83, 0x01, 0x00},
        {"finisher low byte", [](DL_PAGEINFO* p) { p->lFinisher = 0x1205; }, 0x02, 60, 0x83, 0x00,
         0x05},
        {"collate sort",
         [](DL_PAGEINFO* p) { p->lFinisher = 3, p->wCollate = 1, p->wSortStack = 1; }, 0x02, 60,
         0x83, 0x00, 0x23},
        {"collate stack", [](DL_PAGEINFO* p) { p->wCollate = 1, p->wSortStack = 2; }, 0x02, 60,
         0x83, 0x00, 0x40},
        {"stack without collate", [](DL_PAGEINFO* p) { p->wSortStack = 2; }, 0x02, 60, 0x83, 0x00,
         0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DL_PAGEINFO pi = A4();
        c.change(&pi);
        DL_PAGESETUP ps = {};
        PageSetupFill(&ps, &pi, 0);
        EXPECT_EQ(ps.bFlags, c.flags);
        EXPECT_EQ(ps.bResolution, c.resolution);
        EXPECT_EQ(ps.bColor, c.color);
        EXPECT_EQ(ps.bSource, c.source);
        EXPECT_EQ(ps.bFinisher, c.finisher);
        // No case touches paper or media. Source 273 would be 0x81 in the media table, so the zero
        // below also shows that media is not derived from the source.
        EXPECT_EQ(ps.bPaper, 0x05);
        EXPECT_EQ(ps.bMedia, 0x00);
    }
}

TEST(PageSetupFill, SizesTurnForNinetyAndTwoSeventy) {
    for (WORD rotation : {0, 1, 2, 3}) {
        SCOPED_TRACE(rotation);
        DL_PAGEINFO pi = A4();
        DL_PAGESETUP ps = {};
        PageSetupFill(&ps, &pi, rotation);
        // Codes 1 and 3 are the odd ones and swap width with height, for the page and the paper
        // alike. The paper stays 200 larger than the page in both directions.
        bool turned = rotation % 2 == 1;
        EXPECT_EQ(ps.cxPage, turned ? 6814 : 4760);
        EXPECT_EQ(ps.cyPage, turned ? 4760 : 6814);
        EXPECT_EQ(ps.cxPaper, turned ? 7014 : 4960);
        EXPECT_EQ(ps.cyPaper, turned ? 4960 : 7014);
    }
}

}  // namespace
