// Printer DCs on a banding surface: the page's calls are kept until the
// page ends, then played into each band the driver asks for; the same
// calls played by the engine alone give the whole page, which each band
// equals where it lies; a driver failing at any point of the bands leaves
// nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "printdc_fixture.h"
#include "scene.h"
#include "support/page_bitmap.h"

namespace {

using namespace tqtest;

// The test driver's page is 64 x 48; bands of 32 x 16 make six of them.
constexpr SIZEL kBand = {32, 16};

class BandingTest : public PrinterDcTest {
protected:
    void Open(FLONG hooks, SIZEL band = kBand) {
        state_->hooks = hooks;
        state_->band = band;
        dc_ = Create();
        ASSERT_NE(dc_, nullptr);
        ASSERT_GT(StartDocW(dc_, &doc_), 0);
        ASSERT_EQ(StartPage(dc_), 1);
        winplat::ClearDdiCalls();
    }
    void ExpectNoJournalLeft() {
        ExpectNothingLeft();
        EXPECT_EQ(winplat::LiveJournals(), 0u);
        EXPECT_EQ(winplat::LiveClips(), 0u);
        EXPECT_EQ(winplat::LiveBrushes(), 0u);
        EXPECT_EQ(winplat::LiveFonts(), 0u);
    }
    HDC dc_ = nullptr;
};

BOOL FillTwoBoxes(HDC dc) {
    RECT inFirst{2, 2, 20, 10}, inFourth{40, 20, 50, 30};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    return FillRect(dc, &inFirst, black) && FillRect(dc, &inFourth, black);
}

// Nothing reaches the driver while the page is drawn; at its end each band
// gets the calls that touch it, moved to the band's origin.
TEST_F(BandingTest, PageEndsInBandsWithTheCallsThatTouchEach) {
    Open(HOOK_BITBLT);
    ASSERT_TRUE(FillTwoBoxes(dc_));
    EXPECT_TRUE(winplat::DdiCalls().empty());
    EXPECT_EQ(winplat::LiveJournals(), 1u);
    ASSERT_EQ(EndPage(dc_), 1);
    EXPECT_EQ(winplat::LiveJournals(), 0u);
    const std::vector<std::string> expected = {"DrvStartBanding", "DrvBitBlt",   "DrvNextBand",
                                               "DrvNextBand",     "DrvNextBand", "DrvBitBlt",
                                               "DrvNextBand",     "DrvNextBand", "DrvNextBand"};
    EXPECT_EQ(Names(), expected);
    std::vector<winplat::DdiCall> calls = winplat::DdiCalls();
    EXPECT_NE(calls.at(1).args.find("bounds=2,2,20,10"), std::string::npos) << calls[1].args;
    EXPECT_NE(calls.at(5).args.find("bounds=8,4,18,14"), std::string::npos) << calls[5].args;
    std::vector<POINTL> origins;
    for (const TestDriverState::Band& b : state_->bands) origins.push_back(b.at);
    const std::vector<std::pair<LONG, LONG>> kOrigins = {{0, 0},   {32, 0}, {0, 16},
                                                         {32, 16}, {0, 32}, {32, 32}};
    ASSERT_EQ(origins.size(), kOrigins.size());
    for (size_t i = 0; i < origins.size(); ++i) {
        EXPECT_EQ(origins[i].x, kOrigins[i].first);
        EXPECT_EQ(origins[i].y, kOrigins[i].second);
    }
    EXPECT_EQ(EndDoc(dc_), 1);
    EXPECT_TRUE(DeleteDC(dc_));
    ExpectNoJournalLeft();
}

// A page left open at EndDoc is banded too; a surface not marked for
// banding keeps DrvSendPage.
TEST_F(BandingTest, EndDocBandsAnOpenPageAndPlainSurfacesSendPages) {
    for (LONG bandWidth : {LONG(32), LONG(0)}) {
        SCOPED_TRACE(bandWidth);
        Open(HOOK_BITBLT, {bandWidth, 16});
        ASSERT_TRUE(FillTwoBoxes(dc_));
        ASSERT_EQ(EndDoc(dc_), 1);
        std::vector<std::string> names = Names();
        bool sent = std::count(names.begin(), names.end(), "DrvSendPage") == 1;
        bool banded = std::count(names.begin(), names.end(), "DrvStartBanding") == 1;
        EXPECT_EQ(sent, bandWidth == 0);
        EXPECT_EQ(banded, bandWidth != 0);
        EXPECT_EQ(names.back(), "DrvEndDoc");
        EXPECT_TRUE(DeleteDC(dc_));
        ExpectNoJournalLeft();
        state_->bands.clear();
    }
}

// Text across band edges: the glyph bitmap of the engine's own face.
void DrawBandText(HDC dc) {
    SelectClipRgn(dc, nullptr);
    SetROP2(dc, R2_COPYPEN);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 160));
    EXPECT_TRUE(ExtTextOutW(dc, 20, 8, 0, nullptr, u"Bands", 5, nullptr));
}

void DrawBandedScene(HDC dc) {
    DrawScene(dc);
    DrawBandText(dc);
}

// Pixel (x, y) of the page in the band, or white past the page's edge.
void ExpectBandIsPage(const TestDriverState::Band& band, SIZEL size, const SURFOBJ* page) {
    const auto* pageBits = static_cast<const BYTE*>(page->pvScan0);
    for (LONG y = 0; y < size.cy; ++y)
        for (LONG x = 0; x < size.cx; ++x) {
            LONG px = band.at.x + x, py = band.at.y + y;
            const BYTE* got = &band.bits[size_t(y * band.stride + x * 3)];
            const BYTE white[3] = {255, 255, 255};
            const BYTE* want = px < page->sizlBitmap.cx && py < page->sizlBitmap.cy
                                   ? &pageBits[size_t(py * page->lDelta + px * 3)]
                                   : white;
            ASSERT_EQ(std::memcmp(got, want, 3), 0)
                << "band " << band.at.x << "," << band.at.y << " pixel " << x << "," << y;
        }
}

// The whole page played by the engine is what a memory DC paints; each
// band, drawn by the driver's blit hooks or by the engine, is that page
// where it lies (bands of 24 x 20 run past the page's right and bottom).
TEST_F(BandingTest, BandsAreTheWholePageWhereTheyLie) {
    struct Case {
        FLONG hooks;
        SIZEL band;
    };
    const Case kCases[] = {{0, kBand},
                           {HOOK_BITBLT, kBand},
                           {HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_COPYBITS, {24, 20}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.hooks);
        Open(c.hooks, c.band);
        DrawScene(dc_);
        {
            PageBitmap page(winplat::RenderPrinterPage(dc_));
            ASSERT_NE(page.so, nullptr);
            std::vector<BYTE> expected = OnMemoryDc(64, 48, DrawScene);
            ASSERT_EQ(page.so->lDelta, 64 * 3);
            EXPECT_EQ(std::memcmp(page.so->pvScan0, expected.data(), expected.size()), 0);
        }
        DrawBandText(dc_);
        PageBitmap page(winplat::RenderPrinterPage(dc_));
        ASSERT_NE(page.so, nullptr);
        ASSERT_EQ(EndPage(dc_), 1);
        size_t across = size_t((64 + c.band.cx - 1) / c.band.cx);
        size_t down = size_t((48 + c.band.cy - 1) / c.band.cy);
        ASSERT_EQ(state_->bands.size(), across * down);
        for (const TestDriverState::Band& b : state_->bands) ExpectBandIsPage(b, c.band, page.so);
        if (c.hooks == HOOK_BITBLT) {
            std::filesystem::create_directories(TQ_PICTURE_DIR);
            EXPECT_TRUE(winplat::WriteBitmapPng(
                page.so, nullptr, std::string(TQ_PICTURE_DIR) + "/printdc_banded_page.png"));
        }
        EXPECT_EQ(EndDoc(dc_), 1);
        EXPECT_TRUE(DeleteDC(dc_));
        state_->bands.clear();
    }
}

// A page is rendered only for a banding printer DC; its pixels are no
// source of a blit.
TEST_F(BandingTest, OnlyABandingPrinterDcRendersAPage) {
    for (LONG bandWidth : {LONG(0), LONG(32)}) {
        SCOPED_TRACE(bandWidth);
        Open(HOOK_BITBLT, {bandWidth, 16});
        HDC mem = CreateCompatibleDC(nullptr);
        SetLastError(0xDEADBEEF);
        if (bandWidth) {
            EXPECT_FALSE(BitBlt(mem, 0, 0, 1, 1, dc_, 0, 0, SRCCOPY));
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        } else {
            EXPECT_EQ(winplat::RenderPrinterPage(dc_), nullptr);
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        }
        EXPECT_EQ(winplat::RenderPrinterPage(mem), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        DeleteDC(mem);
        EXPECT_EQ(EndDoc(dc_), 1);
        EXPECT_TRUE(DeleteDC(dc_));
    }
}

// The driver failing its first band, a later band, or a drawing hook
// played into a band: EndPage fails with the driver's error, the document
// goes on, and once the DC is gone nothing of the page is left.
TEST_F(BandingTest, DriverFailingAnyBandCallLeavesNothingBehind) {
    struct Case {
        const char* fail;
        int after;
        BOOL blit;
    };
    const Case kCases[] = {{"DrvStartBanding", 0, TRUE},
                           {"DrvNextBand", 0, TRUE},
                           {"DrvNextBand", 3, TRUE},
                           {"", 0, FALSE}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.fail) + " after " + std::to_string(c.after));
        Open(HOOK_BITBLT);
        DrawBandedScene(dc_);
        state_->fail = c.fail;
        state_->failAfter = c.after;
        if (!c.blit) state_->answers["DrvBitBlt"] = FALSE;
        SetLastError(0xDEADBEEF);
        EXPECT_EQ(EndPage(dc_), SP_ERROR);
        EXPECT_EQ(GetLastError(), state_->error);
        EXPECT_EQ(winplat::LiveJournals(), 0u);
        state_->fail.clear();
        state_->answers.clear();
        EXPECT_EQ(StartPage(dc_), 1);
        EXPECT_EQ(EndPage(dc_), 1);
        EXPECT_EQ(EndDoc(dc_), 1);
        EXPECT_TRUE(DeleteDC(dc_));
        ExpectNoJournalLeft();
        state_->bands.clear();
    }
}

// A page whose DC is deleted or whose document is aborted before its end
// takes its journal with it.
TEST_F(BandingTest, AbortAndDeleteDropThePage) {
    for (bool abort : {true, false}) {
        SCOPED_TRACE(abort);
        Open(HOOK_BITBLT);
        DrawBandedScene(dc_);
        EXPECT_EQ(winplat::LiveJournals(), 1u);
        if (abort) {
            EXPECT_EQ(AbortDoc(dc_), 1);
            EXPECT_EQ(winplat::LiveJournals(), 0u);
        }
        EXPECT_TRUE(DeleteDC(dc_));
        // The page's calls never reach the driver: the document ends aborted.
        EXPECT_EQ(Names(), Concat({{"DrvEndDoc"}, kClose, {"DrvDisableDriver"}}));
        EXPECT_EQ(winplat::DdiCalls().at(0).args, "fl=1");
        ExpectNoJournalLeft();
    }
}

// ResetDCW between two banded pages: the second page is banded (or sent)
// as the new device's surface asks, each band being that page where it
// lies; nothing drawn for the old device's page is kept.
TEST_F(BandingTest, ResetBetweenBandedPagesBandsTheNextPageAsTheNewSurfaceAsks) {
    struct Case {
        const char* what;
        SIZEL band;  // of the new surface; {0, 0} for none
        std::vector<std::string> pageEnd;
    };
    const Case kCases[] = {
        {"other bands", {64, 24}, {"DrvStartBanding", "DrvNextBand", "DrvNextBand"}},
        {"no bands", {0, 0}, {"DrvSendPage"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Open(HOOK_BITBLT);
        ASSERT_TRUE(FillTwoBoxes(dc_));
        ASSERT_EQ(EndPage(dc_), 1);
        ASSERT_EQ(state_->bands.size(), 6u);
        state_->bands.clear();
        // Drawn between pages, in the old device's page.
        ASSERT_TRUE(FillTwoBoxes(dc_));
        EXPECT_EQ(winplat::LiveJournals(), 1u);
        state_->band = c.band;
        winplat::ClearDdiCalls();
        state_->received.clear();
        ASSERT_EQ(ResetDCW(dc_, nullptr), dc_);
        EXPECT_EQ(Names(),
                  Concat({kDevice, {"DrvEnableSurface", "DrvResetPDEV"}, kClose, {"DrvStartDoc"}}));
        EXPECT_EQ(winplat::LiveJournals(), 0u);
        {  // the page and its rendering go before the DC
            ASSERT_EQ(StartPage(dc_), 1);
            DrawBandedScene(dc_);
            PageBitmap page(winplat::RenderPrinterPage(dc_));
            EXPECT_EQ(page.so != nullptr, c.band.cx > 0);
            winplat::ClearDdiCalls();
            ASSERT_EQ(EndPage(dc_), 1);
            std::vector<std::string> ends;
            for (const std::string& name : Names())
                if (name != "DrvBitBlt") ends.push_back(name);
            EXPECT_EQ(ends, c.pageEnd);
            if (page.so) {
                ASSERT_EQ(state_->bands.size(), 2u);
                EXPECT_EQ(state_->bands[1].at.y, 24);
                for (const TestDriverState::Band& b : state_->bands)
                    ExpectBandIsPage(b, c.band, page.so);
                EXPECT_EQ(Received("DrvStartBanding"),
                          std::vector<std::string>{"DrvStartBanding device=2"});
            }
        }
        EXPECT_EQ(EndDoc(dc_), 1);
        EXPECT_TRUE(DeleteDC(dc_));
        ExpectNoJournalLeft();
        state_->bands.clear();
        state_->serial = 0;
    }
}

}  // namespace
