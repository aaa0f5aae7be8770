// The Apply road and the commit of the working settings.
#include "pagekit.h"

BOOL ApplyCheckDone = FALSE;

INT_PTR RunApplyRoad(const PAGEDEF*, PUICONTEXT, HWND) { return 1; }

void CommitSettings(PUICONTEXT) {}
