// What the property-sheet host keeps for the test control.
#pragma once

#include <compstui.h>

#include <string>

namespace winplat::cpsui {

// The information header the last sheet function filled.
struct HeaderRecord {
    WORD flags = 0;
    std::u16string title;
    ULONG_PTR iconId = 0;
    bool filled = false;
};
HeaderRecord LastHeader();
// The nth page added from now is refused (1 = the next one); 0 turns off.
void RefusePageAt(unsigned long nth);
void ResetHost();
// CommonPropertySheetUIW, for compstui.dll as well.
DECLSPEC_EXPORT LONG RunSheetUi(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam,
                                LPDWORD pResult);

}  // namespace winplat::cpsui
