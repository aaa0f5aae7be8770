// The setting-change validator: every page and dialog of the property sheets
// asks it before storing a change and when the user leaves the page.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Non-zero accepts the change, 0 refuses it. Group is the calling page's
// dialog template number (the edited watermark's wrTile for ids 1052 and
// 1053), id the changed control or PSN_KILLACTIVE; value and extra are per
// case a code, a number, or the address of a text or record.
BOOL ValidateSettingChange(HWND owner, PUICONTEXT context, int group, int id, LONG_PTR value,
                           LONG_PTR extra);
