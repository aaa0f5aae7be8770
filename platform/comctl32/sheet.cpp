// Modal property sheets: the pages gathered, a sheet dialog made from a
// template of its own (tabs above the page box, the buttons below), the
// modal loop, and at the end every page released once.
#include <algorithm>

#include "comctl32/sheet.h"
#include "user32/dialog.h"
#include "user32/template_writer.h"

namespace winplat::comctl {
namespace {

// Sizes in dialog units.
constexpr short kMargin = 4, kTabHead = 16, kButtonW = 50, kButtonH = 14;
// Four buttons and the three gaps between them take 4 * 50 + 3 * 4 = 212 units, so a sheet whose
// pages are all narrower still has room for the full button row.
constexpr short kMinPageW = 212;

// A string or a string number of the instance.
std::u16string TextOf(HINSTANCE inst, LPCWSTR s) {
    if (!s) return {};
    if (!IS_INTRESOURCE(s)) return s;
    WCHAR buf[256];
    int n = LoadStringW(inst, static_cast<UINT>(reinterpret_cast<uintptr_t>(s)), buf, 256);
    // A string number that cannot be loaded gives an empty text, not a failure: a missing caption
    // does not keep the sheet from showing, whereas CopyTitle fails a page for the same cause.
    return n > 0 ? std::u16string(buf, static_cast<size_t>(n)) : std::u16string();
}

// The pages of the header as handles the sheet owns; false (with every
// page gathered so far released) when one cannot be made.
bool GatherPages(LPCPROPSHEETHEADERW h, std::vector<HPROPSHEETPAGE>* pages) {
    bool ok = true;
    const BYTE* at = reinterpret_cast<const BYTE*>(h->ppsp);
    for (UINT i = 0; i < h->nPages; ++i) {
        HPROPSHEETPAGE page = nullptr;
        if (h->dwFlags & PSH_PROPSHEETPAGE) {
            // The records lie back to back, each as long as its own dwSize, so the step to the
            // next is read from the record and not from sizeof. After a failure nothing more is
            // made and the pointer stays where it is.
            auto* psp = reinterpret_cast<LPCPROPSHEETPAGEW>(at);
            page = ok ? CreatePropertySheetPageW(psp) : nullptr;
            if (!page)
                ok = false;
            else
                at += psp->dwSize;
        } else {
            // The loop goes on after a dead handle, so that the live ones behind it are gathered
            // too and released below.
            page = IsLivePage(h->phpage[i]) ? h->phpage[i] : nullptr;
            if (!page) ok = false;
        }
        if (page) pages->push_back(page);
    }
    if (!ok) {
        // A handle listed twice is freed at its first turn; at the second, ReleasePage no longer
        // finds it in the live set and returns without touching it.
        for (HPROPSHEETPAGE p : *pages) ReleasePage(p);
        pages->clear();
        // Set after the releases, so this code replaces whatever the failed page or a release
        // callback left behind.
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return ok;
}

// Gives an index that is valid for pages, which is never empty here because HeaderIsUsable refuses
// a count of zero. A number out of range or a title that no page has falls back to the first page.
int StartIndex(LPCPROPSHEETHEADERW h, const std::vector<HPROPSHEETPAGE>& pages) {
    if (!(h->dwFlags & PSH_USEPSTARTPAGE))
        return h->nStartPage < pages.size() ? static_cast<int>(h->nStartPage) : 0;
    std::u16string want = TextOf(h->hInstance, h->pStartPage);
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->title == want) return static_cast<int>(i);
    return 0;
}

// The sheet's own template, big enough for the largest page.
bool BuildTemplate(LPCPROPSHEETHEADERW h, const std::vector<HPROPSHEETPAGE>& pages,
                   user::TemplateWriter* t, RECT* pageUnits) {
    short pw = kMinPageW, ph = 0;
    std::u16string face;
    WORD points = 0;
    bool hasFont = false;
    for (HPROPSHEETPAGE p : pages) {
        PageInfo info;
        // One page whose template cannot be read stops the whole sheet, since its size is needed
        // before any window exists.
        if (!ReadPageInfo(p, &info)) return false;
        pw = static_cast<short>(std::max<LONG>(pw, info.units.cx));
        ph = static_cast<short>(std::max<LONG>(ph, info.units.cy));
        // The first page that names a font sets the font of the sheet. Dialog units scale with the
        // font, so this also decides how many pixels the page box gets.
        if (!hasFont && info.hasFont) {
            hasFont = true;
            face = info.face;
            points = info.points;
        }
    }
    std::u16string caption = TextOf(h->hInstance, h->pszCaption);
    if (h->dwFlags & PSH_PROPTITLE) caption += u" Properties";
    // For a largest page of 212 by 100 the tabs take 220 by 120, the buttons start at 4 + 120 + 4
    // = 128, and the sheet is 228 by 128 + 14 + 4 = 146.
    short tabW = static_cast<short>(pw + 2 * kMargin),
          tabH = static_cast<short>(ph + kTabHead + kMargin);
    short rowY = static_cast<short>(kMargin + tabH + kMargin);
    short cx = static_cast<short>(tabW + 2 * kMargin),
          cy = static_cast<short>(rowY + kButtonH + kMargin);
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_CENTER;
    if (hasFont) style |= DS_SETFONT;
    t->Header(style, cx, cy, caption, face, points);
    // The pages lie above the tabs, which never draw over them.
    t->Item(WC_TABCONTROLW, ID_PSTABCONTROL, WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS,
            kMargin, kMargin, tabW, tabH, u"");
    // Apply starts disabled; UpdateApply enables it once a page has reported PSM_CHANGED.
    struct Button {
        WORD id;
        const char16_t* text;
        DWORD style;
        bool shown;
    } buttons[] = {
        {IDOK, u"OK", BS_DEFPUSHBUTTON, true},
        {IDCANCEL, u"Cancel", BS_PUSHBUTTON, true},
        {ID_APPLY_NOW, u"&Apply", BS_PUSHBUTTON | WS_DISABLED, !(h->dwFlags & PSH_NOAPPLYNOW)},
        {IDHELP, u"Help", BS_PUSHBUTTON, (h->dwFlags & PSH_HASHELP) != 0},
    };
    int shown = 0;
    for (const Button& b : buttons) shown += b.shown;
    // The row ends one margin from the right edge. With three buttons on a sheet 228 wide it
    // starts at 228 - 4 - 150 - 8 = 66, and the last button ends at 224.
    short x = static_cast<short>(cx - kMargin - shown * kButtonW - (shown - 1) * kMargin);
    for (const Button& b : buttons) {
        if (!b.shown) continue;
        t->Item(u"Button", b.id, WS_VISIBLE | WS_TABSTOP | b.style, x, rowY, kButtonW, kButtonH,
                b.text);
        x = static_cast<short>(x + kButtonW + kMargin);
    }
    *pageUnits = {2 * kMargin, kMargin + kTabHead, 2 * kMargin + pw, kMargin + kTabHead + ph};
    return true;
}

bool HeaderIsUsable(LPCPROPSHEETHEADERW h) {
    if (!h || h->dwSize < PROPSHEETHEADERW_V1_SIZE || !h->nPages) return false;
    // Only the modal, tabbed kind of sheet is made here.
    if (h->dwFlags & (PSH_MODELESS | PSH_WIZARD)) return false;
    if (h->hwndParent && !IsWindow(h->hwndParent)) return false;
    return (h->dwFlags & PSH_PROPSHEETPAGE) ? h->ppsp != nullptr : h->phpage != nullptr;
}

// Pages passed by handle belong to the sheet even when it cannot be shown.
void ReleaseHandedPages(LPCPROPSHEETHEADERW h) {
    // Runs for headers that HeaderIsUsable refused, so the pointer and the size are tested again
    // before phpage is read. Pages given as records have no handles yet, and nothing is owed for
    // them.
    if (!h || h->dwSize < PROPSHEETHEADERW_V1_SIZE || (h->dwFlags & PSH_PROPSHEETPAGE) ||
        !h->phpage)
        return;
    for (UINT i = 0; i < h->nPages; ++i)
        if (IsLivePage(h->phpage[i])) ReleasePage(h->phpage[i]);
}

}  // namespace

// Returns -1 on failure and otherwise what the modal loop gives back; the sheet's procedure ends
// the dialog with 1 for OK, 0 for Cancel and -1 when the first page cannot be shown.
INT_PTR RunPropertySheet(LPCPROPSHEETHEADERW h, const std::function<void(INT_PTR)>& ended) {
    if (!HeaderIsUsable(h)) {
        ReleaseHandedPages(h);
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    RegisterTabClass();
    // The dialog keeps a bare pointer to this record, so it must stay on this frame until the
    // modal loop is over.
    Sheet sheet;
    sheet.flags = h->dwFlags;
    if (h->dwFlags & PSH_USECALLBACK) sheet.callback = h->pfnCallback;
    // On failure GatherPages has already released the pages and set the error. The ended step is
    // not called on this way out.
    if (!GatherPages(h, &sheet.pages)) return -1;
    // Until Init runs, current only carries the index of the page to show first.
    sheet.current = StartIndex(h, sheet.pages);
    user::TemplateWriter t;
    INT_PTR result = -1;
    // The page box comes back in dialog units; Init turns it into pixels once the dialog and its
    // font exist.
    if (BuildTemplate(h, sheet.pages, &t, &sheet.pageBox)) {
        user::TemplateKey key{h->hInstance, 0, {}};
        HWND dlg =
            user::CreateFromTemplate(h->hInstance, t.get(), t.size(), h->hwndParent, SheetDlgProc,
                                     reinterpret_cast<LPARAM>(&sheet), key, true);
        // The owner is read back from the dialog and not taken from hwndParent, so the loop works
        // with the window that really owns the sheet.
        if (dlg) result = user::RunModal(dlg, GetWindow(dlg, GW_OWNER), 0);
    } else {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    }
    // Called while the pages are still live, so the step may still look at them; it also runs when
    // the template or the dialog could not be made.
    if (ended) ended(result);
    for (HPROPSHEETPAGE p : sheet.pages) ReleasePage(p);
    return result;
}

}  // namespace winplat::comctl

WINBASEAPI INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW lppsph) {
    return winplat::comctl::RunPropertySheet(lppsph, nullptr);
}
