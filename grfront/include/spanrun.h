// The scan-run batcher's pending run of one-row rectangles.
#pragma once

#include <windows.h>

struct DRVMODULES;
struct PDEV;
struct SPANRUN;

// Emits the run (NULL allowed) with the device's writer and cell, and
// frees it.
void FlushSpanRun(DRVMODULES* m, PDEV* dev, SPANRUN* run);
