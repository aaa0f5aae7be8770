// Composed jobs through a printer DC of the demo printer: reverse order on
// three papers, a 4-sheet poster and a booklet, each stamped with the user
// name, and what the printer's output file gained for each.
#pragma once

#include <string>
#include <vector>

namespace tqtools {

// One line per job; false, with the reason, when a job cannot be printed or
// its bytes are not understood.
bool PrintComposedJobs(const std::u16string& printer, std::vector<std::string>* lines,
                       std::string* error);
// The same printed to stdout, the failure to stderr.
bool ShowComposedJobs(const std::u16string& printer);

}  // namespace tqtools
