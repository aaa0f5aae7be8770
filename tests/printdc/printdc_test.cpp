// Printer DCs through the test graphics driver: the order of the driver
// calls for one and two DCs and for an aborted document, device
// capabilities, and a driver failing each call in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printdc_fixture.h"

namespace {

using namespace tqtest;

TEST_F(PrinterDcTest, OneDcDrivesTheDriverInOrder) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
    int job = StartDocW(dc, &doc_);
    ASSERT_GT(job, 0);
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(StartPage(dc), 1);
        EXPECT_EQ(EndPage(dc), 1);
    }
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(
        Names(),
        Concat({kOpen, kDocStart, kPage, kPage, {"DrvEndDoc"}, kClose, {"DrvDisableDriver"}}));

    // What the driver was given.
    ASSERT_GE(state_->received.size(), 6u);
    EXPECT_EQ(state_->received[1],
              "DrvEnableDriver version=" + std::to_string(DDI_DRIVER_VERSION_NT5_01) +
                  " cj=" + std::to_string(sizeof(DRVENABLEDATA)));
    EXPECT_EQ(state_->received[2],
              "DrvEnablePDEV devmode=null port=LPT1: cPat=6 patterns=given "
              "cjCaps=" +
                  std::to_string(sizeof(GDIINFO)) + " cjDevInfo=" +
                  std::to_string(sizeof(DEVINFO)) + " device=Test Printer printer=given");
    EXPECT_EQ(state_->received[3], "DrvCompletePDEV hdev=given");
    EXPECT_EQ(state_->received[5],
              "DrvStartDoc doc=Report job=" + std::to_string(job) + " surface=ours device=1");
    EXPECT_EQ(winplat::DdiCalls()[10].args, "fl=0");
    ExpectNothingLeft();
}

TEST_F(PrinterDcTest, CallerRecordReachesTheDriver) {
    DEVMODEW dm{};
    const char16_t name[] = u"Given Record";
    std::copy(std::begin(name), std::end(name), dm.dmDeviceName);
    dm.dmSize = sizeof dm;
    HDC dc = CreateDCW(u"any driver", kPrinter, nullptr, &dm);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(winplat::DdiCalls()[2].args.rfind("devmode=given", 0), 0u);
    EXPECT_EQ(state_->received[2].rfind("DrvEnablePDEV devmode=Given Record ", 0), 0u);
    EXPECT_TRUE(DeleteDC(dc));
}

// The driver is loaded and enabled once; it goes with the last DC.
TEST_F(PrinterDcTest, TwoDcsShareOneDriver) {
    HDC a = Create(), b = Create();
    ASSERT_TRUE(a && b);
    int jobA = StartDocW(a, &doc_), jobB = StartDocW(b, &doc_);
    ASSERT_GT(jobA, 0);
    ASSERT_GT(jobB, 0);
    EXPECT_NE(jobA, jobB);
    EXPECT_EQ(StartPage(a), 1);
    EXPECT_EQ(StartPage(b), 1);
    EXPECT_EQ(EndPage(b), 1);
    EXPECT_EQ(EndPage(a), 1);
    EXPECT_EQ(EndDoc(b), 1);
    EXPECT_EQ(EndDoc(a), 1);
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_EQ(state_->devices, 1);
    EXPECT_TRUE(DeleteDC(b));
    EXPECT_EQ(Names(), Concat({kOpen,
                               kDevice,
                               kDocStart,
                               kDocStart,
                               {"DrvStartPage"},
                               {"DrvStartPage"},
                               {"DrvSendPage"},
                               {"DrvSendPage"},
                               {"DrvEndDoc"},
                               {"DrvEndDoc"},
                               kClose,
                               kClose,
                               {"DrvDisableDriver"}}));
    ExpectNothingLeft();
}

TEST_F(PrinterDcTest, AbortDocEndsTheDocumentAsAborted) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDocW(dc, &doc_), 0);
    EXPECT_EQ(StartPage(dc), 1);
    EXPECT_EQ(AbortDoc(dc), 1);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);  // nothing left to end
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(
        Names(),
        Concat({kOpen, kDocStart, {"DrvStartPage", "DrvEndDoc"}, kClose, {"DrvDisableDriver"}}));
    EXPECT_EQ(winplat::DdiCalls()[7].args, "fl=1");
    ExpectNothingLeft();
}

// A DC deleted inside a document aborts it, as does an open page at EndDoc
// get sent first.
TEST_F(PrinterDcTest, DeleteDcInsideADocumentAbortsIt) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDocW(dc, &doc_), 0);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(Names(), Concat({kOpen, kDocStart, {"DrvEndDoc"}, kClose, {"DrvDisableDriver"}}));
    EXPECT_EQ(winplat::DdiCalls()[6].args, "fl=1");
    ExpectNothingLeft();
}

TEST_F(PrinterDcTest, EndDocSendsAnOpenPage) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDocW(dc, &doc_), 0);
    EXPECT_EQ(StartPage(dc), 1);
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(Names(),
              Concat({kOpen, kDocStart, kPage, {"DrvEndDoc"}, kClose, {"DrvDisableDriver"}}));
}

TEST_F(PrinterDcTest, DeviceCapsComeFromTheDriver) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    const struct {
        int index;
        int value;
    } kCases[] = {
        {TECHNOLOGY, DT_RASPRINTER},
        {HORZRES, 64},
        {VERTRES, 48},
        {HORZSIZE, 5},
        {VERTSIZE, 4},
        {BITSPIXEL, 24},
        {PLANES, 1},
        {LOGPIXELSX, 300},
        {LOGPIXELSY, 300},
        {PHYSICALWIDTH, 84},
        {PHYSICALHEIGHT, 78},
        {PHYSICALOFFSETX, 10},
        {PHYSICALOFFSETY, 15},
        {DRIVERVERSION, GDI_DRIVER_VERSION},
    };
    for (const auto& c : kCases) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(PrinterDcTest, BadCallsFailClearly) {
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateDCW(u"WINSPOOL", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateDCW(u"WINSPOOL", u"No Such Printer", nullptr, nullptr), nullptr);
    EXPECT_NE(GetLastError(), 0xdeadbeefu);

    HDC mem = CreateCompatibleDC(nullptr);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(StartDocW(mem, &doc_), SP_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(DeleteDC(mem));

    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    const struct {
        const char* what;
        int (*call)(HDC);
    } kOutOfOrder[] = {
        {"StartPage", StartPage}, {"EndPage", EndPage}, {"EndDoc", EndDoc}, {"AbortDoc", AbortDoc}};
    for (const auto& c : kOutOfOrder) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(c.call(dc), SP_ERROR) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    }
    EXPECT_EQ(StartDocW(dc, nullptr), SP_ERROR);
    ASSERT_GT(StartDocW(dc, &doc_), 0);
    EXPECT_EQ(StartDocW(dc, &doc_), SP_ERROR);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    ExpectNothingLeft();
}

TEST_F(PrinterDcTest, KernelModeDriverIsRefused) {
    state_->userMode = false;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_DRIVER_LEVEL));
    EXPECT_EQ(Names(), (std::vector<std::string>{"DrvQueryDriverInfo"}));
    ExpectNothingLeft();
}

// Each failing call's error reaches the application, and the DC's end
// leaves nothing behind.
TEST_F(PrinterDcTest, DriverFailingEachCallLeavesNothing) {
    const char* kCalls[] = {"DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV",
                            "DrvEnableSurface",   "DrvStartDoc",     "DrvStartPage",
                            "DrvSendPage",        "DrvEndDoc"};
    for (const char* failing : kCalls) {
        SCOPED_TRACE(failing);
        state_->fail = failing;
        winplat::ClearDdiCalls();
        SetLastError(0xdeadbeef);
        HDC dc = Create();
        bool failed = !dc || StartDocW(dc, &doc_) <= 0 || StartPage(dc) != 1 || EndPage(dc) != 1 ||
                      EndDoc(dc) != 1;
        EXPECT_TRUE(failed);
        EXPECT_EQ(GetLastError(), state_->error);
        if (dc) {
            EXPECT_TRUE(DeleteDC(dc));
        }
        std::vector<std::string> names = Names();
        EXPECT_NE(std::find(names.begin(), names.end(), failing), names.end());
        // An enabled driver is disabled again, once.
        bool enabled = std::string(failing) != "DrvQueryDriverInfo" &&
                       std::string(failing) != "DrvEnableDriver";
        EXPECT_EQ(std::count(names.begin(), names.end(), "DrvDisableDriver"), enabled ? 1 : 0);
        ExpectNothingLeft();
    }
}

}  // namespace
