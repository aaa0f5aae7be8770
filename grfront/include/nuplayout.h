// The N-up layout of a device: logical pages placed in cells of a sheet.
#pragma once

struct DRVMODULES;
struct PDEV;

// 0; -1 when the settings want a layout and it cannot be made.
int CreateDeviceLayout(DRVMODULES* m, PDEV* dev);
// Frees the layout and its cells.
void DestroyDeviceLayout(DRVMODULES* m, PDEV* dev);
