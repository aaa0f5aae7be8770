// One watermark as a line of the INI file, and the language sections the
// lines live in.
#pragma once

#include <windows.h>

#include "watermark.h"

// What a missing key reads as: an entry named "No Entry".
#define WMLIST_DEFAULT_ENTRY TEXT("0,No Entry,No Entry,No Entry,0,0,0,255,100,999,0,0,0,0")

// The sections of one language: "Watermark Num " and "Watermark Type "
// followed by the language's INI name.
typedef struct _WMSECTIONS {
    WCHAR wsNum[32];
    WCHAR wsType[32];
} WMSECTIONS;
void WmSectionNames(DWORD langCode, WMSECTIONS* sections);

// The value of key index (decimal) of the section into value
// (WMLIST_VALUE_CHARS), the default entry when the key is missing; false
// when the value is empty.
bool ReadWatermarkValue(LPCWSTR section, int index, LPWSTR value, LPCWSTR iniPath);
// Writes value under key index; false when the write failed.
bool WriteWatermarkValue(LPCWSTR section, int index, LPCWSTR value, LPCWSTR iniPath);

// The fields of a line into a zero-filled entry; fields past the end of a
// short line stay empty, a colour outside the colour table becomes 0.
void ParseWatermarkEntry(LPCWSTR value, WATERMARKREC* entry);
// The type and the name (WR_NAME_CHARS) of a line, cut as the parser cuts
// them.
void WatermarkEntryKey(LPCWSTR value, int* type, LPWSTR name);
// The 19 fields of the entry joined by commas into line (chars characters,
// terminator included; WMLIST_LINE_CHARS holds every entry).
#define WMLIST_LINE_CHARS 1024
void FormatWatermarkEntry(const WATERMARKREC* entry, LPWSTR line, int chars);
