// The control-text table, its per-model overrides and the small kit of
// colours and enabling every page shares.
#include "pagekit.h"

const CONTROLTEXTROW ControlTextTable[CONTROLTEXT_ROWS] = {};

void SetControlTexts(PUICONTEXT, HWND, DWORD) {}

INT_PTR PageCtlColor(PUICONTEXT, HWND, UINT, WPARAM, LPARAM) { return 0; }

void EnableControlRange(HWND, UINT, UINT, BOOL) {}
