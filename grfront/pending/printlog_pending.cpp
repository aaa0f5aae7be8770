// Stand-ins for the print log: logging is off, nothing is counted or written.
#include "printlog_pending.h"

#include "pdev.h"

PRINTLOG* OpenPrintLog(DRVMODULES*, PDEV*, HANDLE, LPCWSTR) { return nullptr; }

void SetLogDocument(DRVMODULES*, PDEV*, LPCWSTR) {}

void CountLogicalPage(DRVMODULES*, PDEV*) {}

void CountPageEnd(DRVMODULES*, PDEV*, DWORD) {}

void WritePrintLog(DRVMODULES*, PDEV*) {}

void ClosePrintLog(DRVMODULES*, PDEV* dev) { dev->dvPrintLog = nullptr; }
