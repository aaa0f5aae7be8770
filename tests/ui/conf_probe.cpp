// What the tests read of the user-interface driver's process-wide state.
#include "frame.h"
#include "pagetable.h"

extern "C" DECLSPEC_EXPORT const DRVGLOBALS* ConfProbeCore() { return ConfCurrentCore(); }

extern "C" DECLSPEC_EXPORT const PAGETABLE* ConfProbePageTable() { return ConfCurrentPageTable(); }
