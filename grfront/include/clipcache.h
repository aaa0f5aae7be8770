// The device's clip state: clip records, the one-entry cache, the region
// builder and the rectangle batch.
#pragma once

struct PDEV;

// 0, or -1 when a part cannot be allocated.
int CreateClipState(PDEV* dev);
// Frees whatever of the state exists; 0.
int DestroyClipState(PDEV* dev);
