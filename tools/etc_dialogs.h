// Pictures of the Etc page, of the About dialog it opens and of the
// user-code page, taken headless from the printer's sheets.
#pragma once

#include <string>

namespace tqtools {

// Opens the printer's printing preferences, saves the Etc page as
// "etc_page.png", presses its About button and saves the About dialog as
// "about_dialog.png" (closed with OK), then cancels the sheet; opens the
// printer's properties and saves the user-code page as "usercode_page.png",
// then cancels. Pictures go into the root's pictures folder. False when a
// picture could not be taken; skipped (true) without tqconf.dll.
bool ShowEtcDialogs(const std::u16string& printer);

}  // namespace tqtools
