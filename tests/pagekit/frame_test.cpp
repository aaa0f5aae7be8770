// The page and modal-dialog frames on real dialogs of the controls
// library: the context, the ucGlobals refresh, the change marks, the list
// measures, the common cases and the snapshot work of settings dialogs.
#include <string>
#include <vector>

#include "context.h"
#include "ctlproto.h"
#include "frame_fixture.h"

namespace pagetest {
namespace {

// What the page's callbacks saw, in order.
struct Trace {
    std::vector<UINT> messages;  // reaching the handler
    // The Trace callbacks below each append one entry here, so comparing the whole vector checks
    // order, missing calls and repeated calls at once.
    std::vector<std::string> calls;
    BOOL killAccepts = TRUE;
    // TraceInit looks this window up and TraceFill matches recorded messages against it, so it
    // holds a live handle only while the page is open.
    HWND preview = nullptr;
    // Read while the page's init runs, because a look at the finished dialog could not tell
    // whether the texts came before or after init.
    std::u16string textAtInit;
};
// The callbacks get no pointer to the test, so what they see goes through this global.
// PageFrameTest::SetUp resets it, and tests clear single members after opening a page.
Trace g_trace;
// PageFrameProc and PageCommonCases both take its address, so a test has to assign it before Open
// and leave it valid until the page is destroyed.
PAGEDEF g_page;

// Records the message first and then lets the common cases answer. An empty list therefore means
// that the frame answered the message itself or dropped it.
INT_PTR TestHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_trace.messages.push_back(message);
    return PageCommonCases(&g_page, context, hwnd, message, wParam, lParam);
}
INT_PTR CALLBACK TestPageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageFrameProc(&g_page, hwnd, message, wParam, lParam);
}

// Recording starts inside init because the frame hands the preview its context between init and
// fill. Starting it after the dialog is created would miss that message.
void TraceInit(PUICONTEXT, HWND hwnd) {
    g_trace.calls.push_back("init");
    g_trace.textAtInit = ItemText(hwnd, 605);
    g_trace.preview = GetDlgItem(hwnd, 604);
    winplat::RecordMessages(g_trace.preview);
}
// The suffix is added once for each ZCM_SETCONTEXT that carries this very context, so a context
// sent twice would read "fill after preview after preview" and fail the comparison. Open clears
// the records, so fills after creation read plain "fill".
void TraceFill(PUICONTEXT context, HWND) {
    std::string call = "fill";
    for (const winplat::RecordedMessage& m : winplat::RecordedMessages())
        if (m.hwnd == g_trace.preview && m.message == ZCM_SETCONTEXT &&
            m.lParam == reinterpret_cast<LPARAM>(context))
            call += " after preview";
    g_trace.calls.push_back(call);
}
BOOL TraceKill(PUICONTEXT, HWND) {
    g_trace.calls.push_back("kill");
    return g_trace.killAccepts;
}
void TraceApply(PUICONTEXT, HWND) { g_trace.calls.push_back("apply"); }
DWORD TraceTopic(PUICONTEXT) {
    g_trace.calls.push_back("topic");
    return 7;
}
const HELPIDPAIR kHelpIds[] = {{608, 11}, {0, 0}};
const HELPIDPAIR* TraceHelpTable(PUICONTEXT) {
    g_trace.calls.push_back("help table");
    return kHelpIds;
}

// Code 0 matches any notification: 608 reports on BN_CLICKED and on BN_DOUBLECLICKED alike, while
// 614 reports on LBN_SELCHANGE alone. The zero row ends the table and must not itself match a
// command with id 0 and code 0.
const CHANGEMARK kMarks[] = {{608, 0}, {614, LBN_SELCHANGE}, {0, 0}};

// The Output template as a page with every member of PAGEDEF given.
PAGEDEF OutputPage(DWORD flags = 0) {
    // The members are given by position, so their order must follow PAGEDEF. 604 is the preview
    // that TraceInit looks up, and the two ids have to stay the same.
    return {27,        TestHandler, kMarks,    619,        604,        flags,
            TraceInit, TraceFill,   TraceKill, TraceApply, TraceTopic, TraceHelpTable};
}

class PageFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        g_trace = {};
        g_page = OutputPage();
    }
    // Creation runs init and fill before this returns, so g_trace is already filled, and a test
    // that looks at later calls must clear it first. The window is checked with EXPECT because a
    // fatal ASSERT cannot be used in a function that returns a value.
    HWND Open(WORD templateId = 27) {
        HWND page = OpenPage(templateId, TestPageProc);
        EXPECT_NE(page, nullptr);
        winplat::StopRecordingMessages();
        winplat::ClearRecordedMessages();
        return page;
    }
    // What the page's procedure answers, as the dialog manager sees it.
    static INT_PTR Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
        // Calling the procedure directly gives its own return value. SendMessageW would go through
        // the dialog manager, which for most messages answers with DWLP_MSGRESULT instead.
        return TestPageProc(page, message, wParam, lParam);
    }
    INT_PTR Notify(HWND page, UINT code) {
        NMHDR header{sheet_, 0, code};
        return Proc(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    }
};

// For a page, the lParam of WM_INITDIALOG is the PROPSHEETPAGEW, and the context is that
// structure's own lParam. PageContext must still find it once creation is over.
TEST_F(PageFrameTest, ContextComesFromTheSheetPageAndStays) {
    HWND page = Open();
    EXPECT_EQ(PageContext(page), ctx_.get());
    ASSERT_FALSE(g_trace.messages.empty());
    EXPECT_EQ(g_trace.messages.front(), static_cast<UINT>(WM_INITDIALOG))
        << "messages before WM_INITDIALOG do not reach the handler";
    DestroyWindow(page);
}

// Before WM_INITDIALOG (or with a page that brings no context) the frame
// answers 0 and calls nothing.
TEST_F(PageFrameTest, MessagesWithoutContextReturnZero) {
    // This dialog's procedure never calls the frame, so no context is stored for the window. The
    // frame is then called by hand with that window.
    HWND bare = CreateDialogParamW(
        ctls_, MAKEINTRESOURCEW(27), sheet_,
        [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; }, 0);
    ASSERT_NE(bare, nullptr);
    // The sizes start at 0, so the check of itemHeight below would show a list measured without a
    // context.
    MEASUREITEMSTRUCT measure{ODT_LISTBOX, 614, 0, 0, 0, 0};
    NMHDR header{sheet_, 0, PSN_SETACTIVE};
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {{WM_COMMAND, MAKEWPARAM(608, BN_CLICKED), 0},
                 {WM_MEASUREITEM, 614, reinterpret_cast<LPARAM>(&measure)},
                 {WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)},
                 {WM_DESTROY, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PageFrameProc(&g_page, bare, c.message, c.wParam, c.lParam), 0) << c.message;
    // Two ways to bring no context: a sheet page whose lParam is 0, and then no sheet page at all,
    // where the frame must not read through the null pointer.
    PROPSHEETPAGEW empty{};
    EXPECT_EQ(PageFrameProc(&g_page, bare, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&empty)), 0);
    EXPECT_EQ(PageFrameProc(&g_page, bare, WM_INITDIALOG, 0, 0), 0);
    EXPECT_EQ(PageContext(bare), nullptr);
    EXPECT_TRUE(g_trace.messages.empty());
    EXPECT_EQ(measure.itemHeight, 0u);
    EXPECT_TRUE(g_sheetLog.changed.empty());
    DestroyWindow(bare);
}

// WM_INITDIALOG: the texts, the page's init, the preview's context, the
// fill, in that order.
TEST_F(PageFrameTest, InitDialogSetsTextsThenInitPreviewAndFill) {
    HWND page = Open();
    EXPECT_EQ(g_trace.calls, (std::vector<std::string>{"init", "fill after preview"}));
    // Control 605 already holds string 2040 while init runs, so a page's init can rely on the
    // texts and may replace them.
    EXPECT_EQ(g_trace.textAtInit, LangText(2040));
    EXPECT_EQ(ItemText(page, 616), LangText(2325));
    DestroyWindow(page);
}

TEST_F(PageFrameTest, EveryMessageRefreshesGlobalsUnlessKept) {
    // Only the address of its globals matters here; nothing is read from the record.
    tqtest::ModelRecord other{};
    const struct {
        const char* name;
        DWORD flags;
        PDRVGLOBALS core;
        bool refreshed;
    } cases[] = {{"refreshed", 0, &other.globals, true},
                 {"kept", PGF_KEEPGLOBALS, &other.globals, false},
                 {"no core yet", 0, nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_page = OutputPage(c.flags);
        HWND page = Open();
        // Set again after Open, so that a changed pointer can only come from the one message sent
        // below. With no core set, the frame must keep the old pointer and not store null.
        ctx_->ucGlobals = &model_->globals;
        SetPageCore(c.core);
        SendMessageW(page, WM_USER + 100, 0, 0);
        EXPECT_EQ(ctx_->ucGlobals, c.refreshed ? &other.globals : &model_->globals);
        // The core is cleared before the window goes, otherwise the messages of DestroyWindow
        // would refresh ucGlobals again and leave it pointing into a record local to this test.
        SetPageCore(nullptr);
        ctx_->ucGlobals = &model_->globals;
        DestroyWindow(page);
    }
}

// PSM_CHANGED goes to the sheet with the page as wParam for a marked
// control, on any code or only the one the mark names.
TEST_F(PageFrameTest, MarkedControlsReportTheChange) {
    HWND page = Open();
    const struct {
        int id, code;
        bool changed;
    } cases[] = {{608, BN_CLICKED, true},    {608, BN_DOUBLECLICKED, true},
                 {614, LBN_SELCHANGE, true}, {614, LBN_DBLCLK, false},
                 {616, BN_CLICKED, false},   {0, 0, false}};
    for (const auto& c : cases) {
        g_sheetLog.changed.clear();
        g_trace.messages.clear();
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(c.id, c.code),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, c.id)));
        // Comparing whole vectors also catches a change that is reported twice or with another
        // window as wParam.
        EXPECT_EQ(g_sheetLog.changed, c.changed ? std::vector<HWND>{page} : std::vector<HWND>{})
            << c.id << "/" << c.code;
        EXPECT_EQ(g_trace.messages, std::vector<UINT>{WM_COMMAND}) << "the handler sees it too";
    }
    DestroyWindow(page);
}

// The owner-drawn lists are measured from their client rectangles; other
// ids go to the handler.
TEST_F(PageFrameTest, ListsAreMeasuredFromTheirClientSize) {
    const struct {
        WORD tpl;
        UINT list;
        // The expected size is client height / heightDivisor by client width / widthDivisor +
        // widthExtra, in whole numbers. A client area of 200 by 90 gives 55 by 90 for list 614
        // (200 / 4 + 5) and 200 by 22 for list 816 (90 / 4).
        int heightDivisor, widthDivisor, widthExtra;
    } cases[] = {{27, 614, 1, 4, 5}, {30, 769, 1, 4, 5},  {64, 1959, 1, 4, 5},
                 {31, 816, 4, 1, 0}, {51, 1152, 1, 1, 0}, {52, 1203, 7, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        g_page = OutputPage();
        g_page.pgTemplateId = c.tpl;
        HWND page = Open(c.tpl);
        RECT client;
        ASSERT_TRUE(GetClientRect(GetDlgItem(page, static_cast<int>(c.list)), &client));
        // The largest divisor is 7, so a client height above 7 makes each expected item height at
        // least 1, and a height left at 0 cannot pass.
        ASSERT_GT(client.bottom, 7);
        MEASUREITEMSTRUCT m{ODT_LISTBOX, c.list, 0, 0, 0, 0};
        g_trace.messages.clear();
        EXPECT_EQ(Proc(page, WM_MEASUREITEM, c.list, reinterpret_cast<LPARAM>(&m)), 1);
        EXPECT_EQ(m.itemHeight, static_cast<UINT>(client.bottom / c.heightDivisor));
        EXPECT_EQ(m.itemWidth, static_cast<UINT>(client.right / c.widthDivisor + c.widthExtra));
        // A measured list is answered by the frame itself, with 1, and the page's handler does not
        // see the message.
        EXPECT_TRUE(g_trace.messages.empty());
        DestroyWindow(page);
    }
    HWND page = Open();
    for (UINT other : {613u, 816u}) {  // a static; a list this page lacks
        MEASUREITEMSTRUCT m{ODT_LISTBOX, other, 0, 0, 0, 0};
        g_trace.messages.clear();
        // The id alone is not enough: 816 is measured on its own template, but here there is no
        // such window to take a size from, so the handler gets the message and the sizes stay
        // untouched.
        EXPECT_EQ(Proc(page, WM_MEASUREITEM, other, reinterpret_cast<LPARAM>(&m)), 0);
        EXPECT_EQ(m.itemHeight | m.itemWidth, 0u);
        EXPECT_EQ(g_trace.messages, std::vector<UINT>{WM_MEASUREITEM});
    }
    DestroyWindow(page);
}

// One page clears all four flags, including those of lists it does not have: template 27 holds 614
// but not 816.
TEST_F(PageFrameTest, DestroyClearsTheListFlags) {
    HWND page = Open();
    ctx_->ucListInit614 = ctx_->ucListInit769 = ctx_->ucListInit1959 = TRUE;
    ctx_->ucListInit816 = ctx_->ucListInit1203 = TRUE;
    DestroyWindow(page);
    EXPECT_FALSE(ctx_->ucListInit614 || ctx_->ucListInit769 || ctx_->ucListInit1959 ||
                 ctx_->ucListInit816);
    EXPECT_TRUE(ctx_->ucListInit1203) << "the font page clears its own";
}

// Each notification reaches its member; a refused PSN_KILLACTIVE keeps the
// page with DWLP_MSGRESULT 1, and every PSN_KILLACTIVE clears
// ApplyCheckDone.
TEST_F(PageFrameTest, NotificationsReachTheirMembers) {
    const struct {
        const char* name;
        UINT code;
        BOOL killAccepts;
        // The result 1 only says that the notification was handled. The answer to the sheet
        // travels in DWLP_MSGRESULT, which is why a refused kill still returns 1.
        INT_PTR result;
        LONG_PTR msgResult;
        std::vector<std::string> calls;
        BOOL applyCheckDone;
    } cases[] = {
        {"set active", PSN_SETACTIVE, TRUE, 1, 0, {"fill"}, TRUE},
        {"kill accepted", PSN_KILLACTIVE, TRUE, 1, 0, {"kill"}, FALSE},
        {"kill refused", PSN_KILLACTIVE, FALSE, 1, 1, {"kill"}, FALSE},
        {"reset", PSN_RESET, TRUE, 1, 42, {}, TRUE},
        {"help", PSN_HELP, TRUE, 1, 42, {"topic"}, TRUE},
        {"other", PSN_QUERYCANCEL, TRUE, 0, 42, {}, TRUE},
    };
    HWND page = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_trace.calls.clear();
        g_trace.killAccepts = c.killAccepts;
        ApplyCheckDone = TRUE;
        // 42 is a marker: if it is still there afterwards, the frame did not write the value,
        // while 0 or 1 was written by it. It is set for each case, so no answer carries over from
        // the case before.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 42);
        EXPECT_EQ(Notify(page, c.code), c.result);
        EXPECT_EQ(GetWindowLongPtrW(page, DWLP_MSGRESULT), c.msgResult);
        EXPECT_EQ(g_trace.calls, c.calls);
        EXPECT_EQ(ApplyCheckDone, c.applyCheckDone);
    }
    // ApplyCheckDone is global and outlives the fixture, so it is put back for the tests that
    // follow.
    ApplyCheckDone = FALSE;
    DestroyWindow(page);
}

// A page without a kill check accepts; without a topic or table nothing
// is asked.
TEST_F(PageFrameTest, MissingMembersAreSkipped) {
    g_page = {27,      TestHandler, nullptr, 0,       0,       0,
              nullptr, nullptr,     nullptr, nullptr, nullptr, nullptr};
    HWND page = Open();
    // The marker must turn into 0: without a kill check the frame still has to write its
    // acceptance, not leave an older value in place.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 42);
    EXPECT_EQ(Notify(page, PSN_KILLACTIVE), 1);
    EXPECT_EQ(GetWindowLongPtrW(page, DWLP_MSGRESULT), 0);
    EXPECT_EQ(Notify(page, PSN_SETACTIVE), 1);
    EXPECT_EQ(Notify(page, PSN_HELP), 1);
    HELPINFO info{sizeof info, HELPINFO_WINDOW, 608, GetDlgItem(page, 608), 0, {0, 0}};
    EXPECT_EQ(Proc(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(Proc(page, WM_COMMAND, MAKEWPARAM(608, BN_CLICKED), 0), 0);
    EXPECT_TRUE(g_sheetLog.changed.empty());
    // The calls are not cleared in this test, so this covers the opening of the page as well as
    // the messages sent after it.
    EXPECT_TRUE(g_trace.calls.empty());
    DestroyWindow(page);
}

TEST_F(PageFrameTest, HelpMessagesAskForThePageTable) {
    HWND page = Open();
    HELPINFO info{sizeof info, HELPINFO_WINDOW, 608, GetDlgItem(page, 608), 0, {0, 0}};
    g_trace.calls.clear();
    SendMessageW(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetDlgItem(page, 608)), 0);
    // The table is asked for once per message and not kept, so a page may return a different table
    // depending on the context.
    EXPECT_EQ(g_trace.calls, (std::vector<std::string>{"help table", "help table"}));
    // The description line's messages leave the cursor and the pointer to
    // the system.
    EXPECT_EQ(Proc(page, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetDlgItem(page, 608)),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              0);
    EXPECT_EQ(Proc(page, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)), 0);
    DestroyWindow(page);
}

// Pages with pictures repaint the whole page when activated, the others
// do not.
TEST_F(PageFrameTest, PicturePagesRepaintWhenActivated) {
    const struct {
        DWORD flags;
        WORD state;
        bool repaint;
    } cases[] = {{PGF_PICTURES, WA_ACTIVE, true},
                 {PGF_PICTURES, WA_CLICKACTIVE, true},
                 {PGF_PICTURES, WA_INACTIVE, false},
                 {0, WA_ACTIVE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + "/" + std::to_string(c.state));
        g_page = OutputPage(c.flags);
        HWND page = Open();
        // A hidden window gets no WM_PAINT, so the page is shown, and UpdateWindow uses up the
        // first paint before the trace is cleared. A paint seen later then comes from the
        // activation.
        ShowWindow(page, SW_SHOW);
        UpdateWindow(page);
        g_trace.messages.clear();
        EXPECT_EQ(Proc(page, WM_ACTIVATE, MAKEWPARAM(c.state, 0), 0), 0);
        // No message loop runs between the call and this check, so the repaint has to happen
        // inside WM_ACTIVATE; merely invalidating the page would not be seen.
        bool painted = false;
        for (UINT m : g_trace.messages) painted = painted || m == WM_PAINT;
        EXPECT_EQ(painted, c.repaint);
        DestroyWindow(page);
    }
}

// ---------------------------------------------------------------------------
// Modal settings dialogs

struct ModalCase {
    // Arms a heap failure for the push. The full-stack cases leave it false, because there the
    // push fails without one.
    bool failPush = false;
    BOOL ok = TRUE;
};
ModalCase g_modalCase;
// Filled at WM_INITDIALOG and read when the dialog closes. It must outlive the single message,
// since dsPushed tells the closing code whether there is a level to confirm or drop.
DIALOGSNAPSHOT g_snapshot;
bool g_pushFailureSeen = false;

// Declared ahead because g_modal names the handler and the handler passes g_modal on.
INT_PTR ModalHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
PAGEDEF g_modal = {18,      ModalHandler, nullptr, 268,     0,       0,
                   nullptr, nullptr,      nullptr, nullptr, nullptr, nullptr};

INT_PTR ModalHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Makes the next heap allocation fail, so it is armed directly before the push and no
        // other allocation can take the failure.
        if (g_modalCase.failPush) winplat::FailHeapAt(1);
        OpenDialogSnapshot(context, &g_snapshot);
        // The failure counts as seen only if an allocation used it up. It is then disarmed, so
        // that one left pending cannot hit later code.
        g_pushFailureSeen = g_modalCase.failPush && !winplat::HeapFailPending();
        winplat::FailHeapAt(0);
    }
    // OK and Cancel end the dialog here and do not reach the common cases. The last argument is
    // true for OK, which confirms the snapshot, and false for Cancel, which drops it.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndSettingsDialog(context, &g_snapshot, hwnd, LOWORD(wParam) == IDOK);
        return 1;
    }
    return PageCommonCases(&g_modal, context, hwnd, message, wParam, lParam);
}
INT_PTR CALLBACK TestModalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ModalFrameProc(&g_modal, hwnd, message, wParam, lParam);
}

// What the dialog changes in the records it works on.
void EditWorkingRecords(HWND dialog, void*) {
    PUICONTEXT context = PageContext(dialog);
    context->ucDevMode->dm.dmCopies = 77;
    context->ucExtRec->uxUserPaperLength = 1234;
}

class ModalFrameTest : public FrameTest {
protected:
    INT_PTR Run(const ModalCase& c) {
        g_modalCase = c;
        g_snapshot = {};
        g_pushFailureSeen = false;
        // The script is registered first because DialogBoxParamW does not return until the dialog
        // has ended. It edits the records and then clicks, so the closing code always has a change
        // to keep or discard.
        winplat::ScriptModal({ctls_,
                              18,
                              u"",
                              u"",
                              {winplat::step::Call(EditWorkingRecords, nullptr),
                               winplat::step::Click(c.ok ? IDOK : IDCANCEL)}});
        INT_PTR result = DialogBoxParamW(ctls_, MAKEINTRESOURCEW(18), sheet_, TestModalProc,
                                         reinterpret_cast<LPARAM>(ctx_.get()));
        EXPECT_EQ(winplat::ModalFailures(), std::vector<std::string>{});
        // Without this check, a case whose heap failure was never used would pass while testing an
        // ordinary push.
        EXPECT_EQ(g_pushFailureSeen, c.failPush);
        return result;
    }
    // Levels pushed as the outer dialogs would.
    void PushLevels(int levels) {
        // Level 0 is the fixture's own record, so n pushes leave ucStackTop at n, with the working
        // pointers on the newest copy.
        for (int i = 0; i < levels; ++i) ASSERT_EQ(PushSnapshot(ctx_.get()), 1);
    }
    static bool Edited(const DRVDEVMODE* r, const UIEXTREC* x) {
        return r->dm.dmCopies == 77 && x->uxUserPaperLength == 1234;
    }
};

// The context is lParam itself; modal dialogs leave ucGlobals alone.
TEST_F(ModalFrameTest, ContextIsTheDialogValueAndGlobalsStay) {
    // A different core is offered on purpose: a page would take it over on its next message, so an
    // unchanged pointer shows that the modal frame does not refresh.
    tqtest::ModelRecord other{};
    SetPageCore(&other.globals);
    EXPECT_EQ(Run({}), 1);
    EXPECT_EQ(ctx_->ucGlobals, &model_->globals);
}

// With the push done: OK confirms into the level below (the committed
// copies below level 1 are not reached from a first dialog), Cancel drops
// the level; nothing stays allocated.
TEST_F(ModalFrameTest, PushedLevelIsConfirmedOrDropped) {
    for (BOOL ok : {TRUE, FALSE}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        UseModel(MODEL_K10);
        DRVDEVMODE committed = ctx_->ucCommittedDevMode;
        // Counted after UseModel, so the comparison at the end covers only what the dialog
        // allocates and releases.
        size_t blocks = winplat::LiveHeapBlocks();
        EXPECT_EQ(Run({false, ok}), ok ? 1 : 0);
        EXPECT_EQ(ctx_->ucStackTop, 0);
        EXPECT_EQ(ctx_->ucDevMode, rec_.get());
        EXPECT_EQ(ctx_->ucExtRec, ext_.get());
        // The dialog ran on level 1. OK copies the edit down to level 0, which is rec_ and ext_,
        // while Cancel leaves them as they were.
        EXPECT_EQ(Edited(rec_.get(), ext_.get()), ok != FALSE);
        // Confirming moves the edit down one level only; the committed copy would be reached only
        // from level 0.
        EXPECT_EQ(std::memcmp(&committed, &ctx_->ucCommittedDevMode, sizeof committed), 0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    }
}

// A push that fails (no memory, or a full stack) leaves the dialog on the
// level below: closing neither copies that level down nor drops it.
TEST_F(ModalFrameTest, FailedPushKeepsTheLevelBelow) {
    const struct {
        const char* name;
        int outerLevels;
        bool heapFails;
        BOOL ok;
    } cases[] = {{"first dialog, OK", 0, true, TRUE},
                 {"first dialog, Cancel", 0, true, FALSE},
                 {"inner dialog, OK", 1, true, TRUE},
                 {"inner dialog, Cancel", 1, true, FALSE},
                 {"full stack, OK", UC_SNAPSHOT_LEVELS - 1, false, TRUE},
                 {"full stack, Cancel", UC_SNAPSHOT_LEVELS - 1, false, FALSE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseModel(MODEL_K10);
        PushLevels(c.outerLevels);
        const SHORT top = ctx_->ucStackTop;
        PDRVDEVMODE working = ctx_->ucDevMode;
        PUIEXTREC workingExt = ctx_->ucExtRec;
        // Copied by value before the dialog runs, as this is the record a mistaken confirm would
        // overwrite. With one outer level that is level 0; with none it is the committed copy.
        const DRVDEVMODE below = top ? *ctx_->ucDevModeStack[top - 1] : ctx_->ucCommittedDevMode;
        const UIEXTREC belowExt = top ? *ctx_->ucExtStack[top - 1] : ctx_->ucCommittedExt;
        size_t blocks = winplat::LiveHeapBlocks();
        // The dialog's result follows the button even though the push failed, so the caller still
        // learns of OK or Cancel.
        EXPECT_EQ(Run({c.heapFails, c.ok}), c.ok ? 1 : 0);
        EXPECT_FALSE(g_snapshot.dsPushed);
        // A close that dropped a level without owning one would take away the outer dialog's
        // level, and this count would be one lower.
        EXPECT_EQ(ctx_->ucStackTop, top);
        EXPECT_EQ(ctx_->ucDevMode, working);
        EXPECT_EQ(ctx_->ucExtRec, workingExt);
        EXPECT_TRUE(Edited(working, workingExt)) << "the dialog worked on the level below";
        const DRVDEVMODE* lower = top ? ctx_->ucDevModeStack[top - 1] : &ctx_->ucCommittedDevMode;
        const UIEXTREC* lowerExt = top ? ctx_->ucExtStack[top - 1] : &ctx_->ucCommittedExt;
        EXPECT_EQ(std::memcmp(lower, &below, sizeof below), 0) << "nothing copied down";
        EXPECT_EQ(std::memcmp(lowerExt, &belowExt, sizeof belowExt), 0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        while (ctx_->ucStackTop > 0) PopSnapshot(ctx_.get());
    }
}

TEST(DialogSnapshot, NoContextPushesNothing) {
    // Starts as TRUE, so the function has to write FALSE itself; a bare early return on the null
    // context would leave a level marked as pushed.
    DIALOGSNAPSHOT snapshot{TRUE};
    OpenDialogSnapshot(nullptr, &snapshot);
    EXPECT_FALSE(snapshot.dsPushed);
}

}  // namespace
}  // namespace pagetest
