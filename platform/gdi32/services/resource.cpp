// EngFindResource over the resource table a module exports.
#include "kernel32/resources.h"
#include "winddi.h"

ENGAPI PVOID WINAPI EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize) {
    // Cleared first, so each failure below reports size 0.
    if (pulSize) *pulSize = 0;
    auto id = [](int v) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(v & 0xFFFF)); };
    // Checked before id masks to 16 bits; otherwise 0x10001 would pass as resource 1.
    if (iName <= 0 || iName > 0xFFFF || iType <= 0 || iType > 0xFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The lookup takes the type before the name, the reverse of this function's parameters.
    const WINPLAT_RESOURCE* r =
        winplat::FindModuleResource(static_cast<HMODULE>(h), id(iType), id(iName));
    if (!r) return nullptr;
    if (pulSize) *pulSize = r->cbData;
    return const_cast<void*>(r->pvData);
}
