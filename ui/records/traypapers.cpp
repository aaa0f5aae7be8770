// The rows of the tray paper lists and the tables of which rows each tray
// of each model offers.
#include "messages.h"
#include "records.h"

// A row is known by its position: the eight availability tables hold their flags in this order, so
// a row inserted, removed or moved here needs the same change in each of them. A paper listed
// twice is told apart by its edge, as paper 9 is in row 4 (edge 1) and row 5 (edge 2).
const TRAYPAPERITEM TrayPaperItems[TRAYPAPER_ROWS] = {
    {667, 1, 24, 925, 1211}, {257, 1, 1, 926, 1212},  {8, 1, 2, 903, 1213},
    {12, 1, 8, 911, 1214},   {9, 1, 3, 904, 1215},    {9, 2, 4, 904, 1216},
    {13, 1, 9, 912, 1217},   {13, 2, 10, 912, 1218},  {11, 1, 5, 905, 1219},
    {11, 2, 6, 905, 1220},   {88, 1, 11, 913, 1221},  {88, 2, 12, 913, 1222},
    {70, 1, 7, 906, 1223},   {43, 1, 17, 914, 1224},  {14, 1, 19, 915, 1225},
    {680, 1, 20, 916, 1226}, {681, 1, 21, 917, 1227}, {3, 1, 13, 918, 1228},
    {5, 1, 16, 919, 1229},   {1, 1, 14, 920, 1230},   {1, 2, 15, 920, 1231},
    {6, 1, 22, 921, 1232},   {6, 2, 23, 921, 1233},   {666, 1, 25, 933, 3700},
    {256, 1, 18, 923, 3700},
};

const DWORD TrayAvailK10[TRAYPAPER_ROWS] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0,
                                            0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
const DWORD BypassAvailK10[TRAYPAPER_ROWS] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1,
                                              1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
// The K10 set plus rows 14 and 21, which are papers 14 and 6 with edge 1.
const DWORD TrayAvailK20[TRAYPAPER_ROWS] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0,
                                            0, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0};
const DWORD BypassAvailK20[TRAYPAPER_ROWS] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1,
                                              1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1};
// Paper 11 is offered by row 9 (edge 2) here, where the K10 and K20 trays offer it by row 8 (edge
// 1).
const DWORD Tray1AvailK30[TRAYPAPER_ROWS] = {0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0, 0, 0,
                                             0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0};
const DWORD Tray2to4AvailK30[TRAYPAPER_ROWS] = {0, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0,
                                                0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0};
// Only rows 5 and 20 are set: papers 9 and 1, both with edge 2.
const DWORD Tray5AvailK30[TRAYPAPER_ROWS] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
const DWORD BypassAvailK30[TRAYPAPER_ROWS] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1,
                                              1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

namespace {

// Compares addresses, not flags, so callers must pass on the pointer that GetTrayPaperTable gave;
// a copy of a bypass table would lose the special case of row 0.
bool IsBypassTable(const DWORD* avail) {
    return avail == BypassAvailK10 || avail == BypassAvailK20 || avail == BypassAvailK30;
}

const DWORD* K30Table(int source) {
    switch (source) {
    case 257: return Tray1AvailK30;
    case 273:
    case 274:
    case 275: return Tray2to4AvailK30;
    case 276: return Tray5AvailK30;
    case 289: return BypassAvailK30;
    default: return Tray1AvailK30;
    }
}

}  // namespace

// Outside the K30 the source only separates the bypass (289) from the rest, so 257 and 274 give
// the same table. Both output pointers are written without a test and must not be null.
int GetTrayPaperTable(PUICONTEXT context, const TRAYPAPERITEM** table, const DWORD** avail,
                      int source) {
    *table = TrayPaperItems;
    int model = SheetModel(context);
    bool bypass = source == 289;
    if (model == MODEL_K30)
        *avail = K30Table(source);
    else if (model == MODEL_K20 || (model == MODEL_K10 && IsExportModel(context)))
        *avail = bypass ? BypassAvailK20 : TrayAvailK20;
    else
        *avail = bypass ? BypassAvailK10 : TrayAvailK10;
    return TRAYPAPER_ROWS;
}

bool TrayRowOffered(PUICONTEXT context, const DWORD* avail, int row) {
    if (!avail || row < 0 || row >= TRAYPAPER_ROWS) return false;
    // Row 0 is flagged 0 in all the tables, so this branch is the only way it can be offered; with
    // a tray table it falls through and is refused.
    if (row == 0 && IsBypassTable(avail))
        return (context->ucDevMode->pd.pdOutputOption & 0x20) == 0;
    return avail[row] != 0;
}
