// Stand-in until the scan-run batcher is built: no run is ever made, so
// there is nothing to emit.
#include "spanrun.h"

void FlushSpanRun(DRVMODULES*, PDEV*, SPANRUN*) {}
