// compstui.dll: the common property-sheet host under its own name, passed to
// libwinplat, which keeps the sheets.
#include "compstui/host.h"

namespace {

// Nothing to set up: the state lives in libwinplat.
BOOL WINAPI HostEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // namespace

DLL_ENTRY_POINT(HostEntry);

extern "C" DECLSPEC_EXPORT LONG WINAPI CommonPropertySheetUIW(HWND hWndOwner,
                                                              PFNPROPSHEETUI pfnPropSheetUI,
                                                              LPARAM lParam, LPDWORD pResult) {
    return winplat::cpsui::RunSheetUi(hWndOwner, pfnPropSheetUI, lParam, pResult);
}
