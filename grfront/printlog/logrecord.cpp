// The job's record: filled from the log state in the layout of its
// version, then formatted and written by the print-log library, which is
// loaded from the driver directory for this one record.
#include <cstring>

#include "arena.h"
#include "drvmodules.h"
#include "modeldata.h"
#include "pdev.h"
#include "printlog/logparts.h"

namespace {

// Writes one accounting record for a job through a library loaded just for it. WritePrintLog
// chooses the version, obtains buffers and library, and hands them to WriteRecord, which has the
// record initialized, fills it, has it formatted as text and passes the text on with folder, file
// name and size limit. The record holds pointers into the log state and the work buffers, so both
// must outlive the formatting. When a buffer or the library cannot be had, no record is written
// and no error is reported.
struct LOGLIBRARY {
    HMODULE hModule;
    PFN_VDRVLOGINITIALIZEINFO pfnInitialize;
    PFN_VDRVLOGFORMATRECORD pfnFormat;
    PFN_VDRVLOGWRITERECORD pfnWrite;
};

// The buffers of one record: freed together, whichever were allocated.
struct LOGWORK {
    void* pRecord;
    char* pszText;
    // Used twice: for the library's path while loading, then as scratch room for ReadLogPlace.
    WCHAR* pwszPath;
    // The record points at this array rather than holding a copy of the name.
    char szUser[PLOG_TEXT_SIZE];
};

// The result is null when the module lacks the name. Nothing checks Fn against the real signature,
// so the type given must match the export.
template <class Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

BOOL LoadLogLibrary(LPWSTR path, LOGLIBRARY* lib) {
    if (!MakeModulePath(TEXT("vdrvlog.dll"), path)) return FALSE;
    lib->hModule = LoadLibraryW(path);
    if (!lib->hModule) return FALSE;
    lib->pfnInitialize = Export<PFN_VDRVLOGINITIALIZEINFO>(lib->hModule, "VDrvLogInitializeInfo");
    lib->pfnFormat = Export<PFN_VDRVLOGFORMATRECORD>(lib->hModule, "VDrvLogFormatRecord");
    lib->pfnWrite = Export<PFN_VDRVLOGWRITERECORD>(lib->hModule, "VDrvLogWriteRecord");
    // All three entries are required. A library that lacks one is released here, because the
    // caller frees it only after success.
    if (lib->pfnInitialize && lib->pfnFormat && lib->pfnWrite) return TRUE;
    FreeLibrary(lib->hModule);
    return FALSE;
}

void FreeWork(LOGWORK* work) {
    DrvFree(work->pRecord);
    DrvFree(work->pszText);
    DrvFree(work->pwszPath);
}

void ReadUserName(char* out) {
    WCHAR name[PLOG_TEXT_SIZE];
    DWORD n = PLOG_TEXT_SIZE;
    // Leaves an empty name when the user cannot be read.
    out[0] = 0;
    if (GetUserNameW(name, &n)) LogAnsiText(out, PLOG_TEXT_SIZE, name, PLOG_TEXT_SIZE);
}

void FillCounts(const PRINTLOG* log, VDRVLOG_COUNTS* c) {
    c->dwLogicalPages = log->dwLogicalPages;
    c->dwCopies = log->dwCopies;
    c->dwPageTotal = log->dwPageTotal;
    std::memcpy(c->adwClassPages, log->adwClassPages, sizeof c->adwClassPages);
    c->dwDuplex = log->dwDuplex;
    c->dwNup = log->dwNup;
    c->dwFinishing = log->dwFinishing;
    c->dwRotation = log->dwRotation;
    c->dwSaveToner = log->dwSaveToner;
    c->dwColor = log->dwColor;
}

// The fields both versions carry; the record's own bytes elsewhere stay as
// the library set them.
template <class Record>
void FillCommon(PRINTLOG* log, char* user, Record* r) {
    // These are pointers into the log, not copies, so its texts must not change before the record
    // is formatted.
    r->pszComputer = log->aszText[PLT_COMPUTER];
    r->names.pszUser = user;
    r->names.pszModel = log->aszText[PLT_MODEL];
    r->names.pszPrinter = log->aszText[PLT_PRINTER];
    r->names.pszDriver = log->aszText[PLT_DRIVER];
    r->names.pszPort = log->aszText[PLT_PORT];
    r->names.pszDocument = log->aszText[PLT_DOCUMENT];
    r->names.pszPaperClass = log->szClassName;
    FillCounts(log, &r->counts);
    r->pszBasicText = log->aszText[PLT_BASIC_TEXT];
    r->pszUserCode = log->aszText[PLT_USER_CODE];
    r->dwTray = log->dwTray;
    r->dwMedia = log->dwMedia;
    r->pszJobMark = log->aszText[PLT_JOB_MARK];
    std::memset(r->adwZero, 0, sizeof r->adwZero);
}

void FillRecord(DWORD version, PRINTLOG* log, LOGWORK* work) {
    ReadUserName(work->szUser);
    ReadComputerName(log->aszText[PLT_COMPUTER], PLOG_TEXT_SIZE);
    // The version must be the one AllocWork used to size the buffer, since it decides which layout
    // is written into it.
    if (version == VDRVLOG_VERSION1) {
        auto* r = static_cast<VDRVLOG_RECORD1*>(work->pRecord);
        r->dwMark = VDRVLOG_MARK1;
        r->dwFields = VDRVLOG_FIELDS1;
        FillCommon(log, work->szUser, r);
        r->pszReserved = nullptr;
    } else {
        auto* r = static_cast<VDRVLOG_RECORD2*>(work->pRecord);
        r->dwMark = VDRVLOG_MARK2;
        r->dwFields = VDRVLOG_FIELDS2;
        r->dwExtra = VDRVLOG_EXTRA2;
        FillCommon(log, work->szUser, r);
        r->pszEmpty = log->szEmpty;
        r->dwPosterFactor = log->dwPosterFactor;
        r->pReserved = log->pReserved;
    }
}

// A job that records a form file prints nothing to account for.
bool RecordsForm(const PRIVDEVMODE& pd) {
    return pd.pdOverlayOn == 1 && pd.pdOverlayMode == DRVOVL_RECORD;
}

BOOL AllocWork(DWORD version, LOGWORK* work) {
    work->pRecord =
        DrvAlloc(version == VDRVLOG_VERSION1 ? sizeof(VDRVLOG_RECORD1) : sizeof(VDRVLOG_RECORD2));
    // Each buffer is requested only if the one before it was obtained, so the last pointer alone
    // tells whether all three exist.
    work->pszText = work->pRecord ? static_cast<char*>(DrvAlloc(VDRVLOG_TEXT_SIZE)) : nullptr;
    work->pwszPath =
        work->pszText ? static_cast<WCHAR*>(DrvAlloc(MODULE_PATH_CHARS * sizeof(WCHAR))) : nullptr;
    return work->pwszPath != nullptr;
}

void WriteRecord(DWORD version, PRINTLOG* log, LOGWORK* work, const LOGLIBRARY& lib) {
    // Must come before FillRecord, which sets only the fields it knows and relies on the library's
    // values for the rest.
    lib.pfnInitialize(version, work->pRecord, VDRVLOG_INFO_LEVEL);
    FillRecord(version, log, work);
    DWORD length = 0;
    // The text starts empty and its last byte is set to 0 after formatting, so the write call gets
    // a terminated string even if formatting produced nothing or filled the buffer.
    work->pszText[0] = 0;
    lib.pfnFormat(version, version, work->pRecord, work->pszText, VDRVLOG_TEXT_SIZE, &length);
    work->pszText[VDRVLOG_TEXT_SIZE - 1] = 0;
    LOGPLACE place;
    ReadLogPlace(log, work->pwszPath, &place);
    lib.pfnWrite(place.szFolder, place.szFile, place.dwMaxSize, version, work->pszText, 0);
}

}  // namespace

void WritePrintLog(DRVMODULES* m, PDEV* dev) {
    PRINTLOG* log = dev ? dev->dvPrintLog : nullptr;
    if (!log) return;
    // Done ahead of the tests below, so the log state receives the job mark even when no record is
    // written.
    LogCopyAnsi(log->aszText[PLT_JOB_MARK], PLOG_TEXT_SIZE, dev->dvJobMark, sizeof dev->dvJobMark);
    // A job without an ended page leaves no record.
    if (log->dwEndedPages == 0 || RecordsForm(dev->dvDevmode.pd)) return;
    if (!m) m = dev->dvModules;
    const MODELDATA* file = m ? m->pDataFile : nullptr;
    // Version 2 needs a model file with a nonzero MDF_LOG_VERSION; without a file, or with the
    // value 0, version 1 is used.
    DWORD version =
        file && ModelDataDword(file, MDF_LOG_VERSION) ? VDRVLOG_VERSION2 : VDRVLOG_VERSION1;
    // Zeroed so that FreeWork finds null for a buffer that was never allocated.
    LOGWORK work{};
    LOGLIBRARY lib{};
    // The order matters: LoadLogLibrary builds its path in a buffer that AllocWork provides.
    if (AllocWork(version, &work) && LoadLogLibrary(work.pwszPath, &lib)) {
        WriteRecord(version, log, &work, lib);
        FreeLibrary(lib.hModule);
    }
    // Reached whether or not a record was written, so buffers from a partly failed allocation are
    // released too.
    FreeWork(&work);
}
