#include "textutil.h"

void FitPreviewBox(LONG a, LONG b, LONG unused, LONG* x, LONG* y) {
    // The sides are compared as unsigned values; 64 bits keep 5 x side exact.
    DWORD cx = static_cast<DWORD>(*x);
    DWORD cy = static_cast<DWORD>(*y);
    DWORD m = static_cast<DWORD>(5ull * (cx < cy ? cx : cy) / 7);
    LONG longer = a < b ? b : a;
    if (longer == 0) {
        *x = 0;
        *y = 0;
        return;
    }
    LONG fitted = static_cast<LONG>(static_cast<LONGLONG>(m) * (a < b ? a : b) / longer);
    *x = a < b ? fitted : static_cast<LONG>(m);
    *y = a < b ? static_cast<LONG>(m) : fitted;
}
