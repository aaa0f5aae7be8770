// Default settings: a complete settings record built from the model record,
// for printers without a stored record and callers that ask for defaults.
#pragma once

#include <windows.h>

#include "devmode.h"
#include "modelrec.h"

// DmGetLocaleDefault items.
#define DMLD_PAPER 1   // 1 Letter or 9 A4
#define DMLD_WIDTH 4   // 0.1 mm
#define DMLD_LENGTH 5  // 0.1 mm

// Fills the record with the model's defaults; dmDeviceName (the printer's
// name, which names its section of kesllang.ini) and every field not listed
// as a default keep what the caller put there. Reads kesllang.ini for the
// default paper of multi-language models and zntu40.ini for the stamp texts.
void DmBuildDefaultDevMode(const DRVGLOBALS* globals, DRVDEVMODE* record);
// The same without INI files: the locale gives the paper of multi-language
// models and the stamp texts stay as supplied.
void DmBuildDefaultDevModeNoIni(const DRVGLOBALS* globals, DRVDEVMODE* record);

// The locale's default paper (DMLD_PAPER), its width or length; 0 for any
// other item.
int DmGetLocaleDefault(int what);

// The default form overlay and watermark options (not the form file and the
// watermark's placement).
void DmSetOverlayWatermarkDefaults(DRVDEVMODE* record);
// The watermark's choice, pages and look at their defaults: everything of
// the watermark but its switch and its tile gaps.
void DmSetWatermarkLookDefaults(PRIVDEVMODE& pd);
// The date and user-name stamp texts of a language from the model's
// interface INI, cut to their 31 characters; "Not Found" for a missing file,
// section or key.
void DmReadStampTexts(const MODELREC* model, DWORD langCode, DRVDEVMODE* record);
