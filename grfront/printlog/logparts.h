// The print log's parts shared between its files.
#pragma once

#include "printlog.h"

// Converts src (at most srcChars units, ending earlier at a NUL) into dst
// of size bytes with the ANSI code page, one character at a time: the first
// character that does not fit whole ends the text, so a double-byte
// character is never split. dst is always terminated.
void LogAnsiText(char* dst, size_t size, LPCWSTR src, size_t srcChars);
// Copies ANSI text of at most srcBytes bytes (ending earlier at a NUL) into
// dst of size bytes, keeping double-byte characters whole; terminated.
void LogCopyAnsi(char* dst, size_t size, const char* src, size_t srcBytes);

// The log folder, the maximum size and the log file name from the registry,
// with their defaults (stored where the Part stores them); the names ANSI,
// PLOG_TEXT_SIZE bytes each. keyPath is scratch room of MAX_PATH characters.
struct LOGPLACE {
    char szFolder[PLOG_TEXT_SIZE];
    char szFile[PLOG_TEXT_SIZE];
    DWORD dwMaxSize;
};
void ReadLogPlace(const PRINTLOG* log, LPWSTR keyPath, LOGPLACE* out);
// The computer name of the registry, ANSI, empty when it cannot be read.
void ReadComputerName(char* out, size_t size);
