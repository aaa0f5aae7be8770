// The option-rules module tqrules.dll: the rules of the settings model behind
// eight UI_ functions, offered through the module protocol as a table in the
// slot order below and also exported by name.
#pragma once

#include <windows.h>

#include "devmode.h"
#include "modproto.h"

// Slots of the table.
#define UIF_SLOT_SETDEFAULT 0
#define UIF_SLOT_MODIFY 1
#define UIF_SLOT_CHECK 2
#define UIF_SLOT_REVISE 3
#define UIF_SLOT_EXECOVERLAY 4
#define UIF_SLOT_FILTER 5
#define UIF_SLOT_GETPOSTERMAG 6
#define UIF_SLOT_GETDUPLEXBIND 7
#define UIF_SLOT_COUNT 8

// Events of UI_filter.
#define UIF_JOBSTART 0
#define UIF_JOBEND 1
#define UIF_PAGESTART 2
#define UIF_PAGEEND 3

typedef int(WINAPI* PFN_UI_SETDEFAULT)(DRVDEVMODE* record, LPVOID ignored, HANDLE printer);
typedef DRVDEVMODE*(WINAPI* PFN_UI_MODIFY)(DRVDEVMODE* dest, DRVDEVMODE* source, HANDLE printer);
typedef DRVDEVMODE*(WINAPI* PFN_UI_CHECK)(DRVDEVMODE* record, HANDLE printer);
typedef DRVDEVMODE*(WINAPI* PFN_UI_REVISE)(DRVDEVMODE* record, int freeFlag);
typedef DRVDEVMODE*(WINAPI* PFN_UI_EXECOVERLAY)(DRVDEVMODE* record, LPVOID ignored);
typedef DRVDEVMODE*(WINAPI* PFN_UI_FILTER)(DRVDEVMODE* record, int event);
typedef int(WINAPI* PFN_UI_GETPOSTERMAG)(DRVDEVMODE* record);
typedef int(WINAPI* PFN_UI_GETDUPLEXBIND)(DRVDEVMODE* record, int orientation, int binding,
                                          int flag);

extern "C" {
// Writes the printer's stored record of the driver, or the model defaults.
// 1; 0 when the defaults were needed and could not be built (the record is
// then cleared).
DECLSPEC_EXPORT int WINAPI UI_setdefault(DRVDEVMODE* record, LPVOID ignored, HANDLE printer);
// Merges source into dest; dest, or NULL when memory is short or dest is not
// a settings record of the driver.
DECLSPEC_EXPORT DRVDEVMODE* WINAPI UI_modify(DRVDEVMODE* dest, DRVDEVMODE* source, HANDLE printer);
// Validates the record against itself; the record, or NULL when memory is short.
DECLSPEC_EXPORT DRVDEVMODE* WINAPI UI_check(DRVDEVMODE* record, HANDLE printer);
// freeFlag 0: a new print-time copy, or the record itself when memory is
// short. Otherwise releases a copy it returned and gives NULL; any other
// record is left alone.
DECLSPEC_EXPORT DRVDEVMODE* WINAPI UI_revise(DRVDEVMODE* record, int freeFlag);
// Counts the form counter of the state file down after a job with a form.
DECLSPEC_EXPORT DRVDEVMODE* WINAPI UI_execoverlay(DRVDEVMODE* record, LPVOID ignored);
// At job start switches a one-time form overlay off once the form was used.
// The record, or NULL when memory is short.
DECLSPEC_EXPORT DRVDEVMODE* WINAPI UI_filter(DRVDEVMODE* record, int event);
// Poster enlargement in percent; stores the poster target size.
DECLSPEC_EXPORT int WINAPI UI_getpostermag(DRVDEVMODE* record);
// Binding code 0 to 4 of the sheet's orientation and binding.
DECLSPEC_EXPORT int WINAPI UI_getduplexbind(DRVDEVMODE* record, int orientation, int binding,
                                            int flag);
}
