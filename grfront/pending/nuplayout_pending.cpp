// Stand-in for the N-up layout: no layout, every page on its own sheet.
#include "nuplayout.h"
#include "pdev.h"

int CreateDeviceLayout(DRVMODULES*, PDEV* dev) {
    dev->dvSkipPage = 0;
    dev->dvLayout = nullptr;
    dev->dvSeparator = 0;
    return 0;
}

void DestroyDeviceLayout(DRVMODULES*, PDEV*) {}
