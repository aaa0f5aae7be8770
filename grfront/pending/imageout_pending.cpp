// Stand-in until image output is built: no strip is ever kept pending.
#include "imageout.h"

int FlushPendingStrip(DRVMODULES*, PDEV*) { return 0; }
