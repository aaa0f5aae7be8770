// kesllang.ini in the work folder: the language and unit choices, in a
// section per model and a section per printer, five keys each.
#pragma once

#include <windows.h>

#include "modelrec.h"

#define LANGINI_KEYS 5
#define LANGINI_VALUE_CHARS 32

// Key order of the values below.
#define LANGINI_LANGUAGE 0
#define LANGINI_PAPER 1
#define LANGINI_UNIT 2
#define LANGINI_DUPLEXUNIT 3
#define LANGINI_USERSZUNIT 4

typedef WCHAR LANGINIVALUES[LANGINI_KEYS][LANGINI_VALUE_CHARS];

// The file's path into a MAX_PATH buffer; false when it does not fit.
bool LangIniPath(const MODELREC* model, LPWSTR path);
// The five values of a section, "" for each missing one (all "" when the
// file cannot be named).
void ReadLanguageIni(const MODELREC* model, LPCWSTR section, LANGINIVALUES values);
// The language code of a "Language" value: "LAN_EN" 0, "LAN_DE" to "LAN_DAN"
// 0x1000 to 0x8000; -1 for any other text.
int LanguageFromIniName(LPCWSTR name);
// flags with the four unit bits taken from the values: a non-empty value
// sets its bit exactly when it is "Letter" or "inch", an empty one takes the
// locale's (Letter for the paper, inch for the others).
DWORD ApplyUnitValues(DWORD flags, const LANGINIVALUES values, DWORD localeUnits);
// Writes the five keys of a section; FALSE with the last error when a write
// fails.
BOOL WriteLanguageIni(const MODELREC* model, LPCWSTR section, DWORD langCode, DWORD unitFlags);
