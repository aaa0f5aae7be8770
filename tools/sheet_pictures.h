// The printer's sheets opened headless as the spooler opens them, for
// pictures of their pages and of the dialogs they open.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "windows.h"
#include "winplat_test.h"

namespace tqtools {

// The pictures one run of a sheet took, and the first thing that failed.
struct PictureLog {
    std::string folder;
    std::vector<std::string> written;
    std::string error;
    // The host path of a picture in the folder, any older file of that
    // name removed, so that Note sees only what this run wrote.
    std::string Fresh(const std::string& name);
    // Counts the file when it was written, else notes it missing.
    void Note(const std::string& path);
    void Fail(const std::string& what);
    // The heading, each file written and the failure, if any.
    void Print(const char* heading) const;
};

// Makes current, tab by tab, the first page of a property sheet that holds
// every control of ids; that page, or null when none does.
HWND ShowSheetPage(HWND sheet, std::initializer_list<int> ids);

// The sheets of a printer's user interface, as the spooler opens them.
enum class PrinterSheet {
    Document,  // printing preferences: DrvDocumentProperties with its prompt
    Device,    // printer properties: DrvDevicePropertySheets through the host
};
// Opens a sheet of tqconf.dll in the driver directory for the printer and
// runs steps on it (the last one closes it). False with the reason when the
// module or the printer cannot be reached or a step failed.
bool RunPrinterSheet(const std::u16string& printer, PrinterSheet sheet,
                     std::vector<winplat::ModalStep> steps, std::string* error);
// A picture of the next modal dialog of template number, then Cancel.
void ScriptPicture(HINSTANCE controls, WORD number, const std::string& path);

}  // namespace tqtools
