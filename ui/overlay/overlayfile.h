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

// Offsets of the first page record's fields (32 bits each).
#define OVF_PAPER 8
#define OVF_ANGLE 12
#define OVF_ORIENTATION 16
#define OVF_XDPI 20
#define OVF_YDPI 24
#define OVF_COLOR 28
#define OVF_BITS 32
// The name text of the header: at most this many ANSI bytes.
#define OVERLAY_NAME_BYTES 260

// A field of the page record read into ucOverlayPageInfo.
DWORD OverlayPageField(PUICONTEXT context, int offset);
// The header read says a finished form file.
BOOL OverlayIsFinished(PUICONTEXT context);
// pdOverlayFile is empty or the no-file marker (string 3700).
BOOL OverlayNoFileNamed(PUICONTEXT context);
// The feed rule: a form of the orientation and angle fits a paper fed with
// the feed code (0 short edge first, 1 long edge first; others never fit).
BOOL OverlayFeedFits(DWORD feedCode, int orientation, LONG angle);
// The header's name text, converted from ANSI up to its NUL and never past
// OVERLAY_NAME_BYTES bytes, into name (OVERLAY_NAME_BYTES + 1 characters).
void OverlayFormName(PUICONTEXT context, LPWSTR name);
