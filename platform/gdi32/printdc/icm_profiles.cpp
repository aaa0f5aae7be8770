// EnumICMProfilesW: the colour profiles associated with a printer DC's
// printer, handed to the caller's callback one by one.
#include <string>
#include <vector>

#include "gdi32/printdc/printdc.h"
#include "mscms/cms.h"

namespace winplat::gdi {
namespace {

// The printer's profile paths; false with the last error set for a DC that
// is not a printer DC or a list that cannot be read.
bool PrinterProfilePaths(HDC hdc, std::vector<std::u16string>* paths) {
    std::u16string printer;
    {
        PrinterCall call(hdc);
        if (!call.get()) return false;
        printer = call.get()->name;
    }
    DWORD st = cms::PrinterProfiles(printer, paths);
    if (st != ERROR_SUCCESS) SetLastError(st);
    return st == ERROR_SUCCESS;
}

}  // namespace
}  // namespace winplat::gdi

using namespace winplat;

// The callback runs outside the GDI lock; each gets its own copy of the path.
WINBASEAPI int WINAPI EnumICMProfilesW(HDC hdc, ICMENUMPROCW proc, LPARAM lParam) {
    if (cms::CallFails("EnumICMProfilesW")) return -1;
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    try {
        std::vector<std::u16string> paths;
        if (!gdi::PrinterProfilePaths(hdc, &paths)) return -1;
        int answer = -1;
        for (std::u16string& path : paths) {
            answer = proc(path.data(), lParam);
            if (answer == 0) break;
        }
        return answer;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
}
