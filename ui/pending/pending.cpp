// Stand-ins for the overlay history and the settings files read at
// installation: they keep their signatures and do nothing.
#include "pending.h"

void LoadOverlayHistory(PVOID, PUICONTEXT) {}
void SaveOverlayHistory(PVOID, PUICONTEXT) {}

int ReadSettingsFile(PUICONTEXT, LPCWSTR) { return 0; }
