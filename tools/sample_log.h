// The sample job's print-log record: the job reported to the print log
// through the graphics driver's log hooks, in the order the job road calls
// them, and the line vdrvlog.dll appended to the log file.
#pragma once

#include <string>

namespace tqtools {

struct SampleLogReport {
    std::string logFile;  // Windows path of the log file
    std::string line;     // the line written for the job, without its CR LF
    std::string error;
};

// The sample job (two A4 pages and a custom-size page, three copies) on the
// printer, with the driver directory's model data file; false with the
// reason when no line was written.
bool LogSampleJob(const std::u16string& printer, SampleLogReport* report);

}  // namespace tqtools
