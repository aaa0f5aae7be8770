// Stand-ins for the presets, the overlay history, preset files and settings
// files read at installation: they keep their signatures and do nothing.
#include "pending.h"

int LoadPresets(PUICONTEXT, PVOID) { return 1; }
int SavePresets(PUICONTEXT, PVOID) { return 1; }
void LoadOverlayHistory(PVOID, PUICONTEXT) {}
void SaveOverlayHistory(PVOID, PUICONTEXT) {}

int LoadPresetFile(PDRVGLOBALS, LPCWSTR, PVOID) { return 0; }
int SavePresetFile(PDRVGLOBALS, LPCWSTR, PVOID) { return 0; }
int ReadSettingsFile(PUICONTEXT, LPCWSTR) { return 0; }
