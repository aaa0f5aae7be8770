// The checks of the form (overlay) file named in pdOverlayFile: its header
// and first page record, whether it fits the current settings, and the
// overlay test of the setting-change validator.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Reads the header and first page record into ucOverlayHeader and
// ucOverlayPageInfo; returns ucOverlayFileOk.
BOOL ReadOverlayHeader(PUICONTEXT context);
// 1 when the copies read are of a form file that may be used (then
// ucOverlayMatch tells whether it fits); 0 otherwise, with a text in
// ucMessageText where one applies.
int CheckOverlayParams(PUICONTEXT context, BOOL quiet);
// 1 accepts, 0 refuses, with its message; create is 1 when a form is to be
// recorded, 0 when one is printed with.
int CheckOverlayFile(HWND owner, PUICONTEXT context, BOOL create);
