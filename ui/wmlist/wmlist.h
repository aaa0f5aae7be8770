// The watermark list of the sheet's language and its INI file.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Entries a list block holds, and the most an INI file's language keeps.
#define WMLIST_ENTRIES 32
// Characters of one INI value, terminator included.
#define WMLIST_VALUE_CHARS 260

// The entry the working record's pdWatermarkIndex names, or NULL (no
// watermark) when the index is at or past the list's count.
PWATERMARKREC SelectedWatermark(PUICONTEXT context);

// Copies source up to the delimiter, its end or maximum - 1 characters and
// terminates dest (maximum > 0). Returns the characters copied.
int ReadCommaField(LPCWSTR source, LPWSTR dest, WCHAR delimiter, int maximum);

// The context language's list of an INI file: a new zero-filled block of
// maximum entries (GlobalFree releases it) with *count entries read, or NULL
// (count 0) when it cannot be allocated or maximum is not positive.
PWATERMARKREC ReadWatermarkList(PUICONTEXT context, LPCWSTR iniPath, WORD* count, int maximum);
// Writes the context language's list of *countRef entries (at most
// WMLIST_ENTRIES) into the INI file, replacing that language's entries.
// TRUE when done or when list is NULL; FALSE when a write failed.
BOOL WriteWatermarkList(PUICONTEXT context, const WATERMARKREC* list, const WORD* countRef,
                        LPCWSTR iniPath);

// Moves entry *indexRef to place 0, the entries before it down one place,
// and sets *indexRef to 0; index 0 is left as it is. FALSE
// (ERROR_INVALID_PARAMETER, nothing moved) when the index is not below count.
BOOL MoveWatermarkToFront(PWATERMARKREC list, WORD count, BYTE* indexRef);
// Removes entry index: the following entries move up one place and the
// count drops by one. 0 when the index is not below maximum or the count;
// else 1.
int DeleteWatermark(int index, WORD* countRef, PWATERMARKREC list, int maximum);

// Appends to the destination INI file, language by language, the source's
// entries whose type and name it lacks, up to WMLIST_ENTRIES entries a
// language. FALSE when the work buffers cannot be allocated (nothing
// merged, ERROR_NOT_ENOUGH_MEMORY) or a write failed.
BOOL MergeWatermarkIni(LPCWSTR destination, LPCWSTR source);
