// Printing through a printer DC of a prepared root: a page script, a text
// file paged in a fixed font, or a BMP fitted to the page. Each returns
// false with a message when a step fails; a document already started is
// then aborted and the DC deleted.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "script.h"

namespace tqprint {

struct PrintReport {
    int pages = 0;
    // With a picture stem: the engine's rendering of each page of a banded
    // printer DC, written as "<stem>_page<n>.png" (host paths).
    std::string pictureStem;
    std::vector<std::string> pictures;
};

// Images of the script are read from `baseDir` (a host folder) before the
// document starts.
bool PrintScript(const std::u16string& printer, const Script& script, const std::string& baseDir,
                 PrintReport* report, std::string* error);
// Lines of `text` (UTF-8) at 3.5 mm in "Courier New" inside 20 mm margins;
// a form feed starts a new page.
bool PrintText(const std::u16string& printer, const std::string& text, PrintReport* report,
               std::string* error);
// The image of a BMP file, as large as the printable area holds it.
bool PrintBmp(const std::u16string& printer, const std::string& path, PrintReport* report,
              std::string* error);

// The command's whole road: a file printed by its kind (".bmp", ".txt",
// else a page script). 0, or 1 with the message in *error.
int PrintFile(const std::u16string& printer, const std::string& path, PrintReport* report,
              std::string* error);

}  // namespace tqprint
