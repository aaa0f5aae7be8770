// Stand-ins for the presets, the overlay history, the watermark list (read
// as empty), preset files and settings files read at installation: they
// keep their signatures and do nothing.
#include "pending.h"

int LoadPresets(PUICONTEXT, PVOID) { return 1; }
int SavePresets(PUICONTEXT, PVOID) { return 1; }
void LoadOverlayHistory(PVOID, PUICONTEXT) {}
void SaveOverlayHistory(PVOID, PUICONTEXT) {}

int MergeWatermarkIni(PDRVGLOBALS) { return 1; }

// An empty list until the INI file is read.
PWATERMARKREC ReadWatermarkList(PUICONTEXT, LPCWSTR, WORD* count, int maximum) {
    if (count) *count = 0;
    if (maximum <= 0) return nullptr;
    return static_cast<PWATERMARKREC>(GlobalAlloc(GPTR, sizeof(WATERMARKREC) * maximum));
}
int LoadPresetFile(PDRVGLOBALS, LPCWSTR, PVOID) { return 0; }
int SavePresetFile(PDRVGLOBALS, LPCWSTR, PVOID) { return 0; }
int ReadSettingsFile(PUICONTEXT, LPCWSTR) { return 0; }
