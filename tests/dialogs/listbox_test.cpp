// List boxes: a user's choice by mouse and keys painted before it is
// reported, silent selection messages, measuring, redrawing, scrolling,
// item data, deletion and a full heap.
#include "list_trace.h"

namespace dlgtest {
namespace {

// With LBS_HASSTRINGS the text and the data of an item are separate, so tests can set both.
// LBS_NOTIFY is what makes the list report selection changes.
constexpr DWORD kOwnerDrawn = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY;

// Shown makes the dialog and sets list_, which Send, Centre and Click then use, so it has to be
// called first. The test destroys the dialog it gets back.
class ListBoxTest : public ListTraceTest<TraceAnswers> {
protected:
    // A shown dialog with list 10 of n items (data 1 + index), painted.
    HWND Shown(DWORD style, int n, RECT box = {4, 4, 124, 84}) {
        Tpl t(WS_POPUP | WS_VISIBLE, 160, 100);
        t.Item(kListBox, 10, WS_VISIBLE | style, box);
        HWND dlg = Modeless(t);
        EXPECT_NE(dlg, nullptr);
        list_ = GetDlgItem(dlg, 10);
        for (int i = 0; i < n; ++i) {
            std::u16string text = u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + i));
            // A sorted list may put the item elsewhere than at i, so the data goes to the index
            // the list returns.
            LRESULT at = Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            Send(LB_SETITEMDATA, static_cast<WPARAM>(at), 1 + i);
        }
        // The first painting is finished and its words dropped, so that a test sees only what it
        // causes itself.
        winplat::RunUntilIdle();
        Trace().events.clear();
        return dlg;
    }
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
        return SendMessageW(list_, msg, wp, lp);
    }
    // Gives screen coordinates, as the injected mouse wants them. An item scrolled out of view
    // still has a rectangle, and its centre then lies outside the list.
    POINT Centre(int item) {
        RECT r{};
        EXPECT_EQ(Send(LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r)),
                  LB_OKAY);
        return winplat::ScreenPoint(list_, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Click(int item) {
        POINT p = Centre(item);
        winplat::InjectMousePress(winplat::MouseButton::Left, p);
        winplat::InjectMouseRelease(winplat::MouseButton::Left, p);
        // Press and release are only processed when the message loop runs, so the outcome can be
        // read after this and not before.
        winplat::RunUntilIdle();
    }
    // Keys go to whichever window has the focus, so the test must give it to the list first.
    static void Key(UINT vk) {
        winplat::InjectKeyPress(vk);
        winplat::RunUntilIdle();
    }
    HWND list_ = nullptr;
};

struct ChoiceCase {
    const char* name;
    bool focused;  // the list has the focus before
    int click;     // the item clicked, or -1
    UINT key;      // else the key pressed
    int selected;  // afterwards
    Words events;
};

TEST_F(ListBoxTest, AUsersChoiceInAnOwnerDrawnListIsPaintedBeforeItIsReported) {
    // Moving from item 0 to 2 takes the focus frame off 0, unselects it, selects 2, frames it and
    // only then reports with N1. Without the focus, the click first frames the still selected item
    // 0 and sends N4, LBN_SETFOCUS. A click or key that leaves the selection where it is paints
    // and reports nothing.
    const ChoiceCase cases[] = {
        {"click", true, 2, 0, 2, {"D0F", "D0S", "D2S*", "D2F*", "N1"}},
        {"click takes the focus first",
         false,
         3,
         0,
         3,
         {"D0F*", "N4", "D0F", "D0S", "D3S*", "D3F*", "N1"}},
        {"click on the selection", true, 0, 0, 0, {}},
        {"down", true, -1, VK_DOWN, 1, {"D0F", "D0S", "D1S*", "D1F*", "N1"}},
        {"end", true, -1, VK_END, 4, {"D0F", "D0S", "D4S*", "D4F*", "N1"}},
        {"up at the first", true, -1, VK_UP, 0, {}},
    };
    for (const ChoiceCase& c : cases) {
        HWND dlg = Shown(kOwnerDrawn, 5);
        // Selecting by message is silent, so each case starts at item 0 without a report.
        Send(LB_SETCURSEL, 0);
        SetFocus(c.focused ? list_ : dlg);
        winplat::RunUntilIdle();
        // The whole trace is reset, not just the words: paintedData goes back to 0, which is no
        // item's data, so ExpectPaintedChoice cannot pass on an earlier painting.
        Trace() = ListTrace{};
        if (c.click >= 0)
            Click(c.click);
        else
            Key(c.key);
        EXPECT_EQ(Trace().events, c.events) << c.name;
        EXPECT_EQ(Send(LB_GETCURSEL), c.selected) << c.name;
        ExpectPaintedChoice();
        DestroyWindow(dlg);
    }
}

// One item per column (its height the list's); four columns show.
class MultiColumnTest : public ListBoxTest {
protected:
    HWND Make() {
        HWND dlg = Shown(kOwnerDrawn | LBS_MULTICOLUMN, 6);
        RECT c;
        GetClientRect(list_, &c);
        // The width is a quarter of the client area and the height all of it, so items 0 to 3 fill
        // the view and any further one needs scrolling.
        Send(LB_SETCOLUMNWIDTH, static_cast<WPARAM>(c.right / 4));
        Send(LB_SETITEMHEIGHT, 0, c.bottom);
        Send(LB_SETCURSEL, 0);
        SetFocus(list_);
        winplat::RunUntilIdle();
        Trace() = ListTrace{};
        return dlg;
    }
};

TEST_F(MultiColumnTest, ColumnsAreChosenSidewaysAndScrollIntoViewBeforeTheReport) {
    HWND dlg = Make();
    Click(2);
    EXPECT_EQ(Trace().events, (Words{"D0F", "D0S", "D2S*", "D2F*", "N1"}));
    Trace() = ListTrace{};
    Key(VK_RIGHT);
    EXPECT_EQ(Trace().events, (Words{"D2F", "D2S", "D3S*", "D3F*", "N1"}));
    // The fifth column is off to the right: the list scrolls a column and
    // paints whole, the new selection included, before reporting it.
    Trace() = ListTrace{};
    Key(VK_RIGHT);
    // Columns 0 to 3 were in view; showing item 4 takes one step, after which 1 to 4 are.
    EXPECT_EQ(Send(LB_GETTOPINDEX), 1);
    Words& e = Trace().events;
    ASSERT_FALSE(e.empty());
    // A scrolled list is painted entire, so the words are E and start with the first column shown,
    // not the S and F pairs of a move within the view.
    EXPECT_EQ(e.front(), "D1E");
    EXPECT_EQ(e.back(), "N1");
    EXPECT_NE(std::find(e.begin(), e.end(), "D4E*"), e.end());
    EXPECT_EQ(std::find(e.begin(), e.end(), "D0E"), e.end()) << "column 0 scrolled away";
    ExpectPaintedChoice();
    // A column scrolled away is not hit; the point of a shown one is.
    RECT r{};
    Send(LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_LT(r.right, 1) << "item 0 lies left of the client area";
    POINT in{2, 2};
    // The low word is the item and the high word is 0 for a point inside the client area. The
    // corner now belongs to item 1, since the list has scrolled by one column.
    EXPECT_EQ(Send(LB_ITEMFROMPOINT, 0, MAKELPARAM(in.x, in.y)), MAKELRESULT(1, 0));
    DestroyWindow(dlg);
}

TEST_F(MultiColumnTest, TopIndexMovesByColumnsAndStopsWhenTheLastColumnShows) {
    HWND dlg = Make();
    EXPECT_EQ(Send(LB_SETTOPINDEX, 5), LB_OKAY);
    // The top index is held at 6 - 4 = 2, so that no empty column appears on the right. Asking for
    // 5 still counts as success.
    EXPECT_EQ(Send(LB_GETTOPINDEX), 2) << "six columns, four shown";
    // The last index is 5, so 6 is refused and the view stays put.
    EXPECT_EQ(Send(LB_SETTOPINDEX, 6), LB_ERR);
    EXPECT_EQ(Send(LB_GETTOPINDEX), 2);
    DestroyWindow(dlg);
}

// The highlight of a text list is on the screen when the parent hears of it.
TEST_F(ListBoxTest, APlainListHighlightsTheChoiceBeforeReportingIt) {
    std::vector<COLORREF> seen;
    // This replaces the answers set by SetUp, so it passes everything on to TraceAnswers to keep
    // the trace going. The pixel is read inside the notification itself: the highlight must be on
    // the screen at that moment, not merely due to be painted.
    Proc().extra = [&](HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_COMMAND && LOWORD(wp) == 10 && HIWORD(wp) == LBN_SELCHANGE) {
            RECT r{};
            Send(LB_GETITEMRECT, Send(LB_GETCURSEL), reinterpret_cast<LPARAM>(&r));
            HDC dc = GetDC(list_);
            seen.push_back(GetPixel(dc, r.left + 1, r.top + 1));  // inside the focus
            ReleaseDC(list_, dc);
        }
        return TraceAnswers(h, msg, wp, lp);
    };
    HWND dlg = Shown(LBS_NOTIFY, 5);
    SetFocus(list_);
    winplat::RunUntilIdle();
    // Taking the focus sent a notification of its own, which is dropped here.
    Trace().events.clear();
    Click(3);
    Key(VK_HOME);
    Key(VK_NEXT);
    // A list that is not owner-drawn sends no WM_DRAWITEM, so the words are the three reports
    // alone: item 3, back to the first, and a page down.
    EXPECT_EQ(Trace().events, (Words{"N1", "N1", "N1"}));
    ASSERT_EQ(seen.size(), 3u);
    for (COLORREF c : seen) EXPECT_EQ(c, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_GT(Send(LB_GETCURSEL), 0) << "a page down from the first item";
    DestroyWindow(dlg);
}

TEST_F(ListBoxTest, SelectionMessagesPaintButReportNothing) {
    HWND dlg = Shown(kOwnerDrawn, 5);
    SetFocus(list_);
    winplat::RunUntilIdle();
    Trace().events.clear();
    EXPECT_EQ(Send(LB_SETCURSEL, 3), 3);
    // Clearing the selection with -1 returns LB_ERR although it succeeds, so the result alone does
    // not tell it from the refused index 5 below.
    EXPECT_EQ(Send(LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR) << "none selected";
    EXPECT_EQ(Send(LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(Send(LB_SETCURSEL, 5), LB_ERR) << "past the end";
    winplat::RunUntilIdle();
    Words& e = Trace().events;
    // Both halves are painted: item 3 lit by the first call and unlit by the second.
    EXPECT_NE(std::find(e.begin(), e.end(), "D3S*"), e.end());
    EXPECT_NE(std::find(e.begin(), e.end(), "D3S"), e.end());
    for (const std::string& w : e) EXPECT_NE(w[0], 'N') << w;
    DestroyWindow(dlg);
}

// Owner-drawn fixed lists measure at creation, before WM_INITDIALOG;
// variable ones measure each item as it comes.
TEST_F(ListBoxTest, FixedListsMeasureBeforeInitDialogVariableOnesPerItem) {
    // Keys are control and item. The fixed list asks once, for item 0, and uses 21 for all its
    // rows; the variable one asks for each of its three items.
    Trace().heights = {{{10, 0}, 21}, {{11, 0}, 9}, {{11, 1}, 13}, {{11, 2}, 30}};
    Proc().extra = [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            Trace().events.push_back("init");
            for (int i = 0; i < 3; ++i) SendDlgItemMessageW(h, 11, LB_ADDSTRING, 0, i + 1);
        }
        return TraceAnswers(h, msg, wp, lp);
    };
    // The dialog is not visible, so no painting mixes its words with the measures.
    Tpl t(WS_POPUP, 160, 100);
    t.Item(kListBox, 10, WS_VISIBLE | LBS_OWNERDRAWFIXED, {4, 4, 70, 60})
        .Item(kListBox, 11, WS_VISIBLE | LBS_OWNERDRAWVARIABLE, {80, 4, 150, 60});
    HWND dlg = Modeless(t);
    ASSERT_NE(dlg, nullptr);
    // "init" is noted when WM_INITDIALOG arrives, and the items of list 11 are added only then.
    // The first M0 is thus that of the fixed list at its creation.
    EXPECT_EQ(Trace().events, (Words{"M0", "init", "M0", "M1", "M2"}));
    EXPECT_EQ(SendDlgItemMessageW(dlg, 10, LB_GETITEMHEIGHT, 0, 0), 21);
    for (auto [item, h] : {std::pair{0, 9}, {1, 13}, {2, 30}})
        EXPECT_EQ(SendDlgItemMessageW(dlg, 11, LB_GETITEMHEIGHT, item, 0), h);
    RECT r{};
    SendDlgItemMessageW(dlg, 11, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // With unequal heights an item's top is the sum of those before it: 9 + 13 = 22, and 52 for
    // its bottom.
    EXPECT_EQ(r.top, 9 + 13);
    EXPECT_EQ(r.bottom, 9 + 13 + 30);
    // The fixed list shows whole rows only.
    RECT c;
    GetClientRect(GetDlgItem(dlg, 10), &c);
    // Without LBS_NOINTEGRALHEIGHT the list shrinks itself until its height is a multiple of the
    // row height.
    EXPECT_EQ(c.bottom % 21, 0);
    DestroyWindow(dlg);
}

TEST_F(ListBoxTest, RedrawingOffPaintsNothingAndOnPaintsOnce) {
    HWND dlg = Shown(kOwnerDrawn, 3);
    winplat::RecordMessages(list_);
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    Send(LB_RESETCONTENT);
    for (int i = 0; i < 4; ++i) Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
    Send(LB_SETCURSEL, 2);
    // Even an explicit invalidation with an update must paint nothing while redrawing is off.
    InvalidateRect(list_, nullptr, TRUE);
    UpdateWindow(dlg);
    winplat::RunUntilIdle();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty trace.
    EXPECT_TRUE(Trace().events.empty()) << Trace().events.front();
    // The count of WM_PAINT below should cover only what follows from turning redrawing on.
    winplat::ClearRecordedMessages();
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    winplat::RunUntilIdle();
    // Nothing invalidates the list after redrawing is back on, so the change itself asks for the
    // painting. It shows the final content once, with the selection made in the meantime.
    EXPECT_EQ(Trace().events, (Words{"D0E", "D1E", "D2E*", "D3E"}));
    EXPECT_EQ(Of(WM_PAINT).size(), 1u);
    DestroyWindow(dlg);
}

TEST_F(ListBoxTest, ADisabledListPaintsItsItemsDisabled) {
    std::vector<UINT> states;
    Proc().extra = [&](HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_DRAWITEM) states.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->itemState);
        return TraceAnswers(h, msg, wp, lp);
    };
    HWND dlg = Shown(kOwnerDrawn, 3);
    // Shown has already painted the items enabled; those states are dropped so that only the
    // repaint caused by disabling counts.
    states.clear();
    EnableWindow(list_, FALSE);
    winplat::RunUntilIdle();
    ASSERT_EQ(states.size(), 3u);
    for (UINT s : states) EXPECT_TRUE(s & ODS_DISABLED) << s;
    DestroyWindow(dlg);
}

TEST_F(ListBoxTest, TopIndexStopsWhereTheLastRowShows) {
    HWND dlg = Shown(LBS_NOTIFY, 20);
    RECT c;
    GetClientRect(list_, &c);
    // Whole rows in view. The two checks that follow make sure the list really scrolls, without
    // which the expected values would mean nothing.
    int rows = c.bottom / static_cast<int>(Send(LB_GETITEMHEIGHT));
    ASSERT_GT(rows, 1);
    ASSERT_LT(rows, 20);
    struct Case {
        // With 8 rows in view, asking for 19 would stop at 20 - 8 = 12, where the last item fills
        // the last row. Index 20 is past the end: it is refused and the top stays.
        int index;
        LRESULT result;
        int top;
    } cases[] = {
        {3, LB_OKAY, 3}, {19, LB_OKAY, 20 - rows}, {20, LB_ERR, 20 - rows}, {0, LB_OKAY, 0}};
    for (const Case& k : cases) {
        EXPECT_EQ(Send(LB_SETTOPINDEX, static_cast<WPARAM>(k.index)), k.result) << k.index;
        EXPECT_EQ(Send(LB_GETTOPINDEX), k.top) << k.index;
    }
    // A selection below the rows shown scrolls it into the last row.
    Send(LB_SETCURSEL, 15);
    // Item 15 becomes the last row: with 8 rows the top is 8, and 8 to 15 are shown.
    EXPECT_EQ(Send(LB_GETTOPINDEX), 15 - rows + 1);
    DestroyWindow(dlg);
}

TEST_F(ListBoxTest, ItemDataRoundTrips) {
    HWND dlg = Shown(LBS_NOTIFY, 3);
    // The long value shows that the data is not cut to 32 bits, and -5 that a negative value comes
    // back whole.
    const LPARAM values[] = {0, 7, static_cast<LPARAM>(0x123456789ABCDEFLL), -5};
    for (LPARAM v : values) {
        EXPECT_EQ(Send(LB_SETITEMDATA, 1, v), TRUE);
        EXPECT_EQ(Send(LB_GETITEMDATA, 1), v);
    }
    EXPECT_EQ(Send(LB_SETITEMDATA, 3, 1), LB_ERR);
    EXPECT_EQ(Send(LB_GETITEMDATA, static_cast<WPARAM>(-1)), LB_ERR);
    DestroyWindow(dlg);
    // Without strings the added value is the data: found, copied as text.
    dlg = Shown(LBS_OWNERDRAWFIXED, 0);
    for (LPARAM v : {LPARAM{30}, LPARAM{10}, LPARAM{20}}) Send(LB_ADDSTRING, 0, v);
    EXPECT_EQ(Send(LB_GETITEMDATA, 1), 10);
    // Here the search compares data, not text. Starting after -1 means starting at the first item,
    // and 20 was added third, so it is found at index 2.
    EXPECT_EQ(Send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), 20), 2);
    ULONG_PTR copied = 0;
    EXPECT_EQ(Send(LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&copied)),
              static_cast<LRESULT>(sizeof copied));
    EXPECT_EQ(copied, 30u);
    DestroyWindow(dlg);
}

TEST_F(ListBoxTest, TextsSortFindAndCopy) {
    HWND dlg = Shown(LBS_SORT, 0);
    for (const char16_t* s : {u"pear", u"Apple", u"fig"})
        Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    WCHAR buf[16];
    // Case does not count in sorting: by character code "fig" and "Apple" would keep this order
    // too, but the searches below ignore case as well.
    const char16_t* order[] = {u"Apple", u"fig", u"pear"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Send(LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf)),
                  static_cast<LRESULT>(std::u16string(order[i]).size()));
        EXPECT_EQ(std::u16string(buf), order[i]);
    }
    EXPECT_EQ(Send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"APPLE")),
              0);
    // The exact search wants the whole text, so "app" does not match "Apple"; LB_FINDSTRING
    // accepts it as a beginning. That search starts after item 0, runs to the end and comes back
    // to it.
    EXPECT_EQ(Send(LB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>(u"app")), LB_ERR);
    EXPECT_EQ(Send(LB_FINDSTRING, 0, reinterpret_cast<LPARAM>(u"app")), 0) << "wraps round";
    EXPECT_EQ(Send(LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"zz")), 1) << "not sorted";
    // Four items are in the list by now, so index 9 lies beyond the place after the last one and
    // is refused.
    EXPECT_EQ(Send(LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"zz")), LB_ERR);
    EXPECT_EQ(Send(LB_GETTEXTLEN, 1), 2);
    DestroyWindow(dlg);
}

struct DoubleClickCase {
    DWORD style;
    Words events;
};

TEST_F(ListBoxTest, ADoubleClickIsReportedByNotifyingLists) {
    // The first press gives the list the focus (N4) and selects item 1 (N1); the second is the
    // double click (N2). Without LBS_NOTIFY the selection still moves, but only the focus is
    // reported.
    const DoubleClickCase cases[] = {
        {LBS_NOTIFY, {"N4", "N1", "N2"}},
        {0, {"N4"}},
    };
    for (const DoubleClickCase& c : cases) {
        HWND dlg = Shown(c.style, 4);
        winplat::InjectDoubleClick(winplat::MouseButton::Left, Centre(1));
        winplat::RunUntilIdle();
        EXPECT_EQ(Trace().events, c.events) << c.style;
        EXPECT_EQ(Send(LB_GETCURSEL), 1);
        DestroyWindow(dlg);
    }
}

TEST_F(ListBoxTest, DeletingItemsMovesOrClearsTheSelection) {
    struct Case {
        int selected, deleted;
        LRESULT result;
        // Deleting the selected item clears the selection. Deleting 1 below a selection at 3 moves
        // it to 2, so the same item stays selected; deleting 3 above a selection at 1 changes
        // nothing. The result is the number of items left, or LB_ERR for index 5 of five.
        LRESULT after;
    } cases[] = {{2, 2, 4, LB_ERR}, {3, 1, 4, 2}, {1, 3, 4, 1}, {1, 5, LB_ERR, 1}};
    for (const Case& c : cases) {
        HWND dlg = Shown(kOwnerDrawn, 5);
        Send(LB_SETCURSEL, static_cast<WPARAM>(c.selected));
        Trace().deleted.clear();
        EXPECT_EQ(Send(LB_DELETESTRING, static_cast<WPARAM>(c.deleted)), c.result);
        EXPECT_EQ(Send(LB_GETCURSEL), c.after);
        if (c.result != LB_ERR) {
            ASSERT_EQ(Trace().deleted.size(), 1u);
            EXPECT_EQ(Trace().deleted[0].itemID, static_cast<UINT>(c.deleted));
            EXPECT_EQ(Trace().deleted[0].itemData, static_cast<ULONG_PTR>(1 + c.deleted));
            EXPECT_EQ(Trace().deleted[0].CtlType, static_cast<UINT>(ODT_LISTBOX));
        }
        Trace().deleted.clear();
        DestroyWindow(dlg);
        // Each item is announced for deletion once: one by the message and four at the end, or all
        // five at the end when the message was refused.
        EXPECT_EQ(Trace().deleted.size(), static_cast<size_t>(c.result == LB_ERR ? 5 : 4))
            << "the rest go with the list";
    }
}

TEST_F(ListBoxTest, AFullHeapRefusesAnItemAndLosesNothing) {
    // Counted before the dialog exists and compared after it is gone, so a block leaked by the
    // refused items would show.
    size_t blocks = winplat::LiveHeapBlocks();
    HWND dlg = Shown(LBS_SORT | LBS_NOTIFY, 3);
    Trace().events.clear();
    for (UINT msg : {LB_ADDSTRING, LB_INSERTSTRING}) {
        // Set anew for each message, so that both the adding and the inserting meet a failing
        // allocation.
        winplat::FailHeapAt(1);
        EXPECT_EQ(Send(msg, 0, reinterpret_cast<LPARAM>(u"Item 0")), LB_ERRSPACE);
    }
    winplat::FailHeapAt(0);
    // The code is the high word read as signed: -2 is LBN_ERRSPACE, sent to the parent besides the
    // LB_ERRSPACE returned to the sender.
    EXPECT_EQ(Trace().events, (Words{"N-2", "N-2"}));
    EXPECT_EQ(Send(LB_GETCOUNT), 3);
    WCHAR buf[16];
    for (int i = 0; i < 3; ++i) {
        Send(LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        EXPECT_EQ(std::u16string(buf), u"Item " + std::u16string(1, char16_t(u'A' + i)));
        EXPECT_EQ(Send(LB_GETITEMDATA, i), 1 + i);
    }
    // The digit sorts before the letters of "Item A" to "Item C", so the new item comes first.
    EXPECT_EQ(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Item 0")), 0) << "room again";
    DestroyWindow(dlg);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
}

}  // namespace
}  // namespace dlgtest
