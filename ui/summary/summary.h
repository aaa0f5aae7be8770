// The settings summary of the document pages with the page-layout preview's
// layout code, and the list of the quality settings. Both texts are joined
// from language strings into the context's ucMessageText.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Characters of the layout code, without its terminator.
#define LAYOUT_CODE_CHARS 6

// Builds the summary and the layout code (normalising the N-up settings and
// setting ucNupState on the way), sends the code to control editId - 2 and,
// when the low byte of show is set, the summary to control editId; then
// invalidates controls editId - 3 to editId - 1.
void ShowSettingsSummary(HWND page, PUICONTEXT context, int editId, int show);

// The quality settings into buffer, which is the context's ucMessageText.
// Returns 0.
int BuildQualitySummary(PUICONTEXT context, LPWSTR buffer);
