// The print log: one accounting record per job, assembled while the job
// runs and handed at job end to the print-log library vdrvlog.dll of the
// driver directory, which formats it and appends it to the log file.
#pragma once

#include <windows.h>

#include "devmode.h"
#include "vdrvlog.h"

struct DRVMODULES;
struct MODELDATA;
struct PDEV;

#define PLOG_TEXT_SIZE 256
#define PLOG_CLASS_SLOTS 256
#define PLOG_CLASS_COUNT 25  // classes 0 to 24 are used
#define PLOG_CLASS_UNKNOWN 22
#define PLOG_CODE_BYTES 8  // pdBasicText and pdUserCode in the record

// CountPageEnd flags: a page was ended; the hook adds the duplex value.
#define PLOG_PAGE_ENDED 1
#define PLOG_DUPLEX_SIDE 2

// The state's texts, in their order.
enum PLOG_TEXT {
    PLT_MODEL,
    PLT_BASIC_TEXT,
    PLT_USER_CODE,
    PLT_JOB_MARK,
    PLT_COMPUTER,  // empty when the computer name cannot be read
    PLT_UNUSED1,
    PLT_PRINTER,
    PLT_DRIVER,
    PLT_PORT,
    PLT_DOCUMENT,
    PLT_UNUSED2,
    PLT_COUNT
};

// The log state of one job, zeroed at creation.
struct PRINTLOG {
    HANDLE hPrinter;
    DWORD dwLogicalPages;
    DWORD dwPageTotal;  // sheets, copies included
    DWORD dwCopies;
    DWORD dwDuplex;
    DWORD dwClass;  // paper class of the job's sheets
    DWORD dwNup;
    DWORD dwFinishing;
    DWORD dwRotation;
    DWORD dwSaveToner;
    DWORD dwColor;
    DWORD dwTray;
    DWORD dwMedia;
    DWORD adwClassPages[PLOG_CLASS_SLOTS];
    char szClassName[PLOG_TEXT_SIZE];
    char aszText[PLT_COUNT][PLOG_TEXT_SIZE];
    DWORD dwEndedPages;
    char szEmpty[PLOG_TEXT_SIZE];
    DWORD dwPosterFactor;
    void* pReserved;
    // The job's duplex half-page counter, and the printer's name as the
    // spooler gives it (the key of its printer data).
    DWORD dwDuplexHalves;
    WCHAR wszPrinter[PLOG_TEXT_SIZE];
};

// Hooks of the job road. Each takes the module record and the device; the
// state lives in the device (dvPrintLog).
// Creates the state when logging is on for the job and returns it; NULL
// (and nothing is logged) otherwise.
PRINTLOG* OpenPrintLog(DRVMODULES* m, PDEV* dev, HANDLE hPrinter, LPCWSTR port);
// The document name (ANSI); clears the page counts of the job.
void SetLogDocument(DRVMODULES* m, PDEV* dev, LPCWSTR docName);
void CountLogicalPage(DRVMODULES* m, PDEV* dev);
// flags: PLOG_PAGE_ENDED when a page was ended, 0 for a sheet send.
void CountPageEnd(DRVMODULES* m, PDEV* dev, DWORD flags);
// Writes the job's record through vdrvlog.dll; any failure skips it.
void WritePrintLog(DRVMODULES* m, PDEV* dev);
void ClosePrintLog(DRVMODULES* m, PDEV* dev);

// The tables: codes of the settings and the paper classes.
DWORD LogColorCode(const DRVDEVMODE* pdm);
DWORD LogTrayCode(const DRVDEVMODE* pdm);
DWORD LogMediaCode(const DRVDEVMODE* pdm);
DWORD LogNupCode(const DRVDEVMODE* pdm);
DWORD LogPosterFactor(const DRVDEVMODE* pdm);
// The class of a paper code; the data file's log-version word chooses the
// classes of codes 257 and 667.
DWORD LogPaperClass(SHORT paper, DWORD versionWord);
LPCSTR LogPaperClassName(DWORD index);
