// The description line: the tables of control descriptions and the text
// shown for the control under the pointer.
#include "pagekit.h"

void GetDescriptionText(PUICONTEXT, UINT, UINT, LPWSTR text) { text[0] = 0; }

UINT ShowControlDescription(HWND, PUICONTEXT, UINT, UINT) { return DESC_NONE; }

UINT ShowPointDescription(HWND, PUICONTEXT, LPARAM, UINT) { return DESC_NONE; }
