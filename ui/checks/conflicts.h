// The conflict prompts of the setting-change validator: paper, source,
// media, user size, duplex, the layout features and the K30 output
// questions. Each check returns 1 to accept and 0 to refuse.
#pragma once

#include <windows.h>

#include "uicontext.h"

int CheckMediaChange(HWND owner, PUICONTEXT context, int media);
int CheckPaperChange(HWND owner, PUICONTEXT context, int paper);
// The user-size limits of the sheet's model and output options, in 0.1 mm
// and 0.01 inch: the one rule of the check, the user-size dialog and its
// inch clamp.
typedef struct _USERLIMITS {
    LONG minLength, maxLength, minWidth, maxWidth;
    LONG minLengthIn, maxLengthIn, minWidthIn, maxWidthIn;
} USERLIMITS;
USERLIMITS UserSizeLimits(PUICONTEXT context);
int CheckUserPaperSize(HWND owner, PUICONTEXT context, LONG length, LONG width);
int CheckSorterPaperZanto(HWND owner, PUICONTEXT context);
int AcceptColorChange(HWND owner, PUICONTEXT context, int value);
// pdScalePaper with fit-to-page on, else pdNupPaper with N-up on, else
// dmPaperSize.
WORD GetEffectivePaper(PUICONTEXT context);
int CheckDuplexOn(HWND owner, PUICONTEXT context);
int ToggleLayoutFeature(HWND owner, PUICONTEXT context, int group, int on);
int CheckTrayFeed(PDRVGLOBALS globals, PUICONTEXT context);
int DropScaling(HWND owner, PUICONTEXT context, int group);
int DropNup(HWND owner, PUICONTEXT context, int group);
int CheckOutputK30(PDRVGLOBALS globals, HWND owner, PUICONTEXT context);
int CheckSourceChange(HWND owner, PUICONTEXT context, int source);
