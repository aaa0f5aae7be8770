// Graphics drivers loaded for printer DCs: one load and one DrvEnableDriver
// per driver path, shared by every DC on it until the last one goes.
#include <new>

#include "gdi32/printdc/printdc.h"

namespace winplat::gdi {
namespace {

// Held across the first enable and the last disable, so that no DC uses a
// driver half set up or half gone. Recursive: a driver's enable may make a
// DC of its own.
std::recursive_mutex g_driversLock;
std::vector<GraphicsDriver*> g_drivers;

bool SamePath(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') x = char16_t(x - u'a' + u'A');
        if (y >= u'a' && y <= u'z') y = char16_t(y - u'a' + u'A');
        if (x != y) return false;
    }
    return true;
}

template <typename F>
F Export(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The hooks every printer device needs.
const ULONG kRequiredHooks[] = {INDEX_DrvEnablePDEV, INDEX_DrvCompletePDEV, INDEX_DrvDisablePDEV,
                                INDEX_DrvEnableSurface, INDEX_DrvDisableSurface};

// DrvQueryDriverInfo must call the driver a user-mode one; DrvEnableDriver
// must give a hook table with the required hooks.
bool EnableDriver(GraphicsDriver* d) {
    auto query = Export<PFN_DrvQueryDriverInfo>(d->module, "DrvQueryDriverInfo");
    auto enable = Export<PFN_DrvEnableDriver>(d->module, "DrvEnableDriver");
    if (!query || !enable) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return false;
    }
    DWORD userMode = 0;
    if (!DdiQueryDriverInfo(query, &userMode)) return false;
    if (!userMode) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return false;
    }
    DRVENABLEDATA ded{};
    if (!DdiEnableDriver(enable, &ded)) return false;
    d->disable = Export<PFN_DrvDisableDriver>(d->module, "DrvDisableDriver");
    DWORD error = ERROR_SUCCESS;
    if (ded.iDriverVersion < DDI_DRIVER_VERSION_NT4 || (ded.c && !ded.pdrvfn)) {
        error = ERROR_BAD_DRIVER_LEVEL;
    } else {
        try {
            d->hooks.assign(ded.pdrvfn, ded.pdrvfn + ded.c);
        } catch (const std::bad_alloc&) {
            error = ERROR_NOT_ENOUGH_MEMORY;
        }
        for (ULONG index : kRequiredHooks)
            if (!error && !d->Hook(index)) error = ERROR_PROC_NOT_FOUND;
    }
    if (!error) return true;
    if (d->disable) DdiDisableDriver(d->disable);
    SetLastError(error);
    return false;
}

GraphicsDriver* LoadDriver(const std::u16string& path) {
    auto* d = new (std::nothrow) GraphicsDriver;
    if (!d) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try {
        d->path = path;
        g_drivers.reserve(g_drivers.size() + 1);
    } catch (const std::bad_alloc&) {
        delete d;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    d->module = LoadLibraryW(path.c_str());
    if (!d->module || !EnableDriver(d)) {
        DWORD error = GetLastError();
        if (d->module) FreeLibrary(d->module);
        delete d;
        SetLastError(error);
        return nullptr;
    }
    g_drivers.push_back(d);
    return d;
}

}  // namespace

PFN GraphicsDriver::Hook(ULONG index) const {
    for (const DRVFN& f : hooks)
        if (f.iFunc == index) return f.pfn;
    return nullptr;
}

GraphicsDriver* AcquireDriver(const std::u16string& path) {
    std::lock_guard<std::recursive_mutex> guard(g_driversLock);
    GraphicsDriver* found = nullptr;
    for (GraphicsDriver* d : g_drivers)
        if (SamePath(d->path, path)) found = d;
    if (!found) found = LoadDriver(path);
    if (found) ++found->users;
    return found;
}

void ReleaseDriver(GraphicsDriver* d) {
    std::lock_guard<std::recursive_mutex> guard(g_driversLock);
    if (--d->users) return;
    for (size_t i = 0; i < g_drivers.size(); ++i)
        if (g_drivers[i] == d) g_drivers.erase(g_drivers.begin() + static_cast<ptrdiff_t>(i));
    if (d->disable) DdiDisableDriver(d->disable);
    FreeLibrary(d->module);
    delete d;
}

}  // namespace winplat::gdi
