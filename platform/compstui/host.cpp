// The common property-sheet host: it calls a sheet function for each stage
// of the sheet (INIT, GET_INFO_HEADER, the sheet, SET_RESULT, the pages'
// release, DESTROY) and offers it the host functions through
// pfnComPropSheet.
#include <algorithm>
#include <mutex>
#include <vector>

#include "comctl32/sheet.h"
#include "compstui/host.h"

namespace winplat::cpsui {
namespace {

// One running sheet. It lives on the stack of RunSheetUi, and its address is the handle the sheet
// function gets, so it must stay in place until it is taken off the live list.
struct Host {
    PROPSHEETUI_INFO info{};
    PFNPROPSHEETUI fn = nullptr;
    HWND owner = nullptr;
    std::vector<HPROPSHEETPAGE> pages;
    HPROPSHEETPAGE start = nullptr;
    bool shown = false;  // the sheet owns the pages from here on
};

// Shared by all sheets; lock guards every field. It is not recursive and must not be held while a
// sheet function runs, since that function may come back through ComPropSheet.
struct HostState {
    std::mutex lock;
    std::vector<Host*> live;
    HeaderRecord header;
    unsigned long refuseAt = 0;
};

HostState& TheState() {
    static HostState state;
    return state;
}

// The handle is compared with the live hosts before anything is read through it, so an unknown one
// gives null.
Host* Live(HANDLE h) {
    HostState& st = TheState();
    std::lock_guard<std::mutex> guard(st.lock);
    auto* host = static_cast<Host*>(h);
    return std::find(st.live.begin(), st.live.end(), host) != st.live.end() ? host : nullptr;
}

// Counts down to the refusal: after RefusePageAt(2) the first call leaves 1 and passes, the second
// reaches 0 and refuses. At 0 the countdown is off.
bool RefuseThisPage() {
    HostState& st = TheState();
    std::lock_guard<std::mutex> guard(st.lock);
    return st.refuseAt && --st.refuseAt == 0;
}

// Calls nest: a sheet function handling INIT may ask for SET_RESULT, which calls it again.
// Restoring Reason lets the outer call still see INIT afterwards.
LONG Call(Host* host, WORD reason, LPARAM lp) {
    WORD saved = host->info.Reason;
    host->info.Reason = reason;
    LONG r = host->fn(&host->info, lp);
    host->info.Reason = saved;
    return r;
}

// The record is on this stack frame, so the sheet function can use it during the call but must not
// keep its address.
LONG_PTR SetResult(Host* host, LPARAM handle, LPARAM result) {
    SETRESULT_INFO sr{sizeof(SETRESULT_INFO), 0, reinterpret_cast<HANDLE>(handle),
                      static_cast<LRESULT>(result)};
    return Call(host, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&sr));
}

LONG_PTR AddPage(Host* host, LPARAM description) {
    // Once the sheet is shown it has been given a pointer into the pages vector, which another
    // push_back could move. The refusal count is tested last, so calls turned down for other
    // reasons don't use it up.
    if (host->shown || !description || RefuseThisPage()) return 0;
    HPROPSHEETPAGE page =
        CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(description));
    if (!page) return 0;
    host->pages.push_back(page);
    return reinterpret_cast<LONG_PTR>(page);
}

LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT function, LPARAM lParam1,
                               LPARAM lParam2) {
    Host* host = Live(hComPropSheet);
    if (!host) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
    switch (function) {
    case CPSFUNC_ADD_PROPSHEETPAGEW: return AddPage(host, lParam1);
    case CPSFUNC_SET_HSTARTPAGE:
        // The start page must be one already added to this host; otherwise the earlier choice
        // stays.
        if (std::find(host->pages.begin(), host->pages.end(), page) == host->pages.end()) return 0;
        host->start = page;
        return 1;
    case CPSFUNC_GET_PAGECOUNT: return static_cast<LONG_PTR>(host->pages.size());
    case CPSFUNC_SET_RESULT: return SetResult(host, lParam1, lParam2);
    default: SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return 0;
    }
}

void RecordHeader(const PROPSHEETUI_INFO_HEADER& h) {
    HostState& st = TheState();
    std::lock_guard<std::mutex> guard(st.lock);
    // The title is copied so that the record doesn't depend on the sheet function's string; a null
    // title is kept as empty.
    st.header = {h.Flags, h.pTitle ? std::u16string(h.pTitle) : std::u16string(), h.IconID, true};
}

// The sheet of the pages added; SET_RESULT goes before the pages let go.
LONG ShowSheet(Host* host, const PROPSHEETUI_INFO_HEADER& h) {
    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof psh;
    psh.dwFlags = 0;
    if (h.Flags & PSUIHDRF_NOAPPLYNOW) psh.dwFlags |= PSH_NOAPPLYNOW;
    if (h.Flags & PSUIHDRF_PROPTITLE) psh.dwFlags |= PSH_PROPTITLE;
    // One page with help is enough to set the flag for the whole sheet.
    for (HPROPSHEETPAGE p : host->pages)
        if (p->psp()->dwFlags & PSP_HASHELP) psh.dwFlags |= PSH_HASHELP;
    psh.hwndParent = h.hWndParent ? h.hWndParent : host->owner;
    psh.hInstance = h.hInst;
    psh.pszCaption = h.pTitle;
    psh.nPages = static_cast<UINT>(host->pages.size());
    auto at = std::find(host->pages.begin(), host->pages.end(), host->start);
    // With no start page chosen, start is null and isn't found, so the sheet opens at page 0.
    psh.nStartPage = at == host->pages.end() ? 0 : static_cast<UINT>(at - host->pages.begin());
    psh.phpage = host->pages.data();
    // Set before the sheet runs, because the sheet function can call ComPropSheet while it is up.
    host->shown = true;
    INT_PTR r = comctl::RunPropertySheet(&psh, [host](INT_PTR result) {
        // A negative result means the sheet failed, and then no SET_RESULT is sent.
        if (result >= 0)
            SetResult(host, reinterpret_cast<LPARAM>(host), result > 0 ? CPSUI_OK : CPSUI_CANCEL);
    });
    // The sheet has dealt with the pages by now; emptying the list keeps RunSheetUi from
    // destroying them a second time.
    host->pages.clear();
    return r < 0 ? ERR_CPSUI_GETLASTERROR : (r > 0 ? CPSUI_OK : CPSUI_CANCEL);
}

// INIT comes first because that is where pages get added; the header is asked for next. A return
// of zero or less from either stage stops the run. The header is recorded before the page check,
// so it is kept even for a sheet with no pages.
LONG Run(Host* host, LPARAM lParam) {
    if (Call(host, PROPSHEETUI_REASON_INIT, lParam) <= 0) return ERR_CPSUI_GETLASTERROR;
    PROPSHEETUI_INFO_HEADER h{};
    h.cbSize = sizeof h;
    h.hWndParent = host->owner;
    if (Call(host, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&h)) <= 0)
        return ERR_CPSUI_GETLASTERROR;
    RecordHeader(h);
    if (host->pages.empty()) return ERR_CPSUI_NO_PROPSHEETPAGE;
    return ShowSheet(host, h);
}

}  // namespace

HeaderRecord LastHeader() {
    HostState& st = TheState();
    std::lock_guard<std::mutex> guard(st.lock);
    return st.header;
}

void RefusePageAt(unsigned long nth) {
    HostState& st = TheState();
    std::lock_guard<std::mutex> guard(st.lock);
    st.refuseAt = nth;
}

// The live list is left alone, so sheets still running keep valid handles.
void ResetHost() {
    HostState& st = TheState();
    std::lock_guard<std::mutex> guard(st.lock);
    st.header = {};
    st.refuseAt = 0;
}

// After the parameter check, every path reaches DESTROY, even when INIT failed. A bad parameter
// returns before any call and leaves pResult unwritten.
LONG RunSheetUi(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, LPDWORD pResult) {
    if (!pfnPropSheetUI || (hWndOwner && !IsWindow(hWndOwner))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERR_CPSUI_INVALID_PDATA;
    }
    Host host;
    host.fn = pfnPropSheetUI;
    host.owner = hWndOwner;
    host.info.cbSize = sizeof(PROPSHEETUI_INFO);
    host.info.Version = PROPSHEETUI_INFO_VERSION;
    host.info.hComPropSheet = &host;
    host.info.pfnComPropSheet = ComPropSheet;
    host.info.lParamInit = lParam;
    {
        HostState& st = TheState();
        std::lock_guard<std::mutex> guard(st.lock);
        // The host must be listed before the first call, or ComPropSheet would refuse its handle.
        // The block ends before Run so that the lock is free for those callbacks.
        st.live.push_back(&host);
    }
    LONG r = Run(&host, lParam);
    // Pages never shown are released here, before the sheet function's end.
    for (HPROPSHEETPAGE p : host.pages) DestroyPropertySheetPage(p);
    host.pages.clear();
    // The host is still listed here, so host functions work during DESTROY. The parameter is 1
    // when the sheet ended with OK, otherwise 0.
    Call(&host, PROPSHEETUI_REASON_DESTROY, r == CPSUI_OK);
    {
        HostState& st = TheState();
        std::lock_guard<std::mutex> guard(st.lock);
        st.live.erase(std::find(st.live.begin(), st.live.end(), &host));
    }
    // Read after DESTROY, so a Result set in that last call still counts.
    if (pResult) *pResult = static_cast<DWORD>(host.info.Result);
    return r;
}

}  // namespace winplat::cpsui

WINBASEAPI LONG WINAPI CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI,
                                              LPARAM lParam, LPDWORD pResult) {
    return winplat::cpsui::RunSheetUi(hWndOwner, pfnPropSheetUI, lParam, pResult);
}
