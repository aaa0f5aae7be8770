// The demo's sample job: printed through the writer module into the
// stand-in spooler's output file, then decoded page by page.
#pragma once

#include <string>
#include <vector>

namespace tqtools {

struct SampleJobReport {
    std::string outputPath;          // host path of the printer's output file
    std::vector<std::string> lines;  // one per printed page, copy by copy
    bool skipped = false;            // no loadable writer module in the driver folder
    std::string error;
};

// Two A4 pages and a custom-size page turned by 90 degrees, three collated
// copies, through tqemit.dll of the driver folder to the printer.
bool PrintSampleJob(const std::u16string& printer, SampleJobReport* report);

}  // namespace tqtools
