// The steps the files of the sheet composition share: the millimetre rule,
// the output job and pages over a page store, and the settings a
// composition changes for its duration.
#pragma once

#include <windows.h>

#include "pdev.h"

// Millimetres to pixels at res dots per inch: the division first, then ten
// times the result (15 mm at 600 dpi is 350 pixels).
inline LONG MmToPixels(LONG mm, LONG res) { return (mm * res / 254) * 10; }

// Bindings 1 and 2 put a booklet's halves side by side, the others one
// above the other.
inline bool BookletSideBySide(BYTE binding) { return binding == 1 || binding == 2; }

// The output page start of a composition with a fresh page string for the
// device's settings: FALSE, with the last error, when the string cannot be
// made. The writer keeps its own first error.
BOOL OutPageStart(PDEV* dev, DL_PAGEINFO page);

// One stored page played onto the current output page; page may be NULL.
LONG PlayStoredPage(PDEV* dev, DL_PAGEINFO* page, DWORD n, LONG x, LONG y, const RECTL* clip);

// A failure of the composition's own strings or records: the output job
// is abandoned and the status says why.
LONG AbandonComposition(PDEV* dev);

LONG ComposePoster(PDEV* dev);
LONG ComposeBooklet(PDEV* dev);
