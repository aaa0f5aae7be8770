// The print log's hooks for the job road, as stand-ins until the print log
// is built: logging is off, so no job has a log state.
#pragma once

#include <windows.h>

struct DRVMODULES;
struct PDEV;
struct PRINTLOG;

// The job's log state (the device keeps it in dvPrintLog) when logging is
// on; NULL otherwise.
PRINTLOG* OpenPrintLog(DRVMODULES* m, PDEV* dev, HANDLE hPrinter, LPCWSTR port);
void SetLogDocument(DRVMODULES* m, PDEV* dev, LPCWSTR docName);
void CountLogicalPage(DRVMODULES* m, PDEV* dev);
// flags 1: a page was ended.
void CountPageEnd(DRVMODULES* m, PDEV* dev, DWORD flags);
void WritePrintLog(DRVMODULES* m, PDEV* dev);
// Frees the log state and clears dvPrintLog.
void ClosePrintLog(DRVMODULES* m, PDEV* dev);
