// The user interface's sheet context, as far as the settings-model library
// reads it. The user-interface driver completes this record in place: it adds
// its other fields before, between and after these, in its own order, and
// keeps these four with their names, types and meanings.
#pragma once

#include "windows.h"

struct _DRVDEVMODE;

#define UC_MESSAGE_CHARS 1024

typedef struct _UICONTEXT {
    // Working settings record; its leading DEVMODEW's dmDeviceName captions
    // the sheet's message boxes.
    struct _DRVDEVMODE* ucDevMode;
    HMODULE ucLangModule;                   // the sheet's language library
    DWORD ucLangCode;                       // language code (a multiple of 0x1000)
    WCHAR ucMessageText[UC_MESSAGE_CHARS];  // message buffer of LangMessageBox
} UICONTEXT, *PUICONTEXT;
