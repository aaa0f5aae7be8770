// Printer DCs through the test graphics driver: the order of the driver
// calls for one and two DCs and for an aborted document, device
// capabilities, and a driver failing each call in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "printdc_fixture.h"
#include "scene.h"

namespace {

using namespace tqtest;

// Runs print jobs from CreateDCW to DeleteDC and compares the recorded driver calls with sequences
// that Concat joins from the fixture's pieces, such as kOpen, kDocStart and kClose. Names() is
// read after DeleteDC wherever the closing calls are part of the expected order. ExpectNothingLeft
// then compares the live counts with those SetUp took, so it must come after the last DC is gone.
// Later tests make the driver fail through state_, or make the print calls themselves fail through
// FailPrintCallAt.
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
    // The indexes follow the order of the calls: 0 to 3 are kOpen, 4 and 5 are kDocStart. Adding a
    // call to either sequence shifts them.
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
    // Entry 10 is DrvEndDoc: four calls of kOpen, two of kDocStart and two for each of the two
    // pages come before it. A normal end gives fl=0, an aborted one fl=1.
    EXPECT_EQ(winplat::DdiCalls()[10].args, "fl=0");
    ExpectNothingLeft();
}

// A DEVMODEW given to CreateDCW must reach DrvEnablePDEV, which is entry 2 in both the engine's
// and the driver's record. The driver name passed is not "WINSPOOL", and the DC still opens by the
// printer's name.
TEST_F(PrinterDcTest, CallerRecordReachesTheDriver) {
    DEVMODEW dm{};
    const char16_t name[] = u"Given Record";
    std::copy(std::begin(name), std::end(name), dm.dmDeviceName);
    dm.dmSize = sizeof dm;
    HDC dc = CreateDCW(u"any driver", kPrinter, nullptr, &dm);
    ASSERT_NE(dc, nullptr);
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the rest of the line.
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
    // The two documents overlap on purpose: b's page and document both end before a's, so neither
    // DC can rely on being the only one printing.
    EXPECT_EQ(StartPage(a), 1);
    EXPECT_EQ(StartPage(b), 1);
    EXPECT_EQ(EndPage(b), 1);
    EXPECT_EQ(EndPage(a), 1);
    EXPECT_EQ(EndDoc(b), 1);
    EXPECT_EQ(EndDoc(a), 1);
    EXPECT_TRUE(DeleteDC(a));
    // With a gone, b's device must still be there, which means the shared driver can't have been
    // disabled yet.
    EXPECT_EQ(state_->devices, 1);
    EXPECT_TRUE(DeleteDC(b));
    // The first DC costs the whole of kOpen, the second only kDevice. The names don't say which DC
    // a call was for, so this checks the order of kinds of call, not their pairing.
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
    // Entry 7 is DrvEndDoc, after four opening calls, two for the document and DrvStartPage. The
    // open page is dropped: no DrvSendPage comes between.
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
    // No page was started here, so DrvEndDoc is entry 6, right after kOpen and kDocStart.
    EXPECT_EQ(winplat::DdiCalls()[6].args, "fl=1");
    ExpectNothingLeft();
}

// EndPage is never called, yet the driver must see the full kPage pair before DrvEndDoc. This is
// the opposite of AbortDoc, which leaves the open page unsent.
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
    // The values agree with each other: 64 pixels at 300 per inch are about 5.4 mm and 48 about
    // 4.1 mm, reported as 5 and 4. The physical page is the printable one plus the offset on both
    // sides, 64 + 2 * 10 = 84 and 48 + 2 * 15 = 78.
    for (const auto& c : kCases) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(PrinterDcTest, BadCallsFailClearly) {
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateDCW(u"WINSPOOL", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateDCW(u"WINSPOOL", u"No Such Printer", nullptr, nullptr), nullptr);
    // Only some error is required here, not a particular one; the marker must merely have been
    // replaced.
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
    // No document is open yet, so each of these calls is out of order. The DC itself is valid,
    // hence the parameter error and not the handle error that the memory DC gave.
    for (const auto& c : kOutOfOrder) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(c.call(dc), SP_ERROR) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    }
    EXPECT_EQ(StartDocW(dc, nullptr), SP_ERROR);
    ASSERT_GT(StartDocW(dc, &doc_), 0);
    // A second StartDocW, and an EndPage with no page open, fail without harming the open
    // document, which EndDoc can still finish with success.
    EXPECT_EQ(StartDocW(dc, &doc_), SP_ERROR);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    ExpectNothingLeft();
}

TEST_F(PrinterDcTest, KernelModeDriverIsRefused) {
    // The flag has to be set before Create(), because the driver is asked for it while the DC is
    // being opened. The refusal comes after DrvQueryDriverInfo and before DrvEnableDriver, so
    // there is nothing to disable.
    state_->userMode = false;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_DRIVER_LEVEL));
    EXPECT_EQ(Names(), (std::vector<std::string>{"DrvQueryDriverInfo"}));
    ExpectNothingLeft();
}

// A job of every kind of driver call: a document with an escape, a page
// with a fill and an image, a reset and a second such page. True when each
// step succeeded; the first failing step leaves its error.
bool PrintJob(HDC dc, const DOCINFOW* doc) {
    const char in[4] = {1, 2, 3, 4};
    char out[4] = {};
    RECT box{2, 2, 30, 20};
    Image image;
    // Expects an open document, and returns at the first step that fails, which leaves the page
    // open for DeleteDC to deal with.
    auto page = [&] {
        return StartPage(dc) == 1 &&
               FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))) &&
               StretchDIBits(dc, 40, 20, 16, 16, 0, 0, 2, 2, image.bits, &image.bmi, DIB_RGB_COLORS,
                             SRCCOPY) == 2 &&
               EndPage(dc) == 1;
    };
    // The && chain makes no further call after a failure, so the last error stays that of the
    // failing step. The document is not ended then either; the caller has to delete the DC.
    // ResetDCW must hand back the same DC, and it stands between the pages, where no page is open.
    return StartDocW(dc, doc) > 0 && ExtEscape(dc, 0x1001, 4, in, 4, out) > 0 && page() &&
           ResetDCW(dc, nullptr) == dc && page() && EndDoc(dc) == 1;
}

// Hooks with no result, which cannot fail.
const std::set<std::string> kVoidHooks = {"DrvCompletePDEV", "DrvDisableSurface", "DrvDisablePDEV",
                                          "DrvDisableDriver"};

// Each call of a whole job, on a plain and on a banding surface, failed in
// turn: the job stops there with the driver's error, and the DC's end
// leaves nothing behind.
TEST_F(PrinterDcTest, DriverFailingEachCallLeavesNothing) {
    // With these hooks the page's fill and image count as driver calls too, so the loop below can
    // fail them as well.
    state_->hooks = HOOK_BITBLT | HOOK_STRETCHBLT;
    for (SIZEL band : {SIZEL{0, 0}, SIZEL{32, 16}}) {
        SCOPED_TRACE(band.cx ? "banded" : "plain");
        state_->band = band;
        winplat::ClearDdiCalls();
        HDC dc = Create();
        // The first run has no fault set. Its names, taken after DeleteDC so that the closing
        // calls are included, are the list of calls to fail and the order each later run is held
        // to.
        ASSERT_TRUE(dc && PrintJob(dc, &doc_));
        EXPECT_TRUE(DeleteDC(dc));
        const std::vector<std::string> job = Names();
        ASSERT_GT(job.size(), 20u);
        for (size_t i = 0; i < job.size(); ++i) {
            if (kVoidHooks.count(job[i])) continue;
            // Counts the earlier calls of the same name, so that failAfter lets those through. For
            // the job's second DrvStartPage it is 1: the first page starts and the second one
            // fails.
            int before = int(std::count(job.begin(), job.begin() + ptrdiff_t(i), job[i]));
            SCOPED_TRACE(job[i] + " after " + std::to_string(before));
            state_->fail = job[i];
            state_->failAfter = before;
            winplat::ClearDdiCalls();
            SetLastError(0xdeadbeef);
            dc = Create();
            // A fault in one of the opening calls gives a null dc, a later one makes PrintJob
            // return false; both count as the expected failure.
            EXPECT_FALSE(dc && PrintJob(dc, &doc_));
            // Read before DeleteDC, whose own calls could change the last error.
            EXPECT_EQ(GetLastError(), state_->error);
            if (dc) {
                EXPECT_TRUE(DeleteDC(dc));
            }
            state_->fail.clear();
            std::vector<std::string> names = Names();
            // The job went as far as the failing call and no further.
            ASSERT_GT(names.size(), i);
            // Compares i + 1 names, the failing call included. More names may follow, since taking
            // down the device and the driver is recorded as well.
            EXPECT_TRUE(std::equal(job.begin(), job.begin() + ptrdiff_t(i) + 1, names.begin()));
            // DrvDisableDriver is due only once DrvEnableDriver has succeeded. If the fault hit
            // that call or the query before it, the count must be 0.
            bool enabled = job[i] != "DrvQueryDriverInfo" && job[i] != "DrvEnableDriver";
            EXPECT_EQ(std::count(names.begin(), names.end(), "DrvDisableDriver"), enabled ? 1 : 0);
            ExpectNothingLeft();
            // ExpectNothingLeft doesn't cover these four kinds, so they are checked here, against
            // zero and not against a count from SetUp.
            EXPECT_EQ(winplat::LiveJournals(), 0u);
            EXPECT_EQ(winplat::LiveClips(), 0u);
            EXPECT_EQ(winplat::LiveBrushes(), 0u);
            EXPECT_EQ(winplat::LiveTranslations(), 0u);
            // The fixture keeps the driver module loaded, so the control block carries its values
            // from run to run and has to be reset by hand.
            state_->serial = 0;
        }
        state_->serial = 0;
    }
}

}  // namespace

// The test control's faults of the calls that start a job fail just the
// call they name, with its error and nothing done; each CreateDCW call is
// recorded with its names and record.
TEST_F(PrinterDcTest, StartCallsFailWhenTold) {
    winplat::ResetPrintCalls();
    // EndDoc is not among the calls that can be told to fail, and asking for it is reported by a
    // false result.
    EXPECT_FALSE(winplat::FailPrintCallAt("EndDoc", 1));
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    dm.dmDriverExtra = 0;
    dm.dmCopies = 3;

    // The number picks which call fails, counted from 1: the first CreateDCW goes through and the
    // second one fails with the given error.
    ASSERT_TRUE(winplat::FailPrintCallAt("CreateDCW", 2, ERROR_OUTOFMEMORY));
    HDC first = CreateDCW(u"Driver Name", kPrinter, nullptr, &dm);
    ASSERT_NE(first, nullptr);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateDCW(nullptr, kPrinter, u"FILE:", nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_OUTOFMEMORY});
    // These four calls come from the first DC alone.
    EXPECT_EQ(Names(), kOpen) << "the failed call reaches no driver";

    ASSERT_TRUE(winplat::FailPrintCallAt("StartDocW", 1, ERROR_DISK_FULL));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(StartDocW(first, &doc_), SP_ERROR);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
    EXPECT_GT(StartDocW(first, &doc_), 0) << "the next call goes through";
    EXPECT_EQ(EndDoc(first), 1);

    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, nullptr));
    ASSERT_TRUE(winplat::FailPrintCallAt("GetPrinterW", 1, ERROR_INVALID_HANDLE));
    DWORD needed = 0;
    SetLastError(0xdeadbeef);
    // The injected failure leaves needed at 0. The same call repeated then fails for its real
    // reason, a buffer of no size, which shows that the fault was used up by one call.
    EXPECT_FALSE(GetPrinterW(printer, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    EXPECT_EQ(needed, 0u);
    EXPECT_FALSE(GetPrinterW(printer, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
    EXPECT_TRUE(ClosePrinter(printer));

    auto dcs = winplat::CreatedPrinterDcs();
    // The failed CreateDCW is listed too, in call order, with succeeded false. The missing driver
    // name and the missing record of that call are kept apart from given ones.
    ASSERT_EQ(dcs.size(), 2u);
    EXPECT_EQ(dcs[0].driver, u"Driver Name");
    EXPECT_TRUE(dcs[0].hasDriver);
    EXPECT_EQ(dcs[0].device, kPrinter);
    EXPECT_FALSE(dcs[0].hasOutput);
    // dmDriverExtra is 0, so the kept record is exactly the structure's size with no driver data
    // after it.
    ASSERT_EQ(dcs[0].record.size(), sizeof dm);
    EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(dcs[0].record.data())->dmCopies, 3);
    EXPECT_TRUE(dcs[0].succeeded);
    EXPECT_FALSE(dcs[1].hasDriver);
    EXPECT_EQ(dcs[1].output, u"FILE:");
    EXPECT_TRUE(dcs[1].record.empty());
    EXPECT_FALSE(dcs[1].succeeded);

    EXPECT_TRUE(DeleteDC(first));
    // Clears the list of created DCs, so that these entries don't carry over into another test.
    winplat::ResetPrintCalls();
    EXPECT_TRUE(winplat::CreatedPrinterDcs().empty());
    ExpectNothingLeft();
}
