// What the layout's files share: a cell by index and its index tables.
#pragma once

#include "nuplayout.h"

// The cell, or NULL for a bad index.
NUPCELL* LayoutCell(NUPLAYOUT* layout, int iCell);
// Makes the resampling tables hold at least cRows and cCols entries.
bool GrowCellTables(NUPCELL* cell, LONG cRows, LONG cCols);
