// Control ids of the common dialogs' templates.
#pragma once

// The standard controls of the old-style open and save dialogs.
#define stc1 0x0440
#define stc2 0x0441
#define stc3 0x0442
#define stc4 0x0443
#define stc5 0x0444
#define lst1 0x0460
#define lst2 0x0461
#define cmb1 0x0470
#define cmb2 0x0471
#define edt1 0x0480
#define chx1 0x0410
#define psh15 0x040e
#define pshHelp psh15
