/*
 * Drives modal and modeless dialogs through the keyboard, the mouse and message boxes, and checks
 * focus order, default button, notifications and return values. A modal call does not return until
 * its dialog ends, so each test hands over a list of steps beforehand, and Call steps run the free
 * functions here while the dialog is up. Those functions reach the test's locals through a context
 * pointer. Afterwards the tests compare the result with the scripted ending and look at the
 * commands the dialog procedure recorded. A dialog with no matching script, or a step that cannot
 * be carried out, ends as cancelled and leaves an entry in ModalFailures, which ClearModalScripts
 * empties.
 */
#include "dialog_fixture.h"

namespace dlgtest {
namespace {

using namespace winplat::step;

// WS_VISIBLE is not needed for the modal tests, since DialogBox shows its dialog regardless.
constexpr DWORD kDlgStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;

// Edit 10, check box 11, radio group 20 to 22, then OK and Cancel.
Tpl Form(const std::u16string& caption = u"Test") {
    Tpl t(kDlgStyle, 200, 120, caption);
    // A group runs from one WS_GROUP control to the next, so the radio buttons end where OK begins
    // and Cancel belongs to OK's group. Of the radio buttons only 20 starts with WS_TABSTOP; the
    // tab order tests depend on that.
    t.Item(kEdit, 10, kTab | WS_GROUP, {4, 4, 80, 16})
        .Item(kButton, 11, kTab | WS_GROUP | BS_AUTOCHECKBOX, {4, 20, 80, 32})
        .Item(kButton, 20, kTab | WS_GROUP | BS_AUTORADIOBUTTON, {4, 36, 80, 48})
        .Item(kButton, 21, WS_VISIBLE | BS_AUTORADIOBUTTON, {4, 50, 80, 62})
        .Item(kButton, 22, WS_VISIBLE | BS_AUTORADIOBUTTON, {4, 64, 80, 76})
        .Item(kButton, IDOK, kTab | WS_GROUP | BS_DEFPUSHBUTTON, {100, 4, 140, 18})
        .Item(kButton, IDCANCEL, kTab | BS_PUSHBUTTON, {100, 20, 140, 34});
    return t;
}

int FocusId() { return GetDlgCtrlID(GetFocus()); }

TEST_F(DialogTest, TabOrderSkipsWhatCannotTakeTheFocusAndWraps) {
    HWND dlg = Modeless(Form());
    ASSERT_NE(dlg, nullptr);
    // With the check box disabled, Tab from 10 has to pass over 11 and land on 20.
    EnableWindow(GetDlgItem(dlg, 11), FALSE);
    auto next = [&](int id, BOOL prev) {
        return GetDlgCtrlID(GetNextDlgTabItem(dlg, GetDlgItem(dlg, id), prev));
    };
    EXPECT_EQ(next(10, FALSE), 20);
    // Radio buttons 21 and 22 carry no WS_TABSTOP, so the step from 20 goes straight to OK.
    EXPECT_EQ(next(20, FALSE), IDOK);
    EXPECT_EQ(next(IDCANCEL, FALSE), 10);
    EXPECT_EQ(next(10, TRUE), IDCANCEL);
    // Without a starting control, the backward search yields the last tab stop.
    EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(dlg, nullptr, TRUE)), IDCANCEL);
    auto group = [&](int id, BOOL prev) {
        return GetDlgCtrlID(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, id), prev));
    };
    EXPECT_EQ(group(20, FALSE), 21);
    // Arrow order wraps inside the group: 22 leads to 20, and backwards 20 leads to 22, without
    // reaching OK.
    EXPECT_EQ(group(22, FALSE), 20);
    EXPECT_EQ(group(20, TRUE), 22);
    EXPECT_EQ(group(10, FALSE), 10) << "a group of one";
}

struct Seen {
    std::vector<int> focus;
};

// ctx is the test's own Seen, which has to outlive the modal call.
void NoteFocus(HWND, void* ctx) { static_cast<Seen*>(ctx)->focus.push_back(FocusId()); }

TEST_F(DialogTest, KeysMoveTheFocusCheckRadiosAndPressTheDefaultButton) {
    Seen seen;
    auto note = Call(NoteFocus, &seen);
    // One note step is reused between the key steps, so entry n of seen.focus is the focus after n
    // key steps: 10 at the start, 11 and 20 after the tabs, 21 after the arrow.
    std::vector<winplat::ModalStep> steps = {note,
                                             Keys({VK_TAB}),
                                             note,
                                             Keys({VK_TAB}),
                                             note,  // to the check box, to radio 20
                                             Keys({VK_DOWN}),
                                             note,  // radio 21, checked
                                             Keys({VK_SHIFT, VK_TAB}),
                                             note,  // shift alone, then tab back
                                             Keys({VK_RETURN})};
    INT_PTR r = Modal(Form(), nullptr, steps);
    EXPECT_EQ(r, IDOK) << "Enter presses the default button";
    std::vector<int> want = {10, 11, 20, 21, 11};
    EXPECT_EQ(seen.focus.size(), 5u);
    EXPECT_EQ(seen.focus[0], want[0]);
    EXPECT_EQ(seen.focus[1], want[1]);
    EXPECT_EQ(seen.focus[2], want[2]);
    EXPECT_EQ(seen.focus[3], want[3]);
    auto cmds = Commands();
    // No step clicks a radio button with the mouse; an automatic radio button reports BN_CLICKED
    // when the keyboard brings it the focus.
    EXPECT_NE(std::find(cmds.begin(), cmds.end(), std::make_pair(20, BN_CLICKED)), cmds.end());
    EXPECT_NE(std::find(cmds.begin(), cmds.end(), std::make_pair(21, BN_CLICKED)), cmds.end());
}

// Runs after the clicks on 11, 20 and 21, so 21 is the radio button left checked.
void CheckRadios(HWND dlg, void*) {
    EXPECT_EQ(IsDlgButtonChecked(dlg, 21), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 20), BST_UNCHECKED);
    EXPECT_TRUE(GetWindowLongPtrW(GetDlgItem(dlg, 21), GWL_STYLE) & WS_TABSTOP)
        << "the checked radio button is the group's tab stop";
    // The tab stop moves with the check mark, so 20 loses the style it was created with.
    EXPECT_FALSE(GetWindowLongPtrW(GetDlgItem(dlg, 20), GWL_STYLE) & WS_TABSTOP);
    // Clears the range 20 to 22 except for 22. Check box 11 lies outside the range and keeps its
    // mark.
    CheckRadioButton(dlg, 20, 22, 22);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 21), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 22), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 11), BST_CHECKED);
}

// Called between the press and the release on Cancel, while Cancel has the focus and has taken the
// default style from OK.
void CheckDefault(HWND dlg, void*) {
    // The focused push button is the default; Enter presses it.
    EXPECT_EQ(GetWindowLongPtrW(GetDlgItem(dlg, IDCANCEL), GWL_STYLE) & BS_TYPEMASK,
              BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongPtrW(GetDlgItem(dlg, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

TEST_F(DialogTest, ClicksCheckButtonsAndTheDefaultFollowsTheFocus) {
    // Commands no longer end the dialog, so the 7 can come only from the End step.
    Proc().endOnCommand = false;
    INT_PTR r = Modal(
        Form(), nullptr,
        {Click(11), Click(20), Click(21), Call(CheckRadios, nullptr), MousePress(IDCANCEL, {2, 2}),
         Call(CheckDefault, nullptr), MouseRelease(IDCANCEL, {-20, -20}), End(7)});
    EXPECT_EQ(r, 7);
    auto cmds = Commands();
    // The edit has the first focus, so the click on 11 makes it report EN_KILLFOCUS first, and
    // only once because the focus never returns there. Cancel is missing because the release at
    // -20, -20 falls outside it.
    std::vector<std::pair<int, int>> want = {
        {10, EN_KILLFOCUS}, {11, BN_CLICKED}, {20, BN_CLICKED}, {21, BN_CLICKED}};
    ASSERT_GE(cmds.size(), 1u);
    std::vector<std::pair<int, int>> got;
    // Other notifications may be recorded too; they are left out before the exact comparison.
    for (auto c : cmds)
        if (c.second == BN_CLICKED || c.second == EN_KILLFOCUS) got.push_back(c);
    EXPECT_EQ(got, want) << "a release outside the button is no click";
}

void TypeAndClickCheck(HWND dlg, void*) {
    WCHAR buf[32];
    GetDlgItemTextW(dlg, 10, buf, 32);
    EXPECT_EQ(std::u16string(buf), u"typed");
}

TEST_F(DialogTest, AnEditsKillFocusComesBeforeTheClickOfTheButtonTakingIt) {
    INT_PTR r =
        Modal(Form(), nullptr, {Type(10, u"typed"), Call(TypeAndClickCheck, nullptr), Click(IDOK)});
    EXPECT_EQ(r, IDOK);
    auto cmds = Commands();
    auto kill = std::find(cmds.begin(), cmds.end(), std::make_pair(10, EN_KILLFOCUS));
    auto click = std::find(cmds.begin(), cmds.end(), std::make_pair(IDOK, BN_CLICKED));
    ASSERT_NE(kill, cmds.end());
    ASSERT_NE(click, cmds.end());
    // Both iterators point into the same list, so the smaller one was recorded earlier.
    EXPECT_LT(kill, click);
    // Typing "typed" changes the edit once per character, hence five.
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), std::make_pair(10, EN_CHANGE)), 5);
}

TEST_F(DialogTest, EscapeCancelsAndAnUnscriptedIdleLoopFailsAsCancelled) {
    EXPECT_EQ(Modal(Form(), nullptr, {Keys({VK_ESCAPE})}), IDCANCEL);
    EXPECT_TRUE(winplat::ModalFailures().empty());
    // No script was queued for this caption, so the dialog is cancelled and the failure is
    // recorded.
    EXPECT_EQ(DialogBoxIndirectParamW(kInstance, Form(u"Other").get(), nullptr, TestDlgProc, 0),
              IDCANCEL);
    ASSERT_EQ(winplat::ModalFailures().size(), 1u);
    EXPECT_NE(winplat::ModalFailures()[0].find("without a script"), std::string::npos);
    // Empties the failure list, so that the count of 1 below belongs to the missing control alone.
    winplat::ClearModalScripts();
    Proc().endOnCommand = false;
    EXPECT_EQ(Modal(Form(), nullptr, {Click(99)}), IDCANCEL);
    EXPECT_EQ(winplat::ModalFailures().size(), 1u) << "a step on a missing control";
    winplat::ClearModalScripts();
    EXPECT_EQ(winplat::LiveWindows(), 0u);
}

// Carries results out of the nested callbacks. The test sets owner, InOuter sets outer and inner,
// and InInner the rest. The flags start as false, so a callback that never ran fails the checks.
struct Nest {
    HWND owner;
    HWND outer = nullptr;
    bool ownerDisabled = false, outerDisabled = false, innerEnabled = false;
    int box = 0;
    INT_PTR inner = 0;
};

void InInner(HWND inner, void* ctx) {
    auto* n = static_cast<Nest*>(ctx);
    n->ownerDisabled = !IsWindowEnabled(n->owner);
    n->outerDisabled = !IsWindowEnabled(n->outer);
    // The answer has to be queued first, because MessageBoxW returns only once the box is closed.
    winplat::ScriptMessageBoxAnswer(IDYES);
    n->box = MessageBoxW(GetDlgItem(inner, 10), u"Sure?", u"Question", MB_YESNO);
    // Read after the box has closed, to show that the inner dialog was enabled again.
    n->innerEnabled = IsWindowEnabled(inner) != 0;
}

void InOuter(HWND outer, void* ctx) {
    auto* n = static_cast<Nest*>(ctx);
    n->outer = outer;
    // Queued before the call that blocks on it, and found by the caption "Inner". Its End(42)
    // becomes n->inner.
    winplat::ScriptModal({nullptr, 0, u"", u"Inner", {Call(InInner, n), End(42)}});
    n->inner = DialogBoxIndirectParamW(kInstance, Form(u"Inner").get(), outer, TestDlgProc, 0);
    EXPECT_TRUE(IsWindowEnabled(outer)) << "the inner dialog gave its owner back";
}

TEST_F(DialogTest, NestedModalDialogsAndAMessageBoxDisableTheirOwnersInTurn) {
    HWND owner = Top({0, 0, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Nest n{owner};
    // The owner opens the outer dialog, which opens the inner one, which opens the message box.
    // The endings 5 and 42 differ, so a result handed to the wrong level would show.
    INT_PTR r = Modal(Form(u"Outer"), owner, {Call(InOuter, &n), End(5)}, u"Outer");
    EXPECT_EQ(r, 5);
    EXPECT_EQ(n.inner, 42);
    EXPECT_EQ(n.box, IDYES);
    EXPECT_TRUE(n.ownerDisabled);
    EXPECT_TRUE(n.outerDisabled);
    EXPECT_TRUE(n.innerEnabled) << "the message box gave its owner back";
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    auto calls = winplat::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, u"Question");
}

TEST_F(DialogTest, MessageBoxesTakeScriptsByCaptionAndFailUnscripted) {
    winplat::ScriptModal({nullptr, 0, u"", u"Ask", {Advance(100), End(IDNO)}});
    DWORD before = GetTickCount();
    EXPECT_EQ(MessageBoxW(nullptr, u"?", u"Ask", MB_YESNO), IDNO);
    EXPECT_EQ(GetTickCount() - before, 100u);
    // The first call used up the script, so the same caption now finds none: the box returns 0 and
    // one failure is noted.
    EXPECT_EQ(MessageBoxW(nullptr, u"?", u"Ask", MB_YESNO), 0);
    ASSERT_EQ(winplat::ModalFailures().size(), 1u);
    winplat::ClearModalScripts();
}

TEST_F(DialogTest, ScriptsMatchByTemplateAndInstanceBeforeCaption) {
    // Asks for template number 30, which a template passed by pointer does not have, so this
    // script stays unused until it is cleared below.
    winplat::ScriptModal({kInstance, 30, u"", u"", {End(30)}});
    winplat::ScriptModal({nullptr, 0, u"", u"Test", {End(1)}});
    EXPECT_EQ(DialogBoxIndirectParamW(kInstance, Form().get(), nullptr, TestDlgProc, 0), 1)
        << "an in-memory template has no number: the caption script serves it";
    winplat::ClearModalScripts();
}

}  // namespace
}  // namespace dlgtest
