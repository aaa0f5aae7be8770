/*
 * Gives tests the logged help calls and the state of property sheets, and sets or resets the sheet
 * host's faults.
 */
#include "comctl32/sheet.h"
#include "compstui/host.h"
#include "user32/help.h"
#include "winplat_test.h"

namespace winplat {

std::vector<HelpCall> HelpCalls() { return user::HelpLogged(); }
void ClearHelpCalls() { user::ClearHelpLog(); }

size_t LivePropertySheetPages() { return comctl::LivePageCount(); }

// Returns zero-based page positions: with the first and third page changed, the result is {0, 2}.
// An unknown sheet gives an empty list, the same as a sheet without changes.
std::vector<int> ChangedSheetPages(HWND sheet) {
    std::vector<int> out;
    comctl::Sheet* s = comctl::SheetOf(sheet);
    if (!s) return out;
    for (size_t i = 0; i < s->pages.size(); ++i)
        if (s->pages[i]->changed) out.push_back(static_cast<int>(i));
    return out;
}

SheetHeaderRecord LastSheetHeader() {
    cpsui::HeaderRecord h = cpsui::LastHeader();
    return {h.flags, h.title, h.iconId, h.filled};
}
void RefuseSheetPageAt(unsigned long nth) { cpsui::RefusePageAt(nth); }
void ResetSheetHost() { cpsui::ResetHost(); }

}  // namespace winplat
