// Property-sheet pages: the sheet's copy of a page description, its
// callback, and its dialog, made as a child of the sheet on first show.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "comctl32/sheet.h"
#include "user32/dialog.h"

namespace winplat::comctl {
namespace {

struct PageList {
    std::mutex lock;
    std::set<HPROPSHEETPAGE> live;
};

PageList& Pages() {
    static PageList list;
    return list;
}

void Callback(HPROPSHEETPAGE page, UINT reason) {
    PROPSHEETPAGEW* psp = page->psp();
    if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback)
        psp->pfnCallback(nullptr, reason, psp);
}

// The title of a page: a string or a string number of its instance.
bool CopyTitle(const PROPSHEETPAGEW* psp, std::u16string* out) {
    if (!(psp->dwFlags & PSP_USETITLE) || !psp->pszTitle) return true;
    if (!IS_INTRESOURCE(psp->pszTitle)) {
        *out = psp->pszTitle;
        return true;
    }
    WCHAR buf[256];
    UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(psp->pszTitle));
    int n = LoadStringW(psp->hInstance, id, buf, 256);
    if (n <= 0) return false;
    out->assign(buf, static_cast<size_t>(n));
    return true;
}

// The page's template and its size in bytes (unknown for one in memory).
const DLGTEMPLATE* TemplateOf(HPROPSHEETPAGE page, size_t* size) {
    PROPSHEETPAGEW* psp = page->psp();
    if (psp->dwFlags & PSP_DLGINDIRECT) {
        *size = user::kUnsized;
        return psp->pResource;
    }
    HRSRC res = FindResourceW(psp->hInstance, psp->pszTemplate, RT_DIALOG);
    HGLOBAL data = res ? LoadResource(psp->hInstance, res) : nullptr;
    *size = res ? SizeofResource(psp->hInstance, res) : 0;
    return data ? static_cast<const DLGTEMPLATE*>(LockResource(data)) : nullptr;
}

bool Parse(HPROPSHEETPAGE page, user::DialogTemplate* t) {
    size_t size = 0;
    const DLGTEMPLATE* tpl = TemplateOf(page, &size);
    return tpl && user::ParseTemplate(tpl, size, t);
}

}  // namespace

bool IsLivePage(HPROPSHEETPAGE page) {
    PageList& list = Pages();
    std::lock_guard<std::mutex> guard(list.lock);
    return page && list.live.count(page);
}

size_t LivePageCount() {
    PageList& list = Pages();
    std::lock_guard<std::mutex> guard(list.lock);
    return list.live.size();
}

void ReleasePage(HPROPSHEETPAGE page) {
    {
        PageList& list = Pages();
        std::lock_guard<std::mutex> guard(list.lock);
        if (!list.live.erase(page)) return;
    }
    if (page->dialog && IsWindow(page->dialog)) DestroyWindow(page->dialog);
    Callback(page, PSPCB_RELEASE);
    delete page;
}

bool ReadPageInfo(HPROPSHEETPAGE page, PageInfo* info) {
    user::DialogTemplate t;
    if (!Parse(page, &t)) return false;
    info->units = {t.cx, t.cy};
    info->hasFont = (t.style & DS_SETFONT) != 0;
    info->face = t.face;
    info->points = t.points;
    info->caption = t.title;
    return true;
}

std::u16string TabText(HPROPSHEETPAGE page) {
    if (page->psp()->dwFlags & PSP_USETITLE) return page->title;
    PageInfo info;
    return ReadPageInfo(page, &info) ? info.caption : std::u16string();
}

// The template is made a child template: no frame or caption, placed by the
// sheet, a control parent so that the sheet's keys reach its controls.
bool CreatePageDialog(HPROPSHEETPAGE page, HWND sheet, const RECT& box) {
    PROPSHEETPAGEW* psp = page->psp();
    user::DialogTemplate t;
    if (!Parse(page, &t)) return false;
    if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback &&
        !psp->pfnCallback(nullptr, PSPCB_CREATE, psp))
        return false;
    t.style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                   DS_MODALFRAME | WS_VISIBLE | WS_DISABLED | DS_CENTER);
    t.style |= WS_CHILD | DS_CONTROL | DS_3DLOOK;
    t.exStyle |= WS_EX_CONTROLPARENT;
    t.x = t.y = 0;
    user::TemplateKey key{psp->hInstance, 0, {}};
    HWND h = user::CreateFromParsed(psp->hInstance, t, sheet, psp->pfnDlgProc,
                                    reinterpret_cast<LPARAM>(psp), key, false);
    if (!h) return false;
    page->dialog = h;
    SetWindowPos(h, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

}  // namespace winplat::comctl

using namespace winplat::comctl;

// The description is copied whole (dwSize bytes, so that data a caller
// appends travels with it) and its title with it; PSPCB_ADDREF then goes
// to a callback page.
WINBASEAPI HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW lppsp) {
    if (!lppsp || lppsp->dwSize < PROPSHEETPAGEW_V1_SIZE ||
        (!(lppsp->dwFlags & PSP_DLGINDIRECT) && !lppsp->pszTemplate) ||
        ((lppsp->dwFlags & PSP_DLGINDIRECT) && !lppsp->pResource)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* page = new (std::nothrow) _PSP;
    size_t size = std::max<size_t>(lppsp->dwSize, sizeof(PROPSHEETPAGEW));
    if (page) page->record.reset(new (std::nothrow) BYTE[size]());
    if (!page || !page->record) {
        delete page;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memcpy(page->record.get(), lppsp, lppsp->dwSize);
    PROPSHEETPAGEW* psp = page->psp();
    if (!CopyTitle(psp, &page->title)) {
        delete page;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (psp->dwFlags & PSP_USETITLE) psp->pszTitle = page->title.c_str();
    {
        PageList& list = Pages();
        std::lock_guard<std::mutex> guard(list.lock);
        list.live.insert(page);
    }
    Callback(page, PSPCB_ADDREF);
    return page;
}

WINBASEAPI BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hPage) {
    if (!IsLivePage(hPage)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ReleasePage(hPage);
    return TRUE;
}
