// Print-time derived fields of the settings record: full page size,
// printable offsets, feed code and angle, two-up arrangement, booklet and
// poster geometry and the driver directory, recomputed from the choices.
#pragma once

#include <windows.h>

#include "devmode.h"
#include "modelrec.h"

// Recomputes the derived fields; DmSetPaperSize and DmSetOutputPaper have set
// the page and output fields before. Returns the record's pdDriverDir.
LPWSTR DmFinalizeDevMode(DRVGLOBALS* globals, DRVDEVMODE* record);

// With the postcard bit of pdPaperBits set, both edge margins become the
// postcard margin of the geometry variant and resolution.
void DmSetPostcardMargins(DRVDEVMODE* record);
