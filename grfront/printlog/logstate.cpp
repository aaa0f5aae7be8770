// The print log's state through the job: the switch at job start, the
// settings' codes, and the counts of logical pages and sheets.
#include <winspool.h>

#include <cstring>
#include <iterator>
#include <string>

#include "arena.h"
#include "drvmodules.h"
#include "modeldata.h"
#include "pdev.h"
#include "printlog/logparts.h"

namespace {

// A null m falls back to the module pointer kept in the device. The result is null when neither
// gives a data file, and both users of it allow for that.
const MODELDATA* DataFile(const DRVMODULES* m, const PDEV* dev) {
    if (!m) m = dev->dvModules;
    return m ? m->pDataFile : nullptr;
}

// Logging is on when the data file allows it and the printer data
// "Logging" is a non-zero 4-byte DWORD.
bool LoggingOn(const MODELDATA* file, HANDLE hPrinter) {
    // The model's flag is tested first, so a model without it costs no spooler call.
    if (!file || !(ModelDataDword(file, MDF_TAG_FLAGS) & MDT_PRINT_LOG)) return false;
    DWORD type = REG_NONE, value = 0, needed = 0;
    DWORD st = GetPrinterDataW(hPrinter, const_cast<LPWSTR>(TEXT("Logging")), &type,
                               reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
    return st == ERROR_SUCCESS && type == REG_DWORD && needed == sizeof value && value != 0;
}

// Printer and driver name from the spooler (empty when it cannot give
// them); FALSE when there is no memory for its answer.
BOOL FillPrinterNames(PRINTLOG* log) {
    DWORD needed = 0;
    // The call without a buffer is expected to fail and report the size needed. If it succeeds or
    // reports zero, the names stay empty, which still counts as TRUE.
    if (GetPrinterW(log->hPrinter, 2, nullptr, 0, &needed) || needed == 0) return TRUE;
    auto* info = static_cast<PRINTER_INFO_2W*>(DrvAlloc(needed));
    if (!info) return FALSE;
    if (GetPrinterW(log->hPrinter, 2, reinterpret_cast<LPBYTE>(info), needed, &needed)) {
        LogAnsiText(log->aszText[PLT_PRINTER], PLOG_TEXT_SIZE, info->pPrinterName, PLOG_TEXT_SIZE);
        LogAnsiText(log->aszText[PLT_DRIVER], PLOG_TEXT_SIZE, info->pDriverName, PLOG_TEXT_SIZE);
        // ReadLogPlace builds a registry path from this wide copy. The loop writes no further than
        // index PLOG_TEXT_SIZE - 2, so a cut name is ended by the zeros OpenPrintLog put there.
        for (size_t i = 0; info->pPrinterName && i + 1 < PLOG_TEXT_SIZE; i++) {
            if (!(log->wszPrinter[i] = info->pPrinterName[i])) break;
        }
    }
    DrvFree(info);
    return TRUE;
}

// The settings are taken once, at job start. CountPageEnd uses the poster factor stored here but
// reads paper codes, duplex flags and copies from the device's current devmode.
void FillSettings(PRINTLOG* log, const DRVDEVMODE* pdm) {
    const PRIVDEVMODE& pd = pdm->pd;
    log->dwDuplex = pd.pdDuplexFlags != 0;
    log->dwNup = LogNupCode(pdm);
    log->dwFinishing = pd.pdFinishOn ? pd.pdFinishExtra : 0;
    log->dwRotation = pd.pdRotateOption1 != 0;
    log->dwSaveToner = pd.pdSaveToner != 0;
    log->dwColor = LogColorCode(pdm);
    log->dwTray = LogTrayCode(pdm);
    log->dwMedia = LogMediaCode(pdm);
    log->dwPosterFactor = LogPosterFactor(pdm);
    // The size leaves room for PLOG_CODE_BYTES bytes and the terminator; the source count bounds a
    // field that has no terminator.
    LogAnsiText(log->aszText[PLT_BASIC_TEXT], PLOG_CODE_BYTES + 1, pd.pdBasicText,
                std::size(pd.pdBasicText));
    LogAnsiText(log->aszText[PLT_USER_CODE], PLOG_CODE_BYTES + 1, pd.pdUserCode,
                std::size(pd.pdUserCode));
}

// The paper of the job's sheets.
SHORT SheetPaper(const PRIVDEVMODE& pd) {
    // The first active layout wins, so N-up with scaling reports the N-up paper. This choice only
    // sets the job's class; the sheet counts pick their paper in CountPageEnd.
    if (pd.pdNupOn) return pd.pdNupPaper;
    if (pd.pdBookletFlags) return pd.pdBookletPaper;
    if (pd.pdPosterMode) return pd.pdPosterPaper;
    if (pd.pdScaleOn) return pd.pdScalePaper;
    return pd.pdOutputPaper;
}

// A paper without a class of its own is counted under PLOG_CLASS_UNKNOWN, so its sheets still
// reach the total.
void AddSheets(PRINTLOG* log, SHORT paper, DWORD versionWord, DWORD sheets) {
    log->adwClassPages[LogPaperClass(paper, versionWord)] += sheets;
    log->dwPageTotal += sheets;
}

}  // namespace

// Null means either that logging is off or that memory ran out. The log is attached to the device
// only once it is filled, and the other calls do nothing while none is attached.
PRINTLOG* OpenPrintLog(DRVMODULES* m, PDEV* dev, HANDLE hPrinter, LPCWSTR port) {
    if (!dev) return nullptr;
    ClosePrintLog(m, dev);  // a job that never ended
    const MODELDATA* file = DataFile(m, dev);
    // This also refuses a null data file, which is why file is used untested below.
    if (!LoggingOn(file, hPrinter)) return nullptr;
    auto* log = static_cast<PRINTLOG*>(DrvAlloc(sizeof(PRINTLOG)));
    if (!log) return nullptr;
    std::memset(log, 0, sizeof *log);
    log->hPrinter = hPrinter;
    FillSettings(log, &dev->dvDevmode);
    LogCopyAnsi(log->aszText[PLT_MODEL], PLOG_TEXT_SIZE,
                reinterpret_cast<const char*>(file->abHeader + MDF_MODEL_NAME),
                MDF_MODEL_NAME_SIZE);
    LogAnsiText(log->aszText[PLT_PORT], PLOG_TEXT_SIZE, port, PLOG_TEXT_SIZE);
    if (!FillPrinterNames(log)) {
        // The device does not point to the log yet, so ClosePrintLog could not free it.
        DrvFree(log);
        return nullptr;
    }
    dev->dvPrintLog = log;
    return log;
}

// Zeroing dwEndedPages makes the next CountPageEnd take the class and copies again, and zeroing
// dwDuplexHalves makes the next duplex side start a new sheet.
void SetLogDocument(DRVMODULES*, PDEV* dev, LPCWSTR docName) {
    PRINTLOG* log = dev ? dev->dvPrintLog : nullptr;
    if (!log) return;
    LogAnsiText(log->aszText[PLT_DOCUMENT], PLOG_TEXT_SIZE, docName, PLOG_TEXT_SIZE);
    log->dwLogicalPages = 0;
    log->dwPageTotal = 0;
    log->dwEndedPages = 0;
    log->dwDuplexHalves = 0;
}

void CountLogicalPage(DRVMODULES*, PDEV* dev) {
    if (dev && dev->dvPrintLog) dev->dvPrintLog->dwLogicalPages++;
}

// Adds the sheets of one ended page, copies included. With 3 copies, five duplex sides add 3 at
// the first, third and fifth, 9 in all; a simplex page with poster factor 4 adds 12.
void CountPageEnd(DRVMODULES* m, PDEV* dev, DWORD flags) {
    PRINTLOG* log = dev ? dev->dvPrintLog : nullptr;
    if (!log) return;
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    const MODELDATA* file = DataFile(m, dev);
    DWORD versionWord = file ? ModelDataDword(file, MDF_LOG_VERSION) : 0;
    // The devmode can add the duplex flag but not remove it: one passed by the caller stands even
    // with a tray mismatch.
    if ((pd.pdDuplexFlags & DRVDUP_ON) && dev->dvTrayMismatch == 0) flags |= PLOG_DUPLEX_SIDE;
    // This comes before the PLOG_PAGE_ENDED test, so class and copies are set even by a call that
    // counts no page, and are refreshed until the first page is counted.
    if (log->dwEndedPages == 0) {
        log->dwClass = LogPaperClass(SheetPaper(pd), versionWord);
        std::strcpy(log->szClassName, LogPaperClassName(log->dwClass));
        // A count below one would wrap the unsigned counts.
        SHORT copies = dev->dvDevmode.dm.dmCopies;
        log->dwCopies = copies > 0 ? static_cast<DWORD>(copies) : 1;
    }
    if (!(flags & PLOG_PAGE_ENDED)) return;
    log->dwEndedPages++;
    if (flags & PLOG_DUPLEX_SIDE) {
        // The even half is the second side of the sheet just counted.
        if (++log->dwDuplexHalves % 2 == 0) return;
        AddSheets(log, pd.pdOutputPaper, versionWord, log->dwCopies);
    } else if (log->dwPosterFactor != 1) {
        AddSheets(log, pd.pdPosterPaper, versionWord, log->dwCopies * log->dwPosterFactor);
    } else {
        AddSheets(log, pd.pdOutputPaper, versionWord, log->dwCopies);
    }
}

// Clearing the pointer turns a second close into a no-op, which OpenPrintLog relies on when it
// closes before opening.
void ClosePrintLog(DRVMODULES*, PDEV* dev) {
    if (!dev || !dev->dvPrintLog) return;
    DrvFree(dev->dvPrintLog);
    dev->dvPrintLog = nullptr;
}
