// The fixed choice lists of the colour-matching and colour-management
// dialogs: drop-down lists of language texts whose item data is the value.
#pragma once

#include <windows.h>

#include "uicontext.h"

// One choice: the stored value and the string number of its text.
typedef struct _COLORCHOICE {
    DWORD ccValue;
    UINT ccString;
} COLORCHOICE;

// Empties list id of the dialog and fills it with the choices (texts cut
// to 63 characters, item data the value), then selects the item of value;
// when none has it, the item at index fallback (-1: none). Returns the
// index selected, -1 for none.
int FillChoiceList(HWND hwnd, PUICONTEXT context, int id, const COLORCHOICE* choices, int count,
                   DWORD value, int fallback);
// The item data of the selected item of list id; FALSE when nothing is
// selected or the list answers with an error.
BOOL ChosenChoice(HWND hwnd, int id, DWORD* value);
// The dialog's caption: language string number of the sheet.
void SetDialogCaption(HWND hwnd, PUICONTEXT context, UINT number);
