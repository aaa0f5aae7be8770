// The size limits of watermarks: bitmap files checked against the print
// resolution, text measured in the stand-in's fonts (whose widths grow with
// the height), and the display names of bitmap paths.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "utils.h"
#include "watermark_fixture.h"
#include "wmbitmap.h"

namespace {

using tqtest::RootTest;

class WmBitmapTest : public RootTest {
protected:
    // The record of a bitmap path, as the checks take it.
    static WMDRAWREC BitmapRecord(const char* path) {
        WMDRAWREC r{};
        r.bMode = 1;
        r.bType = WR_TYPE_BITMAP | WM_TYPE_ANSI;
        // The record starts zeroed and at most size - 1 characters are copied, so even a path that
        // fills the field keeps its terminator.
        std::strncpy(r.szTextA, path, sizeof r.szTextA - 1);
        return r;
    }
    void WriteFile(const std::string& name, const std::string& bytes) {
        tqtest::WriteHostFile(root_.host("c/" + name), bytes);
    }
};

TEST_F(WmBitmapTest, BitmapFilesGiveTheirSizeRange) {
    // smallest = dpi x 100 / (short side x 6); largest = 327,670,000 /
    // (dpi x long side), within 1 and 999.
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file
        int dpi;
        // At 600 dpi, 100 x 50 gives 60,000 / 300 = 200 as smallest, and 327,670,000 / 60,000 =
        // 5,461, cut to 999, as largest. 3 x 3 gives 60,000 / 18 = 3,333, which is above 999, so
        // no range is left, yet both values are still reported. A height of -2^31 has a magnitude
        // that an int can't hold; taken as the long side it brings the largest down to 0. Rows
        // that fail before any size is computed return the given 999 and 1.
        int result, largest, smallest;
    } cases[] = {
        {"100 x 50 at 600 dpi", wmtest::BmpBytes(100, 50), 600, 0, 999, 200},
        {"top-down 100 x 50", wmtest::BmpBytes(100, -50), 600, 0, 999, 200},
        {"2,000 x 1,000 at 300 dpi", wmtest::BmpBytes(2000, 1000), 300, 0, 546, 5},
        {"8,000 x 6,000 at 1,200 dpi", wmtest::BmpBytes(8000, 6000), 1200, 0, 34, 3},
        {"3 x 3 at 600 dpi", wmtest::BmpBytes(3, 3), 600, WMBMP_NO_RANGE, 999, 3333},
        {"width 0", wmtest::BmpBytes(0, 50), 600, WMBMP_NO_RANGE, 999, 1},
        {"height -2^31", wmtest::BmpBytes(100, INT_MIN), 600, WMBMP_NO_RANGE, 0, 100},
        {"resolution 0", wmtest::BmpBytes(100, 50), 0, WMBMP_NO_RANGE, 999, 1},
        {"resolution -600", wmtest::BmpBytes(100, 50), -600, WMBMP_NO_RANGE, 999, 1},
        {"no file", "", 600, WMBMP_NOT_OPENED, 999, 1},
        {"10 bytes", wmtest::BmpBytes(100, 50, 10), 600, WMBMP_SHORT, 999, 1},
        {"no BM", "XY" + wmtest::BmpBytes(100, 50).substr(2), 600, WMBMP_NOT_BMP, 999, 1},
        {"no information header", wmtest::BmpBytes(100, 50, 30), 600, WMBMP_NO_HEADER, 999, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The rows share one path, so the file of the row before must go first; otherwise the "no
        // file" row would open it.
        std::remove(root_.host("c/mark.bmp").c_str());
        if (!k.bytes.empty()) WriteFile("mark.bmp", k.bytes);
        WMDRAWREC r = BitmapRecord("C:\\mark.bmp");
        // -7 is in no row's expected results, so a failing check that leaves its outputs unwritten
        // is noticed.
        int largest = -7, smallest = -7;
        EXPECT_EQ(CheckWatermarkBitmap(&r, k.dpi, 999, 1, &largest, &smallest), k.result);
        EXPECT_EQ(largest, k.largest);
        EXPECT_EQ(smallest, k.smallest);
    }
}

TEST_F(WmBitmapTest, SizeBoundsOfABitmapMarkKeepItsSizeWithin) {
    WriteFile("mark.bmp", wmtest::BmpBytes(2000, 1000));
    WATERMARKREC e{};
    e.wrType = WR_TYPE_BITMAP;
    WStrCpy(e.wrText, u"C:\\mark.bmp");
    // 900 lies within the given 1 to 999 but above the 546 computed for this file, so only the
    // computed limit can cut it.
    e.wrSize = 900;
    EXPECT_EQ(SetWatermarkSizeBounds(&e, 999, 1, 300), 0);
    EXPECT_EQ(e.wrSizeMax, 546);
    EXPECT_EQ(e.wrSizeMin, 5);
    EXPECT_EQ(e.wrSize, 546) << "cut to the largest";
    e.wrSize = 2;
    SetWatermarkSizeBounds(&e, 999, 1, 300);
    EXPECT_EQ(e.wrSize, 5) << "raised to the smallest";
    // A bitmap too small to print has no range; the size stays.
    WriteFile("mark.bmp", wmtest::BmpBytes(3, 3));
    // 150 is below the smallest size of 3,333 reported here. It would be raised if the limits were
    // applied in spite of the error.
    e.wrSize = 150;
    EXPECT_EQ(SetWatermarkSizeBounds(&e, 999, 1, 600), WMBMP_NO_RANGE);
    EXPECT_EQ(e.wrSizeMin, 3333);
    EXPECT_EQ(e.wrSize, 150);
}

// A text record in the stand-in's Arial.
WMDRAWREC TextRecord(const std::u16string& text, WORD size = 100) {
    WATERMARKREC e{};
    WStrCpy(e.wrText, text.c_str());
    WStrCpy(e.wrFontName, u"Arial");
    e.wrSize = size;
    WMDRAWREC r;
    // r has no initial value, so whatever the text measurement reads from it has to be set by this
    // call.
    FillMeasureRecord(&e, &r);
    return r;
}

TEST_F(WmBitmapTest, TextLimitsLieWithinTheGivenRange) {
    struct Case {
        const char16_t* text;
        int dpi;
    } cases[] = {{u"A", 600},
                 {u"COPY", 600},
                 {u"CONFIDENTIAL", 300},
                 {u"COPY", 1200},
                 {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 600}};
    // Starting at INT_MAX lets the first 600 dpi row pass whatever its limit is.
    int previousLargest = INT_MAX;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text, k.text + std::char_traits<char16_t>::length(k.text)));
        WMDRAWREC r = TextRecord(k.text);
        int largest = 0, smallest = 0;
        TextSizeLimits(&r, k.dpi, 999, 1, &largest, &smallest);
        EXPECT_LE(smallest, largest);
        EXPECT_GE(smallest, 1);
        EXPECT_LE(largest, 999);
        // Limits are comparable only at one resolution, so the 300 and 1200 dpi rows are left out
        // of the chain. The 600 dpi texts must therefore stay ordered from short to long.
        if (k.dpi == 600) {
            // A longer text reaches the page's width at a smaller size.
            EXPECT_LE(largest, previousLargest);
            previousLargest = largest;
        }
    }
}

TEST_F(WmBitmapTest, TextLimitsWithoutAResolutionKeepTheGivenOnes) {
    WMDRAWREC r = TextRecord(u"COPY");
    // Unlike a bitmap, which reports WMBMP_NO_RANGE at such a resolution, text succeeds with 0 and
    // passes the given limits through.
    for (int dpi : {0, -300}) {
        int largest = 0, smallest = 0;
        EXPECT_EQ(TextSizeLimits(&r, dpi, 500, 7, &largest, &smallest), 0);
        EXPECT_EQ(largest, 500);
        EXPECT_EQ(smallest, 7);
    }
}

TEST_F(WmBitmapTest, EmptyTextKeepsTheWholeRange) {
    WATERMARKREC e{};
    WStrCpy(e.wrFontName, u"Arial");
    e.wrSize = 1500;
    // The old limits differ from 999 and 1, which shows that the call replaces them even though it
    // leaves the size alone.
    e.wrSizeMax = 20;
    e.wrSizeMin = 10;
    EXPECT_EQ(SetWatermarkSizeBounds(&e, 999, 1, 600), 0);
    EXPECT_EQ(e.wrSizeMax, 999);
    EXPECT_EQ(e.wrSizeMin, 1);
    EXPECT_EQ(e.wrSize, 1500) << "an empty mark keeps its size";
}

TEST(BitmapDisplayName, NamesFromPaths) {
    struct Case {
        const char16_t* path;
        // The count includes the terminator: 3 leaves room for "lo". The name runs from the last
        // backslash to the first dot after it, so logo.v2.bmp gives "logo". The rows with no
        // backslash, or with no dot anywhere in the path, return 0, while a dot in a folder name
        // is enough for success.
        int maximum;
        int result;
        std::u16string name;  // unchanged "keep" when the result is 0
    } cases[] = {
        {u"C:\\pics\\logo.bmp", 64, 1, u"logo"},
        {u"C:\\pics\\logo.v2.bmp", 64, 1, u"logo"},
        {u"C:\\pics.old\\logo", 64, 1, u"logo"},
        {u"C:\\pics\\logo.bmp", 3, 1, u"lo"},
        {u"C:\\my.pics\\", 64, 1, u"(BMP)"},
        {u"C:\\pics\\logo", 64, 0, u"keep"},
        {u"logo.bmp", 64, 0, u"keep"},
        {u"C:\\pics\\logo.bmp", 0, 0, u"keep"},
        {u"", 64, 0, u"keep"},
        {nullptr, 64, 0, u"keep"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path
                         ? std::string(k.path, k.path + std::char_traits<char16_t>::length(k.path))
                         : "null");
        WCHAR name[64] = u"keep";
        EXPECT_EQ(BitmapDisplayName(name, k.path, k.maximum), k.result);
        EXPECT_EQ(std::u16string(name), k.name);
    }
}

}  // namespace
