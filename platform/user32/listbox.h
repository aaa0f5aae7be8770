// List boxes: the records shared by the list box class, the combo box whose
// dropped list is one, and the script steps that choose items.
#pragma once

#include <initializer_list>
#include <vector>

#include "user32/dialog.h"

namespace winplat::user {

// One item: its text in a block of the local heap (so that a full heap
// refuses the item), its data and, in variable-height lists, its height.
struct ListItem {
    HLOCAL text = nullptr;
    ULONG_PTR data = 0;
    UINT height = 0;
};

struct ListState {
    std::vector<ListItem> items;
    int selected = -1;
    int caret = 0;  // the item that shows the focus
    int top = 0;
    UINT itemHeight = 0;  // of every item of a fixed list
    int columnWidth = 0;  // multi-column lists; 0 until set: the client width
    bool redraw = true;
    bool stale = false;  // a paint was skipped while redrawing was off
    bool focused = false;
    bool tracking = false;  // the left button went down in the list
    DWORD bars = 0;         // WS_HSCROLL and WS_VSCROLL as created
    HFONT font = nullptr;
    HWND combo = nullptr;  // the combo box of a dropped list
    ListState() = default;
    ListState(const ListState&) = delete;
    ListState& operator=(const ListState&) = delete;
    ~ListState();
};

// Whom the list's owner-draw messages go to and how they name the control:
// the parent, or for a dropped list the combo box's parent and the combo.
struct ListOwner {
    Window* window;
    UINT type;  // ODT_LISTBOX, ODT_COMBOBOX
    UINT id;
    HWND item;
};

ListState* ListOf(Window* list);
ListOwner OwnerOf(Window* list);
Window* ComboOf(const ListState* l);
bool IsOwnerDraw(const Window* list);
bool IsVariable(const Window* list);
bool HasStrings(const Window* list);
bool IsMultiColumn(const Window* list);

// Items (listbox_items.cpp). Results are the messages' own (LB_ERR ...).
LRESULT AddItem(Window* w, ListState* l, int at, LPARAM value, bool sorted);
LRESULT DeleteItem(Window* w, ListState* l, int index);
void ResetItems(Window* w, ListState* l);
LRESULT GetItemText(Window* w, const ListState* l, int index, LPARAM buffer);
LRESULT ItemTextLength(Window* w, const ListState* l, int index);
LRESULT FindItem(Window* w, const ListState* l, int start, LPARAM value, bool exact);
const WCHAR* TextOf(const ListItem& item);
// The height a new item of a variable list asks for, or the fixed height
// the owner gives at creation (itemID 0).
UINT MeasureItem(Window* w, ListState* l, int index, ULONG_PTR data);
// The height of the list's font.
UINT FontHeight(HFONT font);

// Layout (listbox_layout.cpp): item rectangles in client coordinates.
int RowsPerColumn(Window* w, const ListState* l);
int MaxTop(Window* w, const ListState* l);
int ClampTop(Window* w, const ListState* l, int top);
// The top index that shows item i whole, moving as little as it can.
int TopShowing(Window* w, const ListState* l, int i);
RECT ItemRect(Window* w, const ListState* l, int i);
// The nearest item to a client point (-1 for an empty list); outside is set
// when the point is on no item.
int ItemAt(Window* w, const ListState* l, POINT pt, bool* outside);
// Scroll bars and the integral height after the items or their sizes changed.
void UpdateBars(Window* w, ListState* l);
// The top kept in range, the bars updated and the list repainted.
void Relayout(Window* w, ListState* l);
void FitIntegralHeight(Window* w, ListState* l);
LRESULT Scroll(Window* w, ListState* l, int bar, WPARAM code);
// The index a navigation key leads to from the selection, or -1.
int KeyTarget(Window* w, const ListState* l, WPARAM vk);

// Painting (listbox_paint.cpp).
struct ItemPaint {
    int index;
    UINT action;  // ODA_DRAWENTIRE, ODA_SELECT, ODA_FOCUS
};
void PaintList(Window* w, ListState* l);
// Paints items at once (nothing while redrawing is off or the list hidden).
void PaintItems(Window* w, ListState* l, std::initializer_list<ItemPaint> items);
void Redraw(Window* w, ListState* l);

// Selection: a message's (silent) or a user's choice, which is painted
// before the parent hears LBN_SELCHANGE (plain notifying lists only).
// False when the selection did not change.
bool SetSelection(Window* w, ListState* l, int index, bool user);

// The combo box side of a dropped list (combobox.cpp).
void DroppedListMouse(Window* combo, Window* list, UINT msg, POINT pt);
void DroppedListLost(Window* combo);
// Focus to the combo and its list dropped, as a press on it does; the
// dropped list, or null.
HWND DropForUser(Window* combo);

}  // namespace winplat::user
