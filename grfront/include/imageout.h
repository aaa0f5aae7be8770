// Image output: the pending strip that later strips of the same image may
// join.
#pragma once

#include <windows.h>

struct DRVMODULES;
struct PDEV;

// Sends the pending strip, if any, and frees it. 0.
int FlushPendingStrip(DRVMODULES* m, PDEV* dev);
