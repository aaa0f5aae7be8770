// The margin half of the Duplex page, which its handler drives.
#pragma once

#include <windows.h>

#include "uicontext.h"

// pdUnitFlags bit 6: the margins are shown in tenths of an inch.
bool MarginsInTenths(PUICONTEXT context);
// A stored margin (0 or 1) in the unit shown, and a value in that unit
// stored in millimetres.
int ShownMargin(PUICONTEXT context, int i);
void StoreShownMargin(PUICONTEXT context, int i, int shown);
// Spin boxes, edits and range labels from the settings and the unit.
void FillMargins(HWND hwnd, PUICONTEXT context);
// Both edits parsed by their spin boxes, in the unit shown.
void ParseMargins(HWND hwnd, int margins[2]);
// Both edits written from their spin boxes' values.
void RewriteMarginEdits(HWND hwnd);
// Both spin boxes and edits back to the stored margins.
void ResetMarginSpins(HWND hwnd, PUICONTEXT context);
// A spin box's value change: its edit and the stored margin.
void OnMarginStep(HWND hwnd, PUICONTEXT context, UINT edit);
