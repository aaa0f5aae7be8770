// What the file functions share: the table of open files, the fault
// switches, and the mapping of host errors to Win32 codes.
#pragma once

#include <sys/stat.h>

#include <string>

#include "windows.h"

namespace winplat {

enum FileOpIndex { kOpOpen, kOpRead, kOpWrite, kOpSeek, kOpDelete, kOpCount };

// Counts one operation of this kind; true when an injected fault hits it.
bool FileFaultHits(int op);

// Whether any handle of this process has the file at host open.
bool FileIsOpen(const std::string& host);

// Host path of a Windows path; ERROR_INVALID_NAME (and "") for a name with
// characters Windows does not allow, ERROR_PATH_NOT_FOUND for NULL or "".
std::string CheckedHostPath(LPCWSTR windowsPath);

// ERROR_FILE_NOT_FOUND when the parent folder exists, else ERROR_PATH_NOT_FOUND.
DWORD MissingError(const std::string& host);
// The Win32 code for an errno from an operation on host.
DWORD ErrnoError(int err, const std::string& host);

inline bool IsReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

}  // namespace winplat
