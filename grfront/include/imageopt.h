// The image-to-fill optimiser's per-device work buffer.
#pragma once

struct DRVMODULES;
struct PDEV;

// 1; without a buffer the optimiser is off for the device.
int CreateImageOptimizer(DRVMODULES* m, PDEV* dev);
void DestroyImageOptimizer(DRVMODULES* m, PDEV* dev);
