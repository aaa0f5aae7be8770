// The demo's application job: a built-in page script printed through a
// printer DC of the printer, once as set, once in reverse order with the
// date and user stamps and once banded, the engine's picture of each page
// of that job written beside the printer's output file; each job's output
// decoded with its job and page strings and checked against the printer's
// stores.
#pragma once

#include <string>
#include <vector>

namespace tqtools {

struct ScriptJobsReport {
    std::vector<std::string> lines;        // one per job and one per page
    std::vector<std::string> storeErrors;  // rules of the printer's stores broken
    std::vector<std::string> pictures;     // host paths of the pages' pictures
    std::string error;
};

// The script and its picture are written into `folder` (a host path).
bool PrintSampleScripts(const std::u16string& printer, const std::string& folder,
                        ScriptJobsReport* report);

}  // namespace tqtools
