/*
 * Opens property sheets under scripted input and compares the notifications and callbacks their
 * pages receive with exact, ordered lists. A typical test sets answers in the shared log, builds
 * pages and a header, queues a script and calls PropertySheetW, which plays the steps before it
 * returns. Functions run as steps inspect the open sheet, reaching state through the log or a
 * context pointer. Taking the events also empties them, so a list covers only what happened since
 * the last take, and moving a take changes what the next list must hold.
 */
#include "sheet_fixture.h"

namespace sheettest {
namespace {

using namespace winplat::step;

// Events recorded between script steps.
struct Seen {
    // One entry for each Note step, in script order. The first also holds whatever was recorded
    // before the sheet opened, such as ADDREF.
    std::vector<Events> steps;
};
// The context is a Seen on the test's stack; it stays alive because PropertySheetW runs the steps
// before returning.
void Note(HWND, void* ctx) { static_cast<Seen*>(ctx)->steps.push_back(SheetTest::Take()); }

// Asks the sheet instead of the log, so that comparing the result with L().pages checks one
// against the other.
HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

TEST_F(SheetTest, PagesAreMadeOnFirstShowAndOnlyMadePagesHearCancel) {
    PROPSHEETPAGEW pages[] = {Page(0, u"First"), Page(1, u"Second"), Page(2, u"Third")};
    // Starts at page 1, so that page 0 is never shown and its window never made.
    PROPSHEETHEADERW h = Header(pages, 3, 0, 1);
    Seen seen;
    Script(u"Sheet",
           {Call(Note, &seen), Choose(ID_PSTABCONTROL, 2), Call(Note, &seen), Click(IDCANCEL)});
    EXPECT_EQ(PropertySheetW(&h), 0);
    ASSERT_EQ(seen.steps.size(), 2u);
    // All three pages are referenced up front, but only the start page is created.
    EXPECT_EQ(seen.steps[0],
              (Events{"ADDREF0", "ADDREF1", "ADDREF2", "CREATE1", "INIT1", "SETACTIVE1"}));
    EXPECT_EQ(seen.steps[1], (Events{"KILLACTIVE1", "CREATE2", "INIT2", "SETACTIVE2"}));
    // Only the current page is asked about cancelling. RESET then goes in page order to the pages
    // that have windows, and RELEASE to all three.
    EXPECT_EQ(Take(),
              (Events{"QUERYCANCEL2", "RESET1", "RESET2", "RELEASE0", "RELEASE1", "RELEASE2"}))
        << "page 0 was never made: no RESET, but its RELEASE";
    // WM_INITDIALOG and the callback both get the sheet's own copy.
    EXPECT_NE(L().initRecords[1], &pages[1]);
    // The copies have been released by now, so only the addresses are compared; reading through
    // them would not be valid.
    EXPECT_EQ(L().initRecords[1], L().callbackRecords[1]);
}

// Runs while the sheet is open, because the recorded pointer is to the sheet's copy and dies with
// it. By then the caller has altered both the title and the lParam it passed in.
void CheckCopy(HWND sheet, void*) {
    const PROPSHEETPAGEW* copy = L().initRecords[0];
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->lParam, 0);
    EXPECT_EQ(std::u16string(copy->pszTitle), u"Kept") << "the title was copied at creation";
    WCHAR text[32] = {};
    TCITEMW item{TCIF_TEXT, 0, 0, text, 32, 0, 0};
    HWND tab = GetDlgItem(sheet, ID_PSTABCONTROL);
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(text), u"Kept");
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 2);
    // A tab control may point pszText at its own text instead of filling the buffer, so the
    // pointer is set again before the next query.
    item.pszText = text;
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(text), u"Memory page") << "without a title: the template's caption";
}

TEST_F(SheetTest, CreatePageCopiesTheDescriptionAndItsTitle) {
    std::u16string title = u"Kept";
    PROPSHEETPAGEW d = Page(0, title.c_str());
    HPROPSHEETPAGE handles[2] = {CreatePropertySheetPageW(&d), nullptr};
    PROPSHEETPAGEW untitled = Page(1, nullptr);
    handles[1] = CreatePropertySheetPageW(&untitled);
    ASSERT_NE(handles[0], nullptr);
    ASSERT_NE(handles[1], nullptr);
    // Changed after creation on purpose. Had the page kept the caller's pointer, the tab would
    // read "Changed"; had it read lParam late, the page would be logged as number 5.
    title = u"Changed";
    d.lParam = 5;
    PROPSHEETHEADERW h = Header(nullptr, 2);
    // phpage and ppsp share storage. Clearing the flags that Header set makes the sheet read the
    // array as handles.
    h.dwFlags = 0;
    h.phpage = handles;
    Script(u"Sheet", {Call(CheckCopy, nullptr), Click(IDOK)});
    EXPECT_EQ(PropertySheetW(&h), 1);
}

TEST_F(SheetTest, BadPageDescriptionsAreRefused) {
    PROPSHEETPAGEW small = Page(0, u"x");
    // Eight bytes cover only dwSize and dwFlags, too little for a page description.
    small.dwSize = 8;
    PROPSHEETPAGEW noTemplate = Page(0, u"x");
    noTemplate.pResource = nullptr;
    for (const PROPSHEETPAGEW* p :
         {static_cast<const PROPSHEETPAGEW*>(nullptr), static_cast<const PROPSHEETPAGEW*>(&small),
          static_cast<const PROPSHEETPAGEW*>(&noTemplate)}) {
        // A known value first, so that an error left by an earlier call cannot satisfy the check.
        SetLastError(wintest::kSentinel);
        EXPECT_EQ(CreatePropertySheetPageW(p), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // The refusal has to come before ADDREF, or a callback would see a page that never existed.
    EXPECT_TRUE(Take().empty()) << "no callback for a refused page";
    SetLastError(wintest::kSentinel);
    EXPECT_FALSE(DestroyPropertySheetPage(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(SheetTest, ANonZeroKillActiveKeepsThePage) {
    L().answers[0].killActive = TRUE;
    PROPSHEETPAGEW pages[] = {Page(0, u"First"), Page(1, u"Second")};
    PROPSHEETHEADERW h = Header(pages, 2);
    Seen seen;
    // The unary plus turns a lambda without captures into a plain function pointer, the form of
    // the other step functions. Data therefore comes in through the log or the context.
    auto check = +[](HWND sheet, void*) {
        EXPECT_EQ(CurrentPage(sheet), L().pages[0]);
        EXPECT_EQ(SendMessageW(GetDlgItem(sheet, ID_PSTABCONTROL), TCM_GETCURSEL, 0, 0), 0);
        EXPECT_FALSE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0)) << "PSM_SETCURSEL asks too";
    };
    // Ends the sheet without a button, since OK would ask page 0 with PSN_KILLACTIVE again and
    // page 0 still answers TRUE.
    Script(u"Sheet", {Choose(ID_PSTABCONTROL, 1), Call(check, nullptr), Call(Note, &seen), End(0)});
    PropertySheetW(&h);
    ASSERT_EQ(seen.steps.size(), 1u);
    // The first KILLACTIVE0 comes from choosing the tab, the second from PSM_SETCURSEL inside
    // check. Neither is followed by CREATE1, so the question comes before the new page is made.
    EXPECT_EQ(seen.steps[0], (Events{"ADDREF0", "ADDREF1", "CREATE0", "INIT0", "SETACTIVE0",
                                     "KILLACTIVE0", "KILLACTIVE0"}))
        << "page 1 never made";
    Take();
}

TEST_F(SheetTest, OkAppliesEveryMadePageAndARefusalMakesThatPageCurrent) {
    L().answers[1].apply = PSNRET_INVALID;
    // One refusal only: the count falls to 0 on the first OK, so the second OK can close the
    // sheet.
    L().answers[1].invalidApplies = 1;
    PROPSHEETPAGEW pages[] = {Page(0, u"First"), Page(1, u"Second"), Page(2, u"Third")};
    PROPSHEETHEADERW h = Header(pages, 3);
    Seen seen;
    auto current = +[](HWND sheet, void*) { EXPECT_EQ(CurrentPage(sheet), L().pages[1]); };
    // Visiting page 1 and going back makes pages 0 and 1 but leaves page 2 without a window. The
    // first Note drops the events of that visit.
    Script(u"Sheet", {Choose(ID_PSTABCONTROL, 1), Choose(ID_PSTABCONTROL, 0), Call(Note, &seen),
                      Click(IDOK), Call(Note, &seen), Call(current, nullptr), Click(IDOK)});
    EXPECT_EQ(PropertySheetW(&h), 1);
    ASSERT_EQ(seen.steps.size(), 2u);
    // The current page must agree to lose activation before any page applies. Page 1 then refuses
    // and is activated, and the sheet stays open.
    EXPECT_EQ(seen.steps[1], (Events{"KILLACTIVE0", "APPLY0(ok)", "APPLY1(ok)", "SETACTIVE1"}));
    // Page 0 applies a second time although it accepted before: each OK goes through all made
    // pages again. Page 2 gets only its RELEASE, and no page gets RESET.
    EXPECT_EQ(Take(), (Events{"KILLACTIVE1", "APPLY0(ok)", "APPLY1(ok)", "RELEASE0", "RELEASE1",
                              "RELEASE2"}));
}

TEST_F(SheetTest, QueryCancelKeepsTheSheetAndHelpGoesToTheCurrentPage) {
    L().answers[0].queryCancel = TRUE;
    PROPSHEETPAGEW pages[] = {Page(0, u"First", PSP_USECALLBACK | PSP_HASHELP), Page(1, u"Second")};
    // The header flag gives the sheet its Help button; the page's PSP_HASHELP decides whether it
    // is enabled while that page is current.
    PROPSHEETHEADERW h = Header(pages, 2, PSH_HASHELP);
    Seen seen;
    auto helpState = +[](HWND sheet, void*) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDHELP))) << "page 0 has help";
    };
    auto noHelp = +[](HWND sheet, void*) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDHELP))) << "page 1 has none";
        L().answers[0].queryCancel = 0;
    };
    // The first Cancel is refused by page 0 and leaves the sheet open for the next steps. Escape
    // later acts as Cancel, this time with page 1 current.
    Script(u"Sheet", {Call(helpState, nullptr), Click(IDHELP), Click(IDCANCEL), Call(Note, &seen),
                      Choose(ID_PSTABCONTROL, 1), Call(noHelp, nullptr), Keys({VK_ESCAPE})});
    EXPECT_EQ(PropertySheetW(&h), 0);
    ASSERT_EQ(seen.steps.size(), 1u);
    EXPECT_EQ(seen.steps[0], (Events{"ADDREF0", "ADDREF1", "CREATE0", "INIT0", "SETACTIVE0",
                                     "HELP0", "QUERYCANCEL0"}));
    Events rest = Take();
    // Guards the iterator arithmetic below. The first four events belong to the change to page 1:
    // one from the page left, three from the page made.
    ASSERT_GE(rest.size(), 4u);
    EXPECT_EQ(Events(rest.begin() + 4, rest.end()),
              (Events{"QUERYCANCEL1", "RESET0", "RESET1", "RELEASE0", "RELEASE1"}));
}

// Marks page 0 changed, unmarks it, tries a window that is no page, and marks it once more. It
// must leave page 0 changed, because the script's next click needs Apply enabled.
void Changes(HWND sheet, void*) {
    HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
    EXPECT_FALSE(IsWindowEnabled(apply));
    EXPECT_TRUE(SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(L().pages[0]), 0));
    EXPECT_EQ(winplat::ChangedSheetPages(sheet), std::vector<int>{0});
    EXPECT_TRUE(IsWindowEnabled(apply));
    SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(L().pages[0]), 0);
    EXPECT_TRUE(winplat::ChangedSheetPages(sheet).empty());
    EXPECT_FALSE(IsWindowEnabled(apply));
    EXPECT_FALSE(SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(sheet), 0))
        << "not a page";
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(L().pages[0]), 0);
}

void AfterApply(HWND sheet, void*) {
    EXPECT_TRUE(winplat::ChangedSheetPages(sheet).empty());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
    // Starts the test's final list at the page change below.
    SheetTest::Take();
    EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
    EXPECT_EQ(CurrentPage(sheet), L().pages[1]);
    // Presses OK from inside the step, which is why the script has no click to close the sheet.
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
}

TEST_F(SheetTest, ChangesEnableApplyAndPressButtonActsAsTheButton) {
    PROPSHEETPAGEW pages[] = {Page(0, u"First"), Page(1, u"Second")};
    PROPSHEETHEADERW h = Header(pages, 2);
    Seen seen;
    Script(u"Sheet", {Call(Changes, nullptr), Call(Note, &seen), Click(ID_APPLY_NOW),
                      Call(Note, &seen), Call(AfterApply, nullptr)});
    EXPECT_EQ(PropertySheetW(&h), 1);
    ASSERT_EQ(seen.steps.size(), 2u);
    // Apply asks the current page and applies the made pages but leaves the sheet open. Page 1 has
    // no window yet and hears nothing.
    EXPECT_EQ(seen.steps[1], (Events{"KILLACTIVE0", "APPLY0(apply)"}));
    EXPECT_EQ(Take(), (Events{"KILLACTIVE0", "CREATE1", "INIT1", "SETACTIVE1", "KILLACTIVE1",
                              "APPLY0(ok)", "APPLY1(ok)", "RELEASE0", "RELEASE1"}));
}

TEST_F(SheetTest, HeaderFlagsChooseTitleButtonsAndStartPage) {
    PROPSHEETPAGEW pages[] = {Page(0, u"First"), Page(1, u"Second")};
    PROPSHEETHEADERW h = Header(pages, 2, PSH_PROPTITLE | PSH_NOAPPLYNOW | PSH_USEPSTARTPAGE);
    // pStartPage shares storage with nStartPage, and the flag makes the sheet look for a page with
    // this title instead of taking an index.
    h.pStartPage = u"Second";
    auto check = +[](HWND sheet, void*) {
        EXPECT_EQ(GetDlgItem(sheet, ID_APPLY_NOW), nullptr);
        EXPECT_EQ(GetDlgItem(sheet, IDHELP), nullptr);
        EXPECT_EQ(CurrentPage(sheet), L().pages[1]);
        EXPECT_EQ(GetParent(CurrentPage(sheet)), sheet) << "pages are children of the sheet";
        EXPECT_TRUE(GetWindowLongPtrW(CurrentPage(sheet), GWL_STYLE) & WS_CHILD);
        // The template asks for WS_CAPTION, so the sheet has to take it off. The style is two
        // bits, and the check fails if either remains.
        EXPECT_FALSE(GetWindowLongPtrW(CurrentPage(sheet), GWL_STYLE) & WS_CAPTION);
    };
    // PSH_PROPTITLE adds to the caption, so the script has to wait for the longer one.
    Script(u"Sheet Properties", {Call(check, nullptr), Type(100, u"typed"), Click(IDOK)});
    EXPECT_EQ(PropertySheetW(&h), 1);
}

// Pins down who owns the handles. PropertySheetW releases the pages it was given even when it
// fails, but with a count of 0 it was given none, and they remain the caller's to destroy.
TEST_F(SheetTest, ReleaseGoesOnceToEveryPageEvenWhenTheSheetCannotBeShown) {
    struct Case {
        const char* what;
        DWORD flags;
        UINT pages;
    } cases[] = {
        {"a wizard is not offered", PSH_WIZARD, 2},
        {"no pages", 0, 0},
    };
    for (const Case& c : cases) {
        PROPSHEETPAGEW d[] = {Page(0, u"First"), Page(1, u"Second")};
        HPROPSHEETPAGE handles[] = {CreatePropertySheetPageW(&d[0]),
                                    CreatePropertySheetPageW(&d[1])};
        // Drops the ADDREF events, so that the lists below hold releases alone.
        Take();
        PROPSHEETHEADERW h = Header(nullptr, c.pages, c.flags);
        h.dwFlags &= ~static_cast<DWORD>(PSH_PROPSHEETPAGE);
        h.phpage = handles;
        EXPECT_EQ(PropertySheetW(&h), -1) << c.what;
        if (c.pages) {
            EXPECT_EQ(Take(), (Events{"RELEASE0", "RELEASE1"})) << c.what;
        } else {
            DestroyPropertySheetPage(handles[0]);
            DestroyPropertySheetPage(handles[1]);
            EXPECT_EQ(Take(), (Events{"RELEASE0", "RELEASE1"})) << c.what;
        }
        // A released handle must be recognised as dead, not released a second time.
        EXPECT_FALSE(DestroyPropertySheetPage(handles[0])) << "released already";
    }
    EXPECT_EQ(PropertySheetW(nullptr), -1);
}

// Covers both outcomes of a refused PSPCB_CREATE: with a page already showing, the sheet stays on
// it; for the start page there is nothing to fall back on and the sheet fails.
TEST_F(SheetTest, ARefusedCreateKeepsTheCurrentPage) {
    L().answers[1].create = 0;
    PROPSHEETPAGEW pages[] = {Page(0, u"First"), Page(1, u"Second")};
    PROPSHEETHEADERW h = Header(pages, 2);
    auto check = +[](HWND sheet, void*) {
        EXPECT_EQ(CurrentPage(sheet), L().pages[0]);
        EXPECT_EQ(SendMessageW(GetDlgItem(sheet, ID_PSTABCONTROL), TCM_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(L().pages[1], nullptr);
    };
    Script(u"Sheet", {Choose(ID_PSTABCONTROL, 1), Call(check, nullptr), Click(IDOK)});
    EXPECT_EQ(PropertySheetW(&h), 1);
    L().answers[0].create = 0;
    PROPSHEETHEADERW none = Header(pages, 1);
    Take();
    // No script is queued, since this sheet never opens. The page was referenced before the
    // refusal, so its RELEASE is still due.
    EXPECT_EQ(PropertySheetW(&none), -1) << "the start page cannot be made";
    EXPECT_EQ(Take(), (Events{"ADDREF0", "CREATE0", "RELEASE0"}));
}

// Runs as a step of the outer sheet, so this PropertySheetW is nested in the outer one. Its script
// is queued here, just before the call, and page number 3 keeps its log slot apart from the outer
// page 0.
void Inner(HWND, void*) {
    static PROPSHEETPAGEW inner[] = {Page(3, u"Inner page")};
    PROPSHEETHEADERW h = Header(inner, 1, 0, 0, u"Inner");
    h.hwndParent = L().pages[0];
    SheetTest::Script(u"Inner", {Click(IDOK)});
    EXPECT_EQ(PropertySheetW(&h), 1);
    EXPECT_EQ(SheetTest::Take(), (Events{"ADDREF3", "CREATE3", "INIT3", "SETACTIVE3", "KILLACTIVE3",
                                         "APPLY3(ok)", "RELEASE3"}));
}

TEST_F(SheetTest, ASheetOpensFromAPageOfAnother) {
    PROPSHEETPAGEW pages[] = {Page(0, u"Outer page")};
    PROPSHEETHEADERW h = Header(pages, 1);
    // The first step discards the outer sheet's opening events, so that Inner's list holds only
    // its own page's.
    Script(u"Sheet", {Call(
                          +[](HWND, void*) { SheetTest::Take(); }, nullptr),
                      Call(Inner, nullptr), Click(IDCANCEL)});
    EXPECT_EQ(PropertySheetW(&h), 0);
    // The inner sheet's OK neither closed the outer one nor sent its page anything.
    EXPECT_EQ(Take(), (Events{"QUERYCANCEL0", "RESET0", "RELEASE0"}));
}

TEST_F(SheetTest, PagesComeFromTheInstanceTemplates) {
    PROPSHEETPAGEW p = Page(0, nullptr, PSP_DEFAULT);
    // Page always adds PSP_DLGINDIRECT, so the flags are overwritten to have the template looked
    // up by number in hInstance. This also turns the callback off.
    p.dwFlags = PSP_DEFAULT;
    p.hInstance = module_;
    p.pszTemplate = MAKEINTRESOURCEW(100);
    PROPSHEETPAGEW missing = p;
    // The library has no dialog 101. One page without a template makes the whole sheet fail, even
    // though the page before it is complete.
    missing.pszTemplate = MAKEINTRESOURCEW(101);
    missing.lParam = 1;
    PROPSHEETPAGEW both[] = {p, missing};
    PROPSHEETHEADERW bad = Header(both, 2);
    EXPECT_EQ(PropertySheetW(&bad), -1) << "a page without its template";
    PROPSHEETHEADERW h = Header(&p, 1);
    auto check = +[](HWND sheet, void*) {
        WCHAR text[32] = {};
        TCITEMW item{TCIF_TEXT, 0, 0, text, 32, 0, 0};
        SendMessageW(GetDlgItem(sheet, ID_PSTABCONTROL), TCM_GETITEMW, 0,
                     reinterpret_cast<LPARAM>(&item));
        // With no title given, the tab takes the caption of the resource template.
        EXPECT_EQ(std::u16string(text), u"Resource page");
        EXPECT_NE(GetDlgItem(CurrentPage(sheet), 100), nullptr);
    };
    Script(u"Sheet", {Call(check, nullptr), Click(IDOK)});
    EXPECT_EQ(PropertySheetW(&h), 1);
}

}  // namespace
}  // namespace sheettest
