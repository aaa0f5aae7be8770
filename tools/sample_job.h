// The demo's sample job: printed through the writer module into the
// stand-in spooler's output file, then decoded page by page.
#pragma once

#include <string>
#include <vector>

namespace kesl {
struct Page;
}

namespace tqtools {

// What one printed page holds, decoded from the output file.
struct PageContents {
    size_t bands = 0;
    size_t clips = 0;     // clip shapes
    size_t vectors = 0;   // drawn shapes: rectangles, polygons, figures
    size_t spans = 0;     // span regions
    size_t textRuns = 0;  // text commands, downloaded or printer-resident
    size_t glyphs = 0;    // glyph bitmaps downloaded
    size_t images = 0;
    size_t bytes = 0;  // of the page's band commands, unstuffed
};

// The contents of a decoded page.
PageContents PageContentsOf(const kesl::Page& page);

struct SampleJobReport {
    std::string outputPath;                         // host path of the printer's output file
    std::vector<std::string> lines;                 // one per printed page, copy by copy
    std::vector<std::vector<PageContents>> copies;  // pages of each copy
    std::vector<std::string> storeErrors;  // rules of the printer's stores broken, per copy
    bool skipped = false;                  // no loadable writer module in the driver folder
    std::string error;
};

// Two A4 pages and a custom-size page turned by 90 degrees, three collated
// copies, through tqemit.dll of the driver folder to the printer; every
// page holds the drawing of sample_page.h.
bool PrintSampleJob(const std::u16string& printer, SampleJobReport* report);

}  // namespace tqtools
