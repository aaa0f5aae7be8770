// DrvStartDoc and DrvEndDoc, with the job start and the job end under them:
// the writer context of the job's kind, its job record and attribute string,
// the print log and the colour transforms of the job.
#include <winddi.h>

#include <cstring>

#include "arena.h"
#include "attributes.h"
#include "clipcache.h"
#include "composition.h"
#include "device.h"
#include "hooks.h"
#include "imageout.h"
#include "jobroad.h"
#include "jobsteps.h"
#include "modeldata.h"
#include "nuplayout.h"
#include "printlog.h"

namespace {

constexpr ULONG kDocNameBytes = 256;

// Frees what a job start set up: the log, the transforms, the ANSI name.
void ReleaseJobStart(PDEV* dev) {
    ClosePrintLog(dev->dvModules, dev);
    ReleaseJobTransforms(dev);
    DrvFree(dev->dvDocNameA);
    dev->dvDocNameA = nullptr;
}

// Failure after the writer context exists: it is terminated, and nothing of
// the job start stays behind.
BOOL AbandonJobStart(PDEV* dev, DWORD* limits, BYTE* data) {
    DWORD error = GetLastError();
    Dl(dev)->pfnDlTerminate(dev->dvWriter);
    dev->dvWriter = nullptr;
    DrvFree(data);
    DrvFree(limits);
    ReleaseJobStart(dev);
    SetLastError(error);
    return FALSE;
}

// The writer limits for the device's printer memory; NULL when they cannot
// be held.
DWORD* MemoryLimits(const PDEV* dev, WORD* count) {
    const MODELDATA* file = dev->dvModules->pDataFile;
    int n = GetMemoryLimits(file, &dev->dvDevmode, dev->dvMemoryKB, nullptr);
    auto* limits = static_cast<DWORD*>(DrvAlloc(static_cast<SIZE_T>(n) * sizeof(DWORD)));
    if (!limits) return nullptr;
    GetMemoryLimits(file, &dev->dvDevmode, dev->dvMemoryKB, limits);
    *count = static_cast<WORD>(n);
    return limits;
}

DLCONTEXT* OpenWriter(PDEV* dev, DWORD* limits, WORD count, DWORD jobId) {
    const WORD kind = WriterKind(dev);
    DL_INITINFO init{};
    init.wKind = static_cast<WORD>(kind | (dev->dvExclusiveEdges ? 0 : DLI_INCLUSIVE));
    init.cLimits = count;
    init.pdwLimits = limits;
    init.hPrinter = dev->dvPrinter;
    init.dwJobId = jobId;
    init.pwszWorkDir = dev->dvWorkDir;
    init.pwszOverlayFile = kind == DLI_KIND_OVERLAY ? dev->dvDevmode.pd.pdOverlayFile : nullptr;
    return Dl(dev)->pfnDlInitialize(&init);
}

// dvDocNameA: the name in the ANSI code page, at most 255 bytes.
BOOL KeepAnsiName(PDEV* dev, LPCWSTR docName) {
    DrvFree(dev->dvDocNameA);
    dev->dvDocNameA = nullptr;
    if (!docName) return TRUE;
    auto* ansi = static_cast<char*>(DrvAlloc(kDocNameBytes));
    if (!ansi) return NoMemory();
    ULONG chars = 0;
    while (docName[chars]) chars++;
    ULONG written = 0;
    EngUnicodeToMultiByteN(ansi, kDocNameBytes - 1, &written, const_cast<PWSTR>(docName),
                           chars * sizeof(WCHAR));
    ansi[written < kDocNameBytes ? written : kDocNameBytes - 1] = 0;
    dev->dvDocNameA = ansi;
    return TRUE;
}

// A partly filled sheet closed at the document's end.
BOOL CloseOpenSheet(DRVMODULES* m, PDEV* dev) {
    if (dev->dvSheetSlots == 0) return TRUE;
    EndLayoutPage(m, dev, 0, dev->dvSheetSlots - 1, TRUE);
    BOOL ok = EndSheet(dev);
    dev->dvSheetSlots = 0;
    SetLayoutPageRect(m, dev);
    ResetClipCache(dev);
    DrawStamp(dev);
    return ok;
}

bool FormsUsed(const PDEV* dev) {
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    return (pd.pdOverlayOn == 1 &&
            (pd.pdOverlayMode == DRVOVL_RECORD || pd.pdOverlayMode == DRVOVL_PRINT)) ||
           pd.pdWatermarkOn != 0;
}

// The writer's part of the job end: the blank back still due, the job end,
// the composition of a page-store job, the context's end. Every step runs;
// the first failure is the result.
BOOL EndWriterJob(PDEV* dev) {
    const DLFUNCTIONS* dl = Dl(dev);
    FirstFailure result;
    result.Note(PadBackSide(dev, nullptr));
    DL_ENDINFO end{};
    end.cbData = static_cast<SHORT>(BuildAttributeString(dev->dvModules->pDataFile, dev, nullptr,
                                                         ATTR_KIND_END, nullptr, dev->dvJobMark));
    result.NoteStatus(dl->pfnDlJobEnd(dev->dvWriter, &end));
    if (WriterKind(dev) == DLI_KIND_PAGESTORE) result.NoteStatus(ComposeJob(dev));
    result.NoteStatus(dl->pfnDlTerminate(dev->dvWriter));
    dev->dvWriter = nullptr;
    return result.Result();
}

}  // namespace

BOOL JobRecord(PDEV* dev, DL_JOBINFO* job, BYTE** data) {
    const MODELDATA* file = dev->dvModules->pDataFile;
    *data = nullptr;
    *job = DL_JOBINFO{};
    DWORD n = BuildAttributeString(file, dev, nullptr, ATTR_KIND_JOB, nullptr, dev->dvJobMark);
    if (n > DL_MAXJOBDATA) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    if (n != 0) {
        *data = static_cast<BYTE*>(DrvAlloc(n));
        if (!*data) return NoMemory();
        BuildAttributeString(file, dev, *data, ATTR_KIND_JOB, nullptr, dev->dvJobMark);
    }
    const WORD model = ModelDataWord(file, MDF_MODEL_WORD);
    job->wModelHi = static_cast<WORD>(model >> 8);
    job->wModelLo = static_cast<WORD>(model & 0xFF);
    job->wJobValue = ModelDataWord(file, MDF_JOB_WORD);
    job->wCollate = dev->dvCollate;
    job->wPrinterSort = static_cast<WORD>(dev->dvSortStack);
    job->cCopies = dev->dvCopies;
    job->pszDocName = dev->dvDocNameA;
    job->pvOwner = dev;
    job->cbJobData = static_cast<WORD>(n);
    job->pJobData = *data;
    return TRUE;
}

BOOL StartJob(PDEV* dev, LPCWSTR docName, DWORD jobId) {
    RuleEvent(dev, UIF_JOBSTART);
    dev->dvPageNo = 1;
    dev->dvStoredPages = 1;
    WORD count = 0;
    DWORD* limits = MemoryLimits(dev, &count);
    if (!limits) return NoMemory();
    CreateJobTransforms(dev);
    dev->dvWriter = OpenWriter(dev, limits, count, jobId);
    if (!dev->dvWriter) {
        DrvFree(limits);
        ReleaseJobStart(dev);
        return NoMemory();
    }
    dev->dvPrintLog = OpenPrintLog(dev->dvModules, dev, dev->dvPrinter, dev->dvPort);
    SetLogDocument(dev->dvModules, dev, docName ? docName : TEXT(""));
    BYTE* data = nullptr;
    DL_JOBINFO job;
    if (!KeepAnsiName(dev, docName) || !JobRecord(dev, &job, &data))
        return AbandonJobStart(dev, limits, data);
    if (!WriterResult(Dl(dev)->pfnDlJobStart(dev->dvWriter, &job)))
        return AbandonJobStart(dev, limits, data);
    DrvFree(data);
    DrvFree(limits);
    return TRUE;
}

BOOL EndJob(PDEV* dev) {
    // A strip drawn after the last page has no page to go on.
    DropPendingStrip(dev);
    DrvFree(dev->dvDocNameA);
    dev->dvDocNameA = nullptr;
    FirstFailure result;
    if (dev->dvWriter) result.Note(EndWriterJob(dev));
    DrvFree(dev->dvBlankPage);
    dev->dvBlankPage = nullptr;
    WritePrintLog(dev->dvModules, dev);
    ClosePrintLog(dev->dvModules, dev);
    if (dev->dvPageNo > 1 && FormsUsed(dev))
        RuleEntry<PFN_UI_EXECOVERLAY>(dev, UIF_SLOT_EXECOVERLAY)(&dev->dvDevmode, dev->dvPrinter);
    ReleaseJobTransforms(dev);
    RuleEvent(dev, UIF_JOBEND);
    return result.Result();
}

void ReleaseJob(PDEV* dev) {
    DropPendingStrip(dev);
    if (dev->dvWriter) {
        const DLFUNCTIONS* dl = Dl(dev);
        dl->pfnDlAbort(dev->dvWriter);
        dl->pfnDlTerminate(dev->dvWriter);
        dev->dvWriter = nullptr;
    }
    DrvFree(dev->dvBlankPage);
    dev->dvBlankPage = nullptr;
    ReleaseJobStart(dev);
}

BOOL DrvStartDoc(DRVMODULES* m, SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
    PDEV* dev = SurfaceDevice(pso);
    if (!dev) return FALSE;
    if (!m) m = dev->dvModules;
    m->fDocOpen = TRUE;
    // Colours adjusted for an earlier document are not reused: its settings
    // or transforms may have changed.
    ResetColorCaches(dev);
    if (dev->dvWriter && (dev->dvJobFlags & DVJ_CONTINUED)) {
        ReleaseJobTransforms(dev);
        CreateJobTransforms(dev);
        return TRUE;
    }
    dev->dvJobFlags |= DVJ_JOBSTARTED;
    SetLayoutPageRect(m, dev);
    if (dev->dvJobFlags & DVJ_CONTINUED) return TRUE;
    dev->dvSheetSlots = 0;
    dev->dvSheetsStarted = 0;
    dev->dvJobFlags &= ~DVJ_PAGEOPEN;
    BuildStampText(dev);
    dev->dvJobId = dwJobId;
    int n = 0;
    while (pwszDocName && n < DV_DOCNAME_CHARS - 1 && pwszDocName[n])
        dev->dvDocName[n] = pwszDocName[n], n++;
    dev->dvDocName[n] = 0;
    SnapshotSettings(dev);
    dev->dvRestart = 0;
    return StartJob(dev, pwszDocName, dwJobId);
}

// A job end the writer reports as failed returns FALSE after the whole
// clean-up, so that a lost job is not taken for printed.
BOOL DrvEndDoc(DRVMODULES* m, SURFOBJ* pso, FLONG) {
    PDEV* dev = SurfaceDevice(pso);
    if (!dev) return FALSE;
    if (!m) m = dev->dvModules;
    m->fDocOpen = FALSE;
    FirstFailure result;
    result.Note(CloseOpenSheet(m, dev));
    if (dev->dvJobFlags & DVJ_JOBSTARTED) result.Note(EndJob(dev));
    dev->dvJobFlags &= ~(DVJ_JOBSTARTED | DVJ_CONTINUED);
    return result.Result();
}
