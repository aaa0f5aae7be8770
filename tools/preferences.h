// The printing preferences of a printer, opened headless as a user would
// open them: every page photographed, then OK.
#pragma once

#include <string>

namespace tqtools {

// Opens the document sheets of printer through tqconf.dll's
// DrvDocumentProperties (DM_PROMPT | DM_COPY), saves a picture of every
// page as "preferences_<n>.png" in the root's pictures folder, presses OK
// and prints the pages shown and whether the result record is the driver's.
// False when the sheet cannot be shown or the record is not the driver's;
// skipped (true) when tqconf.dll is not installed.
bool ShowPrintingPreferences(const std::u16string& printer);

}  // namespace tqtools
