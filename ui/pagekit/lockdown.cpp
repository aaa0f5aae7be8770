// The lockdown of the controls the user may not change.
#include "pagekit.h"

int ApplyLockdown(HWND, PUICONTEXT) { return 0; }
