// Stand-in for the image-to-fill optimiser: no work buffer, so it is off.
#include "imageopt.h"

int CreateImageOptimizer(DRVMODULES*, PDEV*) { return 1; }

void DestroyImageOptimizer(DRVMODULES*, PDEV*) {}
