// Stand-ins for the overlay history, the bidirectional
// exchange, the printer's readiness, the watermark list (read as empty) and
// settings files read at installation: they keep their signatures and do
// nothing (the readiness is always TRUE).
#include "pending.h"

void LoadOverlayHistory(PVOID, PUICONTEXT) {}
void SaveOverlayHistory(PVOID, PUICONTEXT) {}

int CloseBidiChannel(PUICONTEXT) { return 1; }

BOOL QueryPrinterReady(PDRVGLOBALS, PDEVQUERYPRINT_INFO) { return TRUE; }

int MergeWatermarkIni(PDRVGLOBALS) { return 1; }

// An empty list until the INI file is read.
PWATERMARKREC ReadWatermarkList(PUICONTEXT, LPCWSTR, WORD* count, int maximum) {
    if (count) *count = 0;
    if (maximum <= 0) return nullptr;
    return static_cast<PWATERMARKREC>(GlobalAlloc(GPTR, sizeof(WATERMARKREC) * maximum));
}
int ReadSettingsFile(PUICONTEXT, LPCWSTR) { return 0; }
