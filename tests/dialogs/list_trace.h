// What the owner of list and combo boxes hears, in order, as short words:
// "M<item>" a measure, "D<item><E|S|F>[*][e]" a paint (entire, select,
// focus; * selected; e the combo's field), "N<code>" a notification. The
// painter keeps the data of the item it last painted selected, as the
// driver's pages do, and notes it at each selection change.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dialog_fixture.h"

namespace dlgtest {

struct ListTrace {
    std::vector<std::string> events;
    ULONG_PTR paintedData = 0;
    // At each selection change of an owner-drawn control: the data painted
    // selected, and the data of the control's selection.
    struct Change {
        bool ownerDrawn;
        ULONG_PTR painted, chosen;
    };
    std::vector<Change> atSelChange;
    std::map<std::pair<UINT, int>, UINT> heights;  // (control, item) -> measured height
    std::vector<DELETEITEMSTRUCT> deleted;
};

inline ListTrace& Trace() {
    static ListTrace t;
    return t;
}

inline std::string PaintWord(const DRAWITEMSTRUCT& d) {
    char action = d.itemAction == ODA_SELECT ? 'S' : d.itemAction == ODA_FOCUS ? 'F' : 'E';
    return "D" + std::to_string(static_cast<int>(d.itemID)) + action +
           (d.itemState & ODS_SELECTED ? "*" : "") + (d.itemState & ODS_COMBOBOXEDIT ? "e" : "");
}

// Items are painted in a colour of their data (the highlight when selected),
// so that pictures show them.
inline void PaintItem(const DRAWITEMSTRUCT& d) {
    if (d.itemAction == ODA_FOCUS) return;
    BYTE v = static_cast<BYTE>(d.itemData * 40);
    HBRUSH b = (d.itemState & ODS_SELECTED) ? GetSysColorBrush(COLOR_HIGHLIGHT)
                                            : CreateSolidBrush(RGB(v, 255 - v, 128));
    RECT r = d.rcItem;
    FillRect(d.hDC, &r, b);
    if (!(d.itemState & ODS_SELECTED)) DeleteObject(b);
    InflateRect(&r, -4, -4);
    FrameRect(d.hDC, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
}

// The owner-drawn styles of list and combo boxes have the same bits.
inline bool OwnerDrawn(LPARAM control) {
    LONG_PTR style = GetWindowLongPtrW(reinterpret_cast<HWND>(control), GWL_STYLE);
    return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

inline ULONG_PTR SelectedData(LPARAM control) {
    HWND h = reinterpret_cast<HWND>(control);
    WCHAR cls[16] = {};
    GetClassNameW(h, cls, 16);
    bool combo = std::u16string(cls) == u"ComboBox";
    LRESULT sel = SendMessageW(h, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    return static_cast<ULONG_PTR>(
        SendMessageW(h, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
}

inline INT_PTR TraceAnswers(HWND, UINT msg, WPARAM wp, LPARAM lp) {
    ListTrace& t = Trace();
    switch (msg) {
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        t.events.push_back("M" + std::to_string(static_cast<int>(m->itemID)));
        auto h = t.heights.find({m->CtlID, static_cast<int>(m->itemID)});
        if (h != t.heights.end()) m->itemHeight = h->second;
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        t.events.push_back(PaintWord(*d));
        if ((d->itemState & ODS_SELECTED) && d->itemAction != ODA_FOCUS)
            t.paintedData = d->itemData;
        PaintItem(*d);
        return TRUE;
    }
    case WM_DELETEITEM: t.deleted.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(lp)); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) < 10) return 0;
        t.events.push_back("N" + std::to_string(static_cast<short>(HIWORD(wp))));
        if (HIWORD(wp) == LBN_SELCHANGE)
            t.atSelChange.push_back({OwnerDrawn(lp), t.paintedData, SelectedData(lp)});
        return 0;
    default: return 0;
    }
}

using Words = std::vector<std::string>;

// Each selection change found the chosen item painted selected.
inline void ExpectPaintedChoice() {
    const ListTrace& t = Trace();
    EXPECT_EQ(t.atSelChange.size(),
              static_cast<size_t>(std::count(t.events.begin(), t.events.end(), "N1")));
    for (const ListTrace::Change& c : t.atSelChange)
        if (c.ownerDrawn) {
            EXPECT_EQ(c.painted, c.chosen);
        }
}

// A dialog test whose owner answers with `answers` and whose trace starts
// and ends empty.
template <INT_PTR (*answers)(HWND, UINT, WPARAM, LPARAM)>
class ListTraceTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Trace() = ListTrace{};
        Proc().extra = answers;
    }
    void TearDown() override {
        Trace() = ListTrace{};
        DialogTest::TearDown();
    }
};

}  // namespace dlgtest
