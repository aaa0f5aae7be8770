/*
 * Stores a list's items and answers the messages that add, delete, find and read them. Each text
 * is copied into a local heap block that belongs to its item until the item goes. AddItem finds
 * the place, inserts, moves the selection and caret along and lays the list out; DeleteItem and
 * ResetItems tell the owner of items before freeing them. Sorting, measuring and deleting can call
 * the owner, which may destroy the list or change its items before it returns, so state read
 * before such a call may no longer hold after it.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "user32/control_paint.h"
#include "user32/listbox.h"

namespace winplat::user {
namespace {

const WCHAR kEmpty[] = {0};

// Case folding for sorting and searching: ASCII and Latin-1 letters.
WCHAR Fold(WCHAR c) {
    // Upper and lower case lie 0x20 apart in both ranges: 0x41 becomes 0x61 and 0xC9 becomes 0xE9.
    // 0xD7 is the multiplication sign, which has no lower case.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    return c;
}

// The ending zero sorts below any other character, so "ab" comes before "abc". Folded characters
// compare by code, which puts accented letters after z.
int CompareText(const WCHAR* a, const WCHAR* b) {
    for (;; ++a, ++b) {
        WCHAR x = Fold(*a), y = Fold(*b);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

// A text shorter than the prefix fails at its ending zero, so nothing past it is read. An empty
// prefix matches any text.
bool StartsWith(const WCHAR* text, const WCHAR* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (Fold(*text) != Fold(*prefix)) return false;
    return true;
}

size_t Length(const WCHAR* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// The owner's order of two items of a sorted list without strings.
int CompareByOwner(Window* w, int index, ULONG_PTR data, const ListItem& other, int otherIndex) {
    ListOwner o = OwnerOf(w);
    // With no owner to ask, the items count as equal and the new one goes after them.
    if (!o.window) return 0;
    COMPAREITEMSTRUCT cis{
        o.type,     o.id, o.item, static_cast<UINT>(index), data, static_cast<UINT>(otherIndex),
        other.data, 0};
    return static_cast<int>(Send(o.window, WM_COMPAREITEM, o.id, reinterpret_cast<LPARAM>(&cis)));
}

// Where a new item goes in a sorted list: after the items that sort before
// it or equal it.
int SortedPlace(Window* w, ListState* l, const WCHAR* text, ULONG_PTR data) {
    int lo = 0, hi = static_cast<int>(l->items.size());
    bool strings = HasStrings(w);
    // Items before lo sort before the new one or equal it, and those from hi on sort after it;
    // this needs a list already in order. Adding b to a, b, b, d tries index 2 (equal, lo is 3),
    // then 3 (d is greater, hi is 3), and gives 3.
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        const ListItem& m = l->items[static_cast<size_t>(mid)];
        int order = strings ? CompareText(text, TextOf(m)) : CompareByOwner(w, -1, data, m, mid);
        if (order < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The count includes the ending zero, so an empty text still gets a block. Null means the heap is
// full, and the caller then owns nothing.
HLOCAL NewText(const WCHAR* text) {
    size_t n = Length(text);
    HLOCAL block = LocalAlloc(LMEM_FIXED, (n + 1) * sizeof(WCHAR));
    if (block) std::memcpy(block, text, (n + 1) * sizeof(WCHAR));
    return block;
}

// A dropped list sends no notification; its failure shows in the result alone.
LRESULT NoRoom(Window* w, ListState* l) {
    if (!l->combo) NotifyParent(w, static_cast<WORD>(LBN_ERRSPACE));
    return LB_ERRSPACE;
}

bool Valid(const ListState* l, int index) {
    return index >= 0 && index < static_cast<int>(l->items.size());
}

// Owner-drawn lists, and items that carry data, are announced as they go.
void Announce(Window* w, ListState* l, int index) {
    const ListItem& it = l->items[static_cast<size_t>(index)];
    ListOwner o = OwnerOf(w);
    // An item with no data in a list that is not owner-drawn leaves its owner nothing to release,
    // so no message is sent.
    if (!o.window || (!IsOwnerDraw(w) && !it.data)) return;
    DELETEITEMSTRUCT dis{o.type, o.id, static_cast<UINT>(index), o.item, it.data};
    Send(o.window, WM_DELETEITEM, o.id, reinterpret_cast<LPARAM>(&dis));
}

}  // namespace

ListState::~ListState() {
    for (ListItem& it : items) LocalFree(it.text);
}

const WCHAR* TextOf(const ListItem& item) {
    return item.text ? static_cast<const WCHAR*>(item.text) : kEmpty;
}

UINT FontHeight(HFONT font) {
    SIZE s = MeasureFont(font);
    // The fallback of 16 keeps the row height positive when the font gives no measure.
    return s.cy > 0 ? static_cast<UINT>(s.cy) : 16;
}

UINT MeasureItem(Window* w, ListState* l, int index, ULONG_PTR data) {
    ListOwner o = OwnerOf(w);
    // The font's height is filled in beforehand, so it stands if the owner leaves the message
    // unanswered. An answer of 0 is raised to 1.
    MEASUREITEMSTRUCT mis{o.type,
                          o.id,
                          static_cast<UINT>(index),
                          static_cast<UINT>(ClientSize(w).right),
                          FontHeight(l->font),
                          data};
    if (o.window) Send(o.window, WM_MEASUREITEM, o.id, reinterpret_cast<LPARAM>(&mis));
    return std::max<UINT>(mis.itemHeight, 1);
}

// The block is made before the list changes, so a refusal loses nothing.
LRESULT AddItem(Window* w, ListState* l, int at, LPARAM value, bool sorted) {
    bool strings = HasStrings(w);
    const WCHAR* text = strings && value ? reinterpret_cast<const WCHAR*>(value) : kEmpty;
    ULONG_PTR data = strings ? 0 : static_cast<ULONG_PTR>(value);
    int count = static_cast<int>(l->items.size());
    if (at < -1 || at > count) return LB_ERR;
    HLOCAL block = NewText(text);
    if (!block) return NoRoom(w, l);
    if (sorted)
        at = SortedPlace(w, l, text, data);
    else if (at == -1)
        at = count;
    // The owner's comparisons may have destroyed the list or removed items, which can leave the
    // place past the end. The block is not yet in the list, so it is freed here.
    if (w->dead || at > static_cast<int>(l->items.size())) {
        LocalFree(block);
        return LB_ERR;
    }
    try {
        l->items.insert(l->items.begin() + at, ListItem{block, data, 0});
    } catch (const std::bad_alloc&) {
        LocalFree(block);
        return NoRoom(w, l);
    }
    // Keeps the selection on the same item: with 3 selected, an insert at 2 makes it 4 and one at
    // 5 leaves it. A selection of -1 is below any place and stays.
    if (l->selected >= at) ++l->selected;
    // In a list that was empty the caret stays at 0, on the new first item, rather than moving
    // past it.
    if (l->caret >= at && count > 0) ++l->caret;
    if (IsVariable(w)) l->items[static_cast<size_t>(at)].height = MeasureItem(w, l, at, data);
    if (!w->dead) Relayout(w, l);
    return at;
}

LRESULT DeleteItem(Window* w, ListState* l, int index) {
    if (!Valid(l, index)) return LB_ERR;
    Announce(w, l, index);
    // The owner was just told and may have destroyed the list or deleted items itself, so the
    // index is checked again before it is used.
    if (w->dead || !Valid(l, index)) return LB_ERR;
    LocalFree(l->items[static_cast<size_t>(index)].text);
    l->items.erase(l->items.begin() + index);
    // Deleting the selected item leaves nothing selected; no neighbour takes its place.
    if (l->selected == index)
        l->selected = -1;
    else if (l->selected > index)
        --l->selected;
    int count = static_cast<int>(l->items.size());
    // With 5 items and the caret on 4, deleting item 4 moves it to 3. Deleting item 2 with the
    // caret on 2 leaves it on the item that moved up.
    if (l->caret > index || l->caret >= count) l->caret = std::max(0, l->caret - 1);
    Relayout(w, l);
    return count;
}

void ResetItems(Window* w, ListState* l) {
    // The owner hears of the items while all are still present, and the size is read anew at each
    // step in case it changes them. Freeing starts after the last message.
    for (int i = 0; i < static_cast<int>(l->items.size()) && !w->dead; ++i) Announce(w, l, i);
    for (ListItem& it : l->items) LocalFree(it.text);
    l->items.clear();
    l->selected = -1;
    l->caret = 0;
    l->top = 0;
    if (!w->dead) Relayout(w, l);
}

// Lists without strings give their items' data.
LRESULT GetItemText(Window* w, const ListState* l, int index, LPARAM buffer) {
    // The buffer's size is not known here: the caller must have room for the text and its ending
    // zero, one more than LB_GETTEXTLEN reports.
    if (!Valid(l, index) || !buffer) return LB_ERR;
    const ListItem& it = l->items[static_cast<size_t>(index)];
    if (!HasStrings(w)) {
        std::memcpy(reinterpret_cast<void*>(buffer), &it.data, sizeof it.data);
        return sizeof it.data;
    }
    const WCHAR* text = TextOf(it);
    size_t n = Length(text);
    std::memcpy(reinterpret_cast<WCHAR*>(buffer), text, (n + 1) * sizeof(WCHAR));
    return static_cast<LRESULT>(n);
}

LRESULT ItemTextLength(Window* w, const ListState* l, int index) {
    if (!Valid(l, index)) return LB_ERR;
    // The length is in bytes for data and in characters, without the ending zero, for text.
    if (!HasStrings(w)) return sizeof(ULONG_PTR);
    return static_cast<LRESULT>(Length(TextOf(l->items[static_cast<size_t>(index)])));
}

// From the item after start, wrapping round; a whole text or its beginning,
// without regard to case. Lists without strings compare their data.
LRESULT FindItem(Window* w, const ListState* l, int start, LPARAM value, bool exact) {
    int count = static_cast<int>(l->items.size());
    if (count == 0) return LB_ERR;
    bool strings = HasStrings(w);
    const WCHAR* text = strings && value ? reinterpret_cast<const WCHAR*>(value) : kEmpty;
    // A start of -1 or out of range begins at item 0. With 4 items and start 2 the order is 3, 0,
    // 1, 2, so the start item is tried last and can still be found.
    int from = start < 0 || start >= count ? 0 : start + 1;
    for (int k = 0; k < count; ++k) {
        int i = (from + k) % count;
        const ListItem& it = l->items[static_cast<size_t>(i)];
        bool hit = !strings ? it.data == static_cast<ULONG_PTR>(value)
                   : exact  ? CompareText(TextOf(it), text) == 0
                            : StartsWith(TextOf(it), text);
        if (hit) return i;
    }
    return LB_ERR;
}

}  // namespace winplat::user
