// FindResourceW and its family over the resource table a module exports.
// A resource handle is the address of the table's entry; its loaded data
// is the entry's data, which lives as long as the module.
#include "kernel32/resources.h"
#include "windows.h"

namespace {

// A text "#123" as the number it stands for; any other id as it is.
LPCWSTR Numbered(LPCWSTR id) {
    if (IS_INTRESOURCE(id) || id[0] != u'#' || !id[1]) return id;
    ULONG_PTR n = 0;
    for (LPCWSTR p = id + 1; *p; ++p) {
        if (*p < u'0' || *p > u'9' || n > 0xFFFF) return id;
        n = n * 10 + static_cast<ULONG_PTR>(*p - u'0');
    }
    return n <= 0xFFFF ? MAKEINTRESOURCEW(n) : id;
}

}  // namespace

WINBASEAPI HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    if (!lpName || !lpType) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const WINPLAT_RESOURCE* r =
        winplat::FindModuleResource(hModule, Numbered(lpType), Numbered(lpName));
    return reinterpret_cast<HRSRC>(const_cast<WINPLAT_RESOURCE*>(r));
}

WINBASEAPI HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    if (!hResInfo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<void*>(reinterpret_cast<const WINPLAT_RESOURCE*>(hResInfo)->pvData);
}

WINBASEAPI LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

WINBASEAPI DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    if (!hResInfo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return reinterpret_cast<const WINPLAT_RESOURCE*>(hResInfo)->cbData;
}

// Resources stay loaded with their module.
WINBASEAPI BOOL WINAPI FreeResource(HGLOBAL hResData) { return FALSE; }
