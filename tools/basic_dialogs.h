// Pictures of the Basic page and of its paper, user-size and
// paper-orientation dialogs, taken headless from the printing preferences.
#pragma once

#include <string>

namespace tqtools {

// Opens the printer's printing preferences, saves the Basic page as
// "basic_page.png" and each dialog as "basic_<dialog>_dialog.png" in the
// root's pictures folder (every dialog cancelled), then cancels the sheet.
// False when a picture could not be taken; skipped (true) without
// tqconf.dll.
bool ShowBasicDialogs(const std::u16string& printer);

}  // namespace tqtools
