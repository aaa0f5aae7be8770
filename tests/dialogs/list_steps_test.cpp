// Modal scripts choose items of lists and combo boxes as a user does, and
// the picture of a dialog with an owner-drawn picture list and an open
// drop-down list.
#include <filesystem>

#include "list_trace.h"

namespace dlgtest {
namespace {

using namespace winplat::step;

// The list ids start at 10 because TraceAnswers drops commands with ids below that, which keeps
// IDOK out of the trace.
constexpr WORD kPictures = 10, kPapers = 20, kNames = 30;

// A picture list as the driver's pages have them (one item per column,
// four columns shown), an owner-drawn drop-down list and a text list.
Tpl Sample() {
    // The picture list has no LBS_HASSTRINGS, so what is added to it is the item's data itself.
    // The combo box has strings and needs its data set separately. The height of the combo's
    // rectangle covers the opened list as well as the field.
    Tpl t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 200, 120, u"Lists");
    t.Item(kListBox, kPictures,
           WS_VISIBLE | WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_NOTIFY,
           {4, 4, 196, 40})
        .Item(kComboBox, kPapers,
              WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                  CBS_HASSTRINGS,
              {4, 46, 100, 110})
        .Item(kListBox, kNames, WS_VISIBLE | WS_TABSTOP | WS_BORDER | LBS_NOTIFY,
              {110, 46, 196, 96})
        .Item(kButton, IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {150, 100, 196, 114},
              u"OK");
    return t;
}

INT_PTR SampleAnswers(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        HWND pictures = GetDlgItem(dlg, kPictures);
        RECT c;
        // A quarter of the client width per column and the full height per item give one row with
        // four columns in view, so items 4 and 5 start out of sight.
        GetClientRect(pictures, &c);
        SendMessageW(pictures, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(c.right / 4), 0);
        SendMessageW(pictures, LB_SETITEMHEIGHT, 0, c.bottom);
        for (int i = 0; i < 6; ++i) SendMessageW(pictures, LB_ADDSTRING, 0, 1 + i);
        SendMessageW(pictures, LB_SETCURSEL, 0, 0);
        for (int i = 0; i < 5; ++i) {
            SendDlgItemMessageW(dlg, kPapers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
            // Data is the index plus one in both owner-drawn controls, so the item of data 3 is at
            // index 2, and no item has the 0 that an untouched trace holds.
            SendDlgItemMessageW(dlg, kPapers, CB_SETITEMDATA, static_cast<WPARAM>(i), 1 + i);
        }
        SendDlgItemMessageW(dlg, kPapers, CB_SETCURSEL, 0, 0);
        for (const char16_t* s : {u"Alpha", u"Beta", u"Gamma"})
            SendDlgItemMessageW(dlg, kNames, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // Returning 0 hands WM_INITDIALOG back to TestDlgProc, which then answers with initAnswer.
        return FALSE;
    }
    return TraceAnswers(dlg, msg, wp, lp);
}

class ListStepsTest : public ListTraceTest<SampleAnswers> {
protected:
    // The script is stored before the dialog is opened, because a modal dialog does not return
    // until a step has ended it. The caption given is the title in the template.
    static INT_PTR Run(std::vector<winplat::ModalStep> steps) {
        return Modal(Sample(), nullptr, std::move(steps), u"Lists");
    }
};

struct Chosen {
    LRESULT pictures, papers, names;
};

// Runs as a step of the script, while the dialog is still open: after the closing click the
// controls no longer exist to be asked.
void ReadChoices(HWND dlg, void* out) {
    *static_cast<Chosen*>(out) = {SendDlgItemMessageW(dlg, kPictures, LB_GETCURSEL, 0, 0),
                                  SendDlgItemMessageW(dlg, kPapers, CB_GETCURSEL, 0, 0),
                                  SendDlgItemMessageW(dlg, kNames, LB_GETCURSEL, 0, 0)};
}

TEST_F(ListStepsTest, ChooseStepsClickItemsByIndexOrDataAndAreReportedAsAUsersChoice) {
    Chosen chosen{};
    EXPECT_EQ(Run({Choose(kPictures, 5), ChooseData(kPapers, 3), Choose(kNames, 1),
                   Call(ReadChoices, &chosen), Click(IDOK)}),
              IDOK);
    EXPECT_EQ(chosen.pictures, 5) << "scrolled into view and clicked";
    EXPECT_EQ(chosen.papers, 2) << "the item of data 3";
    EXPECT_EQ(chosen.names, 1);
    // LBN_SELCHANGE and CBN_SELCHANGE are both 1, so the three choices count alike. The selections
    // made in SampleAnswers add nothing, since setting one by message is not reported.
    EXPECT_EQ(std::count(Trace().events.begin(), Trace().events.end(), "N1"), 3);
    ExpectPaintedChoice();
}

TEST_F(ListStepsTest, KeysReachTheFocusedListThroughTheDialog) {
    Chosen chosen{};
    // Each Choose leaves the focus on its list, and the keys that follow go there: paper 1 and two
    // steps down give 3, picture 0 and one step right give 1.
    EXPECT_EQ(Run({Choose(kPapers, 1), Keys({VK_DOWN, VK_DOWN}), Choose(kPictures, 0),
                   Keys({VK_RIGHT}), Call(ReadChoices, &chosen), Click(IDOK)}),
              IDOK);
    EXPECT_EQ(chosen.papers, 3);
    EXPECT_EQ(chosen.pictures, 1);
    ExpectPaintedChoice();
}

TEST_F(ListStepsTest, ChoosingWhatIsNotThereFailsTheStep) {
    // The pictures end at index 5, the papers' data at 5, and IDOK is a button without items. Each
    // iteration clears the failure it provoked, because TearDown expects none to be left.
    for (auto s : {Choose(kPictures, 6), ChooseData(kPapers, 9), Choose(IDOK, 0)}) {
        winplat::ClearModalScripts();
        EXPECT_EQ(Run({s}), IDCANCEL);
        ASSERT_EQ(winplat::ModalFailures().size(), 1u);
        EXPECT_NE(winplat::ModalFailures()[0].find("cannot be carried out"), std::string::npos);
        winplat::ClearModalScripts();
    }
}

// The dialog as its script sees it with the paper list open.
void CheckOpenList(HWND dlg, void*) {
    // The open list is a window of its own and not a child that GetDlgItem finds in the dialog,
    // but it holds the mouse capture while it is open.
    HWND dropped = GetCapture();
    ASSERT_NE(dropped, nullptr);
    ASSERT_TRUE(IsWindowVisible(dropped));
    winplat::WindowPicture pic;
    ASSERT_TRUE(winplat::TakeWindowPicture(dropped, false, &pic));
    RECT r{};
    // The script chose the paper of data 4, which is index 3. The centre of the item lies well
    // inside the frame that PaintItem draws.
    SendMessageW(dropped, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(pic.At((r.left + r.right) / 2, (r.top + r.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT))
        << "the selection lit in the open list";
    ASSERT_TRUE(winplat::TakeWindowPicture(dlg, false, &pic));
    HWND pictures = GetDlgItem(dlg, kPictures);
    SendMessageW(pictures, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r));
    // The picture is now that of the whole dialog, so the item's rectangle must be moved from the
    // list's coordinates to the dialog's.
    MapWindowPoints(pictures, dlg, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(pic.At((r.left + r.right) / 2, (r.top + r.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT))
        << "the chosen picture";
}

TEST_F(ListStepsTest, ADialogWithAnOpenDropDownListLeavesItsPicture) {
    std::filesystem::create_directories(TQ_PICTURE_DIR);
    std::string path = std::string(TQ_PICTURE_DIR) + "/owner_drawn_lists.png";
    // A picture left by an earlier run would satisfy the checks at the end, so it is removed
    // first.
    std::filesystem::remove(path);
    // The click on the combo box opens its list, and both the check and the picture are taken
    // before Escape closes it. Escape must close the list alone: had it reached the dialog, the
    // result would be IDCANCEL and not IDOK.
    EXPECT_EQ(
        Run({Choose(kPictures, 4), ChooseData(kPapers, 4), Click(kPapers),
             Call(CheckOpenList, nullptr), Picture(path), Keys({VK_ESCAPE}),
             Call(
                 [](HWND dlg, void*) {
                     EXPECT_FALSE(SendDlgItemMessageW(dlg, kPapers, CB_GETDROPPEDSTATE, 0, 0));
                 },
                 nullptr),
             Click(IDOK)}),
        IDOK);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

}  // namespace
}  // namespace dlgtest
