// The user-interface context of a sheet: creation and closing, the snapshot
// stack of modal dialogs, the record a sheet starts from and the help file.
#pragma once

#include <windows.h>

#include "devmode.h"
#include "modelrec.h"
#include "uicontext.h"

// What creation calls that a caller may replace: the settings merge.
typedef struct _CONTEXTHOOKS {
    int (*pfnMerge)(DRVGLOBALS* globals, DRVDEVMODE* dest, DRVDEVMODE* source, HANDLE printer);
} CONTEXTHOOKS;

// A new context for the printer, or NULL (nothing left allocated) when the
// context, the merge of the caller's record or a working copy fails.
PUICONTEXT CreateUiContext(PDRVGLOBALS core, HANDLE printer, LPCWSTR printerName,
                           PDRVDEVMODE callerRecord, DWORD mode);
PUICONTEXT CreateUiContextWith(const CONTEXTHOOKS* hooks, PDRVGLOBALS core, HANDLE printer,
                               LPCWSTR printerName, PDRVDEVMODE callerRecord, DWORD mode);

// Closing results of a document-sheet context.
#define CLOSE_NOT_USABLE (-1)
#define CLOSE_DONE 1
#define CLOSE_NO_DEVICE_SETTINGS 2

// Closes a document-sheet context: CLOSE_NOT_USABLE when it was not usable,
// CLOSE_NO_DEVICE_SETTINGS when a DM_PROMPT sheet had no device settings to
// save, else CLOSE_DONE.
int CloseDocContext(PUICONTEXT context);
// Frees a context, its working records and its language library; nothing
// is stored.
void ReleaseUiContext(PUICONTEXT context);
// Closes a device-sheet context: 1, or -1 for NULL.
int CloseDeviceContext(PUICONTEXT context);

// Copies of the working records on a new level: 1, or 0 (nothing pushed)
// when a copy cannot be allocated or the stack is full.
int PushSnapshot(PUICONTEXT context);
// Drops the top level; nothing at level 0.
void PopSnapshot(PUICONTEXT context);
// A confirmed dialog: the working records go into the level below (the
// committed copies below level 1), then the top level is dropped.
void ConfirmSnapshot(PUICONTEXT context);

// The record a sheet starts from: the printer's stored record when it is one
// of the driver's, else the model's defaults; the name (at most 31
// characters) in dmDeviceName. Always 1.
int GetPrinterDefaultDevMode(PDRVGLOBALS core, PDRVDEVMODE out, LPCWSTR printerName,
                             HANDLE printer);
// Appends the model's help file of a language to path (UC_PATH_CHARS
// characters); nothing when it does not fit or the code has none.
void AppendHelpFileName(PDRVGLOBALS core, DWORD langCode, LPWSTR path);
// The paper, output paper and scale of the record ucDevMode points at, and
// the extension record's user size.
void RecomputePaperFields(PUICONTEXT context);

// Language, unit flags and language library of a context from its
// ucPrinterName section of kesllang.ini: the unit flags start from
// pdUnitFlags of the committed record, empty unit values take localeUnits,
// and a language other than the model's default that has no library falls
// back to the core's.
void ReadContextLanguage(const DRVGLOBALS* core, const MODELREC* model, PUICONTEXT context,
                         DWORD localeUnits);
// Frees the context's language library unless it is the core's.
void FreeSheetLanguage(PUICONTEXT context);

// With DM_COPY and an output record: the record copied into it, never past
// the caller's size (ucOutSize; a whole settings record when 0).
void CopyRecordOut(PUICONTEXT context, const DRVDEVMODE* record);

// The model's default language code.
DWORD ContextDefaultLanguage(const DRVGLOBALS* core);
