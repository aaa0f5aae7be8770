// Combo boxes: choosing in the dropped list and by keys, each choice shown
// in the field before CBN_SELCHANGE, silent messages, the heights of the
// field and the items, and the edit of CBS_DROPDOWN.
#include "list_trace.h"

namespace dlgtest {
namespace {

// Owner drawing makes the combo ask its parent to measure and paint, which the trace records.
// CBS_HASSTRINGS keeps the texts in the control, so that they can be read and searched.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;

// Drives one combo box and compares the words the trace collects. An N word carries the CBN_ code,
// as N1 for CBN_SELCHANGE, an M word a measured item and a D word a drawn one, with a final e for
// the field. Item -1 stands for the field when measuring and for no item when drawing.
class ComboBoxTest : public ListTraceTest<TraceAnswers> {
protected:
    // A shown dialog with combo 20 of five items (data 1 + index), the
    // first selected, painted.
    HWND Shown(DWORD style = kDropList) {
        // Heights a test wants answered must be in the trace before this, because the combo asks
        // for them while it is being created.
        Tpl t(WS_POPUP | WS_VISIBLE, 160, 100);
        t.Item(kComboBox, 20, WS_VISIBLE | WS_VSCROLL | style, {4, 4, 104, 90});
        HWND dlg = Modeless(t);
        EXPECT_NE(dlg, nullptr);
        combo_ = GetDlgItem(dlg, 20);
        for (int i = 0; i < 5; ++i) {
            // Gives "Paper A" to "Paper E" for items 0 to 4.
            std::u16string text = u"Paper " + std::u16string(1, static_cast<char16_t>(u'A' + i));
            Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            Send(CB_SETITEMDATA, static_cast<WPARAM>(i), 1 + i);
        }
        Send(CB_SETCURSEL, 0);
        // Puts the focus on the dialog, so that a later click on the combo has a focus change to
        // report.
        SetFocus(dlg);
        winplat::RunUntilIdle();
        // Cleared after the first painting, so that a test sees only the events it causes itself.
        Trace() = ListTrace{};
        return dlg;
    }
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
        return SendMessageW(combo_, msg, wp, lp);
    }
    // Press and release are both queued before the messages run, so the windows handle them as one
    // click.
    static void ClickAt(POINT p) {
        winplat::InjectMousePress(winplat::MouseButton::Left, p);
        winplat::InjectMouseRelease(winplat::MouseButton::Left, p);
        winplat::RunUntilIdle();
    }
    void ClickCombo() {
        RECT r;
        GetClientRect(combo_, &r);
        ClickAt(winplat::ScreenPoint(combo_, r.right / 2, r.bottom / 2));
    }
    // The dropped list holds the mouse.
    static HWND DroppedList() { return winplat::ReadInputState().capture; }
    // The item's rectangle is in the list's client coordinates and is turned into a screen point,
    // which injected mouse input needs.
    static POINT ItemCentre(HWND list, int item) {
        RECT r{};
        EXPECT_NE(SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(item),
                               reinterpret_cast<LPARAM>(&r)),
                  LB_ERR);
        return winplat::ScreenPoint(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static void Key(UINT vk) {
        winplat::InjectKeyPress(vk);
        winplat::RunUntilIdle();
    }
    HWND combo_ = nullptr;
};

TEST_F(ComboBoxTest, AClickDropsTheListAndAClickInItChoosesShownBeforeReported) {
    HWND dlg = Shown();
    ClickCombo();
    // Compares the first two words only, as painting may follow them. With fewer than two it
    // compares everything, since begin() + 2 would run past the end.
    EXPECT_EQ(Trace().events.size() >= 2 ? Words(Trace().events.begin(), Trace().events.begin() + 2)
                                         : Trace().events,
              (Words{"N3", "N7"}));
    ASSERT_TRUE(Send(CB_GETDROPPEDSTATE));
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT lr, cr;
    GetWindowRect(list, &lr);
    GetWindowRect(combo_, &cr);
    EXPECT_EQ(lr.top, cr.bottom) << "the list drops below the combo";
    EXPECT_EQ(lr.left, cr.left);
    Trace() = ListTrace{};
    ClickAt(ItemCentre(list, 2));
    // The highlight leaves item 0 for item 2, then come CBN_SELENDOK and CBN_CLOSEUP. The field is
    // painted before CBN_SELCHANGE, so a handler of that notification already finds the new choice
    // on screen.
    EXPECT_EQ(Trace().events, (Words{"D0S", "D2S*", "N9", "N8", "D2E*e", "N1"}));
    ExpectPaintedChoice();
    EXPECT_FALSE(Send(CB_GETDROPPEDSTATE));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(winplat::ReadInputState().capture, nullptr);
    EXPECT_EQ(Send(CB_GETCURSEL), 2);
    DestroyWindow(dlg);
}

TEST_F(ComboBoxTest, APressOutsideTheDroppedListCancels) {
    HWND dlg = Shown();
    ClickCombo();
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    // The pointer moves over an item, which lights up, then presses outside.
    winplat::InjectMouseMove(ItemCentre(list, 3));
    winplat::RunUntilIdle();
    // While the list is down, the current selection follows the highlight although nothing has
    // been reported; cancelling has to take it back to 0.
    EXPECT_EQ(Send(CB_GETCURSEL), 3) << "highlighted";
    Trace() = ListTrace{};
    ClickAt(winplat::ScreenPoint(dlg, 300, 5));
    Words& e = Trace().events;
    EXPECT_NE(std::find(e.begin(), e.end(), "N10"), e.end());
    EXPECT_NE(std::find(e.begin(), e.end(), "N8"), e.end());
    // Cancelling reports CBN_SELENDCANCEL and CBN_CLOSEUP, but no change of selection.
    EXPECT_EQ(std::find(e.begin(), e.end(), "N1"), e.end());
    EXPECT_EQ(Send(CB_GETCURSEL), 0) << "the old selection is back";
    EXPECT_FALSE(Send(CB_GETDROPPEDSTATE));
    DestroyWindow(dlg);
}

TEST_F(ComboBoxTest, LosingTheFocusRaisesTheDroppedListAsCancelled) {
    HWND dlg = Shown();
    SetFocus(combo_);
    Key(VK_F4);
    ASSERT_TRUE(Send(CB_GETDROPPEDSTATE));
    Trace() = ListTrace{};
    SetFocus(dlg);
    winplat::RunUntilIdle();
    Words notes;
    // Only notifications are kept, since their order is the point: the list is cancelled and
    // closed before the loss of focus is reported.
    for (const std::string& w : Trace().events)
        if (w[0] == 'N') notes.push_back(w);
    EXPECT_EQ(notes, (Words{"N10", "N8", "N4"}));
    EXPECT_FALSE(Send(CB_GETDROPPEDSTATE));
    EXPECT_EQ(winplat::ReadInputState().capture, nullptr);
    DestroyWindow(dlg);
}

// One run of keys on a fresh combo that starts at item 0. An empty tail compares no events and
// leaves the case to the selection alone.
struct KeyCase {
    std::vector<UINT> keys;
    int selected;
    Words tail;  // the last events
};

TEST_F(ComboBoxTest, KeysChooseOnAClosedListAndInTheDroppedOne) {
    // Right moves like Down, so pressing it twice goes from 0 over 1 to 2. Up at item 0 stays
    // there. In the dropped list Return keeps the highlighted item 1, while Escape returns to 0.
    const KeyCase cases[] = {
        {{VK_DOWN}, 1, {"D1E*e", "N1"}},
        {{VK_END}, 4, {"D4E*e", "N1"}},
        {{VK_RIGHT, VK_RIGHT}, 2, {"D2E*e", "N1"}},
        {{VK_UP}, 0, {}},
        {{VK_F4, VK_DOWN, VK_RETURN}, 1, {"D0S", "D1S*", "N9", "N8", "D1E*e", "N1"}},
        {{VK_F4, VK_DOWN, VK_ESCAPE}, 0, {"N10", "N8"}},
    };
    for (const KeyCase& c : cases) {
        HWND dlg = Shown();
        SetFocus(combo_);
        winplat::RunUntilIdle();
        Trace() = ListTrace{};
        for (UINT vk : c.keys) Key(vk);
        Words& e = Trace().events;
        // Painting of the dropped list and the field between keys is left out.
        Words got;
        // Keeps notifications, highlight changes and field drawings. The action letter is at index
        // 2 for one-digit items, as in "D1S*"; an empty field's "D-1Ee" still passes by its last
        // letter.
        for (const std::string& w : e)
            if (w[0] == 'N' || (w.size() > 2 && w[2] == 'S') || w.back() == 'e') got.push_back(w);
        // The combo had the focus before the trace was cleared, so the first word after F4 is the
        // drop notification. Where item 0 stays selected, the loop below also strips repaints of
        // the unchanged field from the end.
        if (c.keys[0] == VK_F4) got.erase(got.begin());  // CBN_DROPDOWN
        while (!got.empty() && got.back() == "D0E*e" && c.selected == 0) got.pop_back();
        // With fewer words than expected the minimum keeps the iterator in range, and the
        // comparison then fails as it should.
        Words tail(got.end() - std::min(got.size(), c.tail.size()), got.end());
        EXPECT_EQ(tail, c.tail) << c.keys.size() << " keys from " << c.keys[0];
        EXPECT_EQ(Send(CB_GETCURSEL), c.selected);
        ExpectPaintedChoice();
        DestroyWindow(dlg);
    }
}

TEST_F(ComboBoxTest, SelectionMessagesReportNothing) {
    HWND dlg = Shown();
    EXPECT_EQ(Send(CB_SETCURSEL, 3), 3);
    // Starting after item -1 means searching from the top, and the lower-case text matches "Paper
    // B" because case is ignored.
    EXPECT_EQ(Send(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"paper b")),
              1);
    EXPECT_EQ(Send(CB_GETCURSEL), 1);
    // Index 9 is beyond the five items, so the call answers CB_ERR and clears the selection
    // instead of keeping item 1.
    EXPECT_EQ(Send(CB_SETCURSEL, 9), CB_ERR);
    EXPECT_EQ(Send(CB_GETCURSEL), CB_ERR) << "cleared";
    EXPECT_EQ(Send(CB_SHOWDROPDOWN, TRUE), TRUE);
    EXPECT_TRUE(Send(CB_GETDROPPEDSTATE));
    Send(CB_SHOWDROPDOWN, FALSE);
    winplat::RunUntilIdle();
    Words& e = Trace().events;
    EXPECT_EQ(std::count(e.begin(), e.end(), "N1"), 0);
    EXPECT_EQ(std::count(e.begin(), e.end(), "N7"), 1);
    EXPECT_EQ(std::count(e.begin(), e.end(), "N8"), 1);
    EXPECT_NE(std::find(e.begin(), e.end(), "D-1Ee"), e.end()) << "an empty field";
    DestroyWindow(dlg);
}

TEST_F(ComboBoxTest, TheFieldAndTheItemsHaveHeightsOfTheirOwn) {
    // Keys are the control's id and the item: -1 asks for the field and 0 for the items, which all
    // share one height.
    Trace().heights = {{{20, -1}, 25}, {{20, 0}, 14}};
    HWND dlg = Shown();
    EXPECT_EQ(Send(CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)), 25);
    EXPECT_EQ(Send(CB_GETITEMHEIGHT, 0), 14);
    RECT before;
    GetWindowRect(combo_, &before);
    EXPECT_EQ(Send(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 31), CB_OKAY);
    EXPECT_EQ(Send(CB_SETITEMHEIGHT, 0, 18), CB_OKAY);
    // A height of 256 is refused, and the next line shows that the earlier 31 remains.
    EXPECT_EQ(Send(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 256), CB_ERR);
    EXPECT_EQ(Send(CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)), 31);
    EXPECT_EQ(Send(CB_GETITEMHEIGHT, 0), 18);
    RECT after;
    GetWindowRect(combo_, &after);
    // Grows by 31 - 25 = 6 pixels; the items' change from 14 to 18 adds nothing to the closed
    // combo.
    EXPECT_EQ((after.bottom - after.top) - (before.bottom - before.top), 31 - 25)
        << "the window follows its field";
    Send(CB_SHOWDROPDOWN, TRUE);
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // Item 1 starts one new item height down, at 18, and ends at 2 * 18 = 36.
    EXPECT_EQ(item.top, 18);
    EXPECT_EQ(item.bottom, 36);
    Send(CB_SHOWDROPDOWN, FALSE);
    DestroyWindow(dlg);
}

TEST_F(ComboBoxTest, MeasuringComesBeforeInitDialogFieldFirst) {
    // Wraps the usual answers instead of replacing them, so measuring is still traced while the
    // start of the dialog gets its own word.
    Proc().extra = [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
        if (msg == WM_INITDIALOG) Trace().events.push_back("init");
        return TraceAnswers(h, msg, wp, lp);
    };
    // Builds its own dialog because Shown clears the trace and would lose the words from creation.
    Tpl t(WS_POPUP, 160, 100);
    t.Item(kComboBox, 20, WS_VISIBLE | kDropList, {4, 4, 104, 90});
    HWND dlg = Modeless(t);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Trace().events, (Words{"M-1", "M0", "init"}));
    DestroyWindow(dlg);
}

TEST_F(ComboBoxTest, ItemsKeepTheirDataAndGoWithWmDeleteItem) {
    HWND dlg = Shown();
    EXPECT_EQ(Send(CB_SETITEMDATA, 2, 0x7777), TRUE);
    EXPECT_EQ(Send(CB_GETITEMDATA, 2), 0x7777);
    EXPECT_EQ(Send(CB_GETITEMDATA, 5), CB_ERR);
    WCHAR buf[16];
    // The returned length leaves out the terminator: "Paper B" counts 7 and takes 8 units of the
    // buffer.
    EXPECT_EQ(Send(CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buf)), 7);
    EXPECT_EQ(std::u16string(buf), u"Paper B");
    EXPECT_EQ(Send(CB_GETLBTEXTLEN, 1), 7);
    EXPECT_EQ(
        Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"PAPER C")), 2);
    Send(CB_SETCURSEL, 2);
    // Returns the number of items left, and since the deleted item was the selected one, no
    // selection remains.
    EXPECT_EQ(Send(CB_DELETESTRING, 2), 4);
    EXPECT_EQ(Send(CB_GETCURSEL), CB_ERR);
    ASSERT_EQ(Trace().deleted.size(), 1u);
    // Refers into the trace's vector, so it is read before CB_RESETCONTENT adds more entries and
    // may move them.
    const DELETEITEMSTRUCT& d = Trace().deleted[0];
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(d.CtlID, 20u);
    EXPECT_EQ(d.hwndItem, combo_);
    EXPECT_EQ(d.itemData, 0x7777u);
    Send(CB_RESETCONTENT);
    EXPECT_EQ(Send(CB_GETCOUNT), 0);
    // One entry from the single deletion and one for each of the four items left.
    EXPECT_EQ(Trace().deleted.size(), 5u);
    DestroyWindow(dlg);
}

TEST_F(ComboBoxTest, AFullHeapRefusesAnItem) {
    HWND dlg = Shown();
    winplat::FailHeapAt(1);
    EXPECT_EQ(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"More")), CB_ERRSPACE);
    // Ends the injected failure before the checks, so that they run on a working heap.
    winplat::FailHeapAt(0);
    // The refusal is reported once, as CBN_ERRSPACE, with no other event; items and selection stay
    // as they were.
    EXPECT_EQ(Trace().events, (Words{"N-1"}));
    EXPECT_EQ(Send(CB_GETCOUNT), 5);
    EXPECT_EQ(Send(CB_GETCURSEL), 0);
    DestroyWindow(dlg);
}

// A drop-down combo's edit: typing is reported, a chosen item's text is not.
TEST_F(ComboBoxTest, TheEditOfADropDownComboTakesTheChoiceAndReportsTyping) {
    // Without an owner-draw style there are no drawing words, so the trace holds notifications
    // alone and the choice is read from the window text.
    HWND dlg = Shown(CBS_DROPDOWN | CBS_HASSTRINGS);
    SetFocus(combo_);
    winplat::RunUntilIdle();
    WCHAR buf[32];
    GetWindowTextW(combo_, buf, 32);
    EXPECT_EQ(std::u16string(buf), u"Paper A");
    Trace() = ListTrace{};
    Key(VK_DOWN);
    // The edit now shows "Paper B", yet neither CBN_EDITUPDATE nor CBN_EDITCHANGE is reported,
    // because the combo set that text itself.
    EXPECT_EQ(Trace().events, (Words{"N1"}));
    GetWindowTextW(combo_, buf, 32);
    EXPECT_EQ(std::u16string(buf), u"Paper B");
    Trace() = ListTrace{};
    winplat::InjectText(u"x");
    winplat::RunUntilIdle();
    // CBN_EDITUPDATE comes before the new text is shown, CBN_EDITCHANGE after it.
    EXPECT_EQ(Trace().events, (Words{"N6", "N5"}));
    DestroyWindow(dlg);
}

}  // namespace
}  // namespace dlgtest
