// ResetDCW on printer DCs: the driver's calls inside and outside a
// document, the new settings reaching the new device, drawing after it, and
// each failing step leaving the DC on its old device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printdc_fixture.h"

namespace {

using namespace tqtest;

DEVMODEW Settings(const char16_t* name) {
    DEVMODEW dm{};
    std::copy(name, name + std::char_traits<char16_t>::length(name) + 1, dm.dmDeviceName);
    dm.dmSize = sizeof dm;
    return dm;
}

const std::vector<std::string> kNewDevice = {"DrvEnablePDEV", "DrvCompletePDEV"};

// Where the DC is when it is reset, and the calls the reset makes.
TEST_F(PrinterDcTest, ResetDcMakesANewDevice) {
    struct Case {
        const char* what;
        bool docBefore;  // a document printed before
        bool inDoc;      // reset inside a document, between pages
        std::vector<std::string> reset;
    } cases[] = {
        {"before any document", false, false,
         Concat({kNewDevice, {"DrvResetPDEV"}, {"DrvDisablePDEV"}})},
        {"after a document", true, false,
         Concat({kNewDevice, {"DrvEnableSurface", "DrvResetPDEV"}, kClose})},
        {"inside a document", false, true,
         Concat({kNewDevice, {"DrvEnableSurface", "DrvResetPDEV"}, kClose, {"DrvStartDoc"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state_->size = {64, 48};
        HDC dc = Create();
        ASSERT_NE(dc, nullptr);
        if (c.docBefore) {
            ASSERT_GT(StartDocW(dc, &doc_), 0);
            EXPECT_EQ(EndDoc(dc), 1);
        }
        int job = c.inDoc ? StartDocW(dc, &doc_) : 0;
        if (c.inDoc) PrintPage(dc);
        size_t before = winplat::DdiCalls().size();
        state_->received.clear();
        state_->size = {80, 40};
        DEVMODEW dm = Settings(u"Landscape");
        SetLastError(0xdeadbeef);
        EXPECT_EQ(ResetDCW(dc, &dm), dc);
        std::vector<std::string> names = Names();
        EXPECT_EQ(std::vector<std::string>(names.begin() + ptrdiff_t(before), names.end()),
                  c.reset);
        ASSERT_FALSE(state_->received.empty());
        EXPECT_EQ(state_->received[0].rfind("DrvEnablePDEV devmode=Landscape ", 0), 0u);
        EXPECT_EQ(Received("DrvResetPDEV"), std::vector<std::string>{"DrvResetPDEV old=1 new=2"});
        EXPECT_EQ(Received("DrvDisablePDEV"), std::vector<std::string>{"DrvDisablePDEV device=1"});
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 80);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 40);
        if (c.inDoc) {
            // The same job goes on, on the new device.
            EXPECT_EQ(Received("DrvStartDoc"),
                      std::vector<std::string>{"DrvStartDoc doc=Report job=" + std::to_string(job) +
                                               " surface=ours device=2"});
        } else {
            ASSERT_GT(StartDocW(dc, &doc_), 0);
        }
        PrintPage(dc);
        EXPECT_EQ(Received("DrvStartPage"), std::vector<std::string>{"DrvStartPage device=2"});
        EXPECT_EQ(EndDoc(dc), 1);
        EXPECT_TRUE(DeleteDC(dc));
        ExpectNothingLeft();
        state_->serial = 0;
    }
}

// A step that fails before DrvResetPDEV has taken the job over leaves the
// DC on its old device with its document; the driver's error reaches the
// application.
TEST_F(PrinterDcTest, FailedResetKeepsTheOldDevice) {
    struct Case {
        const char* failing;
        std::vector<std::string> reset;
    } cases[] = {
        {"DrvEnablePDEV", {"DrvEnablePDEV"}},
        {"DrvEnableSurface", Concat({kNewDevice, {"DrvEnableSurface", "DrvDisablePDEV"}})},
        {"DrvResetPDEV", Concat({kNewDevice, {"DrvEnableSurface", "DrvResetPDEV"}, kClose})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        HDC dc = Create();
        ASSERT_NE(dc, nullptr);
        ASSERT_GT(StartDocW(dc, &doc_), 0);
        PrintPage(dc);
        size_t before = winplat::DdiCalls().size();
        state_->received.clear();
        state_->fail = c.failing;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(ResetDCW(dc, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), state_->error);
        state_->fail.clear();
        std::vector<std::string> names = Names();
        EXPECT_EQ(std::vector<std::string>(names.begin() + ptrdiff_t(before), names.end()),
                  c.reset);
        EXPECT_EQ(state_->devices, 1);
        PrintPage(dc);
        EXPECT_EQ(Received("DrvStartPage"), std::vector<std::string>{"DrvStartPage device=1"});
        EXPECT_EQ(EndDoc(dc), 1);
        EXPECT_TRUE(DeleteDC(dc));
        ExpectNothingLeft();
        state_->serial = 0;
    }
}

// The new device cannot start the carried document: it is aborted there,
// and the DC prints on with the new device.
TEST_F(PrinterDcTest, ResetWhoseStartDocFailsAbortsTheDocument) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDocW(dc, &doc_), 0);
    state_->fail = "DrvStartDoc";
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ResetDCW(dc, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), state_->error);
    state_->fail.clear();
    EXPECT_EQ(StartPage(dc), SP_ERROR) << "no document open";
    ASSERT_GT(StartDocW(dc, &doc_), 0);
    PrintPage(dc);
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_EQ(Received("DrvStartPage"), std::vector<std::string>{"DrvStartPage device=2"});
    EXPECT_TRUE(DeleteDC(dc));
    ExpectNothingLeft();
}

TEST_F(PrinterDcTest, ResetDcRefusesBadCalls) {
    HDC mem = CreateCompatibleDC(nullptr);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ResetDCW(mem, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(DeleteDC(mem));

    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDocW(dc, &doc_), 0);
    ASSERT_EQ(StartPage(dc), 1);
    winplat::ClearDdiCalls();
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ResetDCW(dc, nullptr), nullptr) << "inside a page";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(EndPage(dc), 1);
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ResetDCW(dc, nullptr), nullptr) << "deleted";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    ExpectNothingLeft();
}

const POINT kTriangle[] = {{4, 4}, {40, 10}, {12, 40}};

// The colour of a pixel of the driver's 24-bit surface.
COLORREF PixelOf(HSURF surface, LONG x, LONG y) {
    SURFOBJ* pso = EngLockSurface(surface);
    if (!pso) return CLR_INVALID;
    const BYTE* p = static_cast<const BYTE*>(pso->pvScan0) + y * pso->lDelta + x * 3;
    COLORREF color = RGB(p[2], p[1], p[0]);
    EngUnlockSurface(pso);
    return color;
}

// Drawing after ResetDCW goes to the new device: to its hooks, and on its
// surface of the new size.
TEST_F(PrinterDcTest, DrawingAfterResetUsesTheNewDevice) {
    state_->hooks = HOOK_FILLPATH;
    state_->gcaps = GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL;
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDocW(dc, &doc_), 0);
    ASSERT_EQ(StartPage(dc), 1);
    EXPECT_TRUE(Polygon(dc, kTriangle, 3));
    EXPECT_EQ(EndPage(dc), 1);

    // Wider and lower, hooking nothing: the engine paints its bitmap, out
    // to where the old surface ended.
    state_->size = {80, 40};
    state_->hooks = 0;
    ASSERT_EQ(ResetDCW(dc, nullptr), dc);
    ASSERT_EQ(StartPage(dc), 1);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, red);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    EXPECT_TRUE(Rectangle(dc, 66, 30, 80, 40));
    EXPECT_EQ(PixelOf(state_->surface, 70, 35), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(state_->surface, 78, 38), RGB(255, 0, 0));
    TEXTMETRICW tm{};
    EXPECT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(EndPage(dc), 1);

    state_->hooks = HOOK_FILLPATH;
    ASSERT_EQ(ResetDCW(dc, nullptr), dc);
    ASSERT_EQ(StartPage(dc), 1);
    EXPECT_TRUE(Polygon(dc, kTriangle, 3));
    std::vector<std::string> fills = Received("DrvFillPath");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_NE(fills[0].find(" device=1"), std::string::npos) << fills[0];
    EXPECT_NE(fills[1].find(" device=3"), std::string::npos) << fills[1];
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(EndPage(dc), 1);
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    ExpectNothingLeft();
}

}  // namespace
