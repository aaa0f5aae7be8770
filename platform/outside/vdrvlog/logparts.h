// The print-log library's parts: the formatter of a record's line and the
// writer of the log file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vdrvlog.h"

namespace vdrvlog {

// Size of the record of a version; 0 for an unknown version.
DWORD RecordSize(DWORD version);

// The record's line, "name=value" fields separated by tabs, ending in CR LF.
std::string FormatLine(DWORD version, const void* record);

// The texts the record's pointer fields name, by address (for the record
// of calls).
std::vector<std::pair<ULONG_PTR, std::string>> RecordStrings(DWORD version, const void* record);

// Appends text to folder\file, creating the folder; past maxKB kilobytes
// (0: no limit) the file is renamed to file + ".old" and a new one begun.
// FALSE with the last error.
BOOL AppendToLog(LPCSTR folder, LPCSTR file, DWORD maxKB, LPCSTR text);

}  // namespace vdrvlog
