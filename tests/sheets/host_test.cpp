/*
 * Calls CommonPropertySheetUIW with a scripted sheet and checks the order in which the sheet
 * function is asked for things and the result that reaches the caller. SheetFn() logs each reason
 * and adds two pages at INIT; the pages log to the same list, so one sequence shows both. A test
 * adjusts the fields of run_, scripts the clicks, makes the call and then compares the sequence
 * from Take(). SheetFn() reaches run_ through the global g_run, which SetUp() must set first.
 */
#include <compstui.h>

#include "sheet_fixture.h"

namespace sheettest {
namespace {

using namespace winplat::step;

// A sheet function that records its reasons and builds two pages.
struct HostRun {
    std::vector<LONG_PTR> setResults;  // the Result of each SET_RESULT
    // Handles returned for the two pages; 0 stands for a page that was refused.
    LONG_PTR added[2] = {};
    // Whether DESTROY stores a last result of 7, which then overrides the one from the button.
    bool setAtDestroy = true;
    LONG initAnswer = 1;
    bool start2 = true;
    // Kept here so that the header's title pointer stays valid after SheetFn() returns.
    std::u16string title = u"Printer";
};
HostRun* g_run = nullptr;

LONG CALLBACK SheetFn(PPROPSHEETUI_INFO info, LPARAM lp) {
    HostRun& r = *g_run;
    static const char* const kNames[] = {"INIT", "HEADER", "DESTROY", "SET_RESULT"};
    // The reason's value indexes the names, so their order must follow the PROPSHEETUI_REASON
    // constants.
    L().events.push_back(kNames[info->Reason]);
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
        EXPECT_EQ(info->lParamInit, lp);
        for (int i = 0; i < 2; ++i) {
            PROPSHEETPAGEW p = Page(i, i ? u"Second" : u"First", PSP_USECALLBACK | PSP_HASHELP);
            r.added[i] = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                               reinterpret_cast<LPARAM>(&p), 0);
            // A negative answer to INIT gives up before the sheet is shown.
            if (!r.added[i]) return -1;
        }
        if (r.start2) {
            EXPECT_EQ(
                info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_HSTARTPAGE, r.added[1], 1),
                1);
        }
        info->Result = 0;
        return r.initAnswer;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
        auto* h = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lp);
        h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
        h->pTitle = r.title.data();
        h->IconID = IDI_CPSUI_PRINTER;
        return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
        auto* sr = reinterpret_cast<PSETRESULT_INFO>(lp);
        r.setResults.push_back(sr->Result);
        // The caller receives what was last stored here, so a later SET_RESULT replaces an earlier
        // one.
        info->Result = static_cast<ULONG_PTR>(sr->Result);
        return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
        if (r.setAtDestroy) {
            // This call comes back into SheetFn() with SET_RESULT before it returns, using the
            // same info record. The check after it makes sure the reason is DESTROY again.
            info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, 7);
            EXPECT_EQ(info->Reason, PROPSHEETUI_REASON_DESTROY) << "the reason is restored";
        }
        return 1;
    default: return -1;
    }
}

class HostTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        g_run = &run_;
    }
    HostRun run_;
};

TEST_F(HostTest, ReasonsComeInOrderAndSetResultReentersDuringDestroy) {
    auto check = +[](HWND sheet, void*) {
        // PSUIHDRF_NOAPPLYNOW in the header removes the Apply button.
        EXPECT_EQ(GetDlgItem(sheet, ID_APPLY_NOW), nullptr);
        EXPECT_NE(GetDlgItem(sheet, IDHELP), nullptr) << "the pages have help";
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)),
                  L().pages[1]);
    };
    Script(u"Printer Properties", {Call(check, nullptr), Click(IDOK)});
    DWORD result = wintest::kSentinel;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetFn, 42, &result), CPSUI_OK);
    // The sheet starts on the second page, so the first is never created; it is only referenced
    // when added and released at the end. The second SET_RESULT comes from inside DESTROY.
    EXPECT_EQ(Take(), (Events{"INIT", "ADDREF0", "ADDREF1", "HEADER", "CREATE1", "INIT1",
                              "SETACTIVE1", "KILLACTIVE1", "APPLY1(ok)", "SET_RESULT", "RELEASE0",
                              "RELEASE1", "DESTROY", "SET_RESULT"}));
    EXPECT_EQ(run_.setResults, (std::vector<LONG_PTR>{CPSUI_OK, 7}));
    EXPECT_EQ(result, 7u) << "the last Result stored";
    winplat::SheetHeaderRecord h = winplat::LastSheetHeader();
    EXPECT_TRUE(h.filled);
    EXPECT_EQ(h.flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
    EXPECT_EQ(h.title, u"Printer");
    EXPECT_EQ(h.iconId, static_cast<ULONG_PTR>(IDI_CPSUI_PRINTER));
}

TEST_F(HostTest, CancelReportsCancelAndTheLastStoredResultIsKept) {
    // Without the store at DESTROY, the cancel result is the last one and reaches the caller.
    run_.setAtDestroy = false;
    run_.start2 = false;
    Script(u"Printer Properties", {Click(IDCANCEL)});
    DWORD result = wintest::kSentinel;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetFn, 0, &result), CPSUI_CANCEL);
    EXPECT_EQ(run_.setResults, (std::vector<LONG_PTR>{CPSUI_CANCEL}));
    EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
    EXPECT_EQ(Take().back(), "DESTROY");
}

TEST_F(HostTest, ARefusedPageEndsBeforeAnySheetAndReleasesThePagesAdded) {
    // Counted from 1, so the second page is refused.
    winplat::RefuseSheetPageAt(2);
    DWORD result = wintest::kSentinel;
    EXPECT_LT(CommonPropertySheetUIW(nullptr, SheetFn, 0, &result), 0);
    EXPECT_NE(run_.added[0], 0);
    EXPECT_EQ(run_.added[1], 0) << "the second page was refused";
    EXPECT_EQ(Take(), (Events{"INIT", "ADDREF0", "RELEASE0", "DESTROY", "SET_RESULT"}));
    // DESTROY still runs after the failed INIT, so its 7 is what the caller gets.
    EXPECT_EQ(result, 7u);
}

TEST_F(HostTest, AFailedInitShowsNothing) {
    // Zero from INIT ends the call even though both pages were added: they are released, and no
    // HEADER is asked for.
    run_.initAnswer = 0;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetFn, 0, nullptr), ERR_CPSUI_GETLASTERROR);
    EXPECT_EQ(Take(), (Events{"INIT", "ADDREF0", "ADDREF1", "RELEASE0", "RELEASE1", "DESTROY",
                              "SET_RESULT"}));
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, nullptr, 0, nullptr), ERR_CPSUI_INVALID_PDATA);
}

}  // namespace
}  // namespace sheettest
