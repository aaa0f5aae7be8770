// The N-up choices of the N-up page's list (item data 0 to 7, codes 1 to 7).
#pragma once

#include <windows.h>

#include "devmode.h"

#define NUP_ITEM_COUNT 8
#define NUP_PORTRAIT_ITEMS 7
#define NUP_LANDSCAPE_ITEMS 6

// One item: its code, caption string and the fields a choice of it sets
// (order 0 leaves pdNupOrder alone; code 1 also switches N-up off).
typedef struct _NUPCHOICE {
    BYTE ncCode;
    UINT ncCaption;
    BYTE ncLayout;
    BYTE ncOrder;
    BYTE ncColumns;
    BYTE ncRows;
} NUPCHOICE;

extern const NUPCHOICE kNupChoices[NUP_ITEM_COUNT];
// The item data the list offers, in list order, by dmOrientation 1 and
// otherwise.
extern const BYTE kPortraitItems[NUP_PORTRAIT_ITEMS];
extern const BYTE kLandscapeItems[NUP_LANDSCAPE_ITEMS];

// Pages per sheet of a code: 1, 2 (codes 2 and 3) or 4.
int NupPagesPerSheet(int code);
// The fields of a code: code 2 by the orientation (1 portrait); NULL for a
// code outside 1 to 7.
const NUPCHOICE* NupChoiceOfCode(int code, int orientation);
void SetNupChoiceFields(PRIVDEVMODE* pd, const NUPCHOICE& choice);
// The choice code (1 to 7) of a record's N-up fields.
SHORT NupChoiceCode(const DRVDEVMODE* record);
