/*
 * Sends a made-up job through the driver's print-log hooks and recovers the line they wrote from
 * the recorded outside calls. LogSampleJob holds the arenas for the whole run, and LogWithDataFile
 * sets up the model data, the device record and the printer handle that RunLogHooks needs. The log
 * is opened first, then named, counted page by page, written and closed.
 */
#include "sample_log.h"

#include <memory>

#include "arena.h"
#include "attributes.h"
#include "drvmodules.h"
#include "modeldata.h"
#include "pdev.h"
#include "prepare_root.h"
#include "printlog.h"
#include "winplat_test.h"
#include "winspool.h"

namespace tqtools {
namespace {

// The sample job's settings and pages, through the log hooks.
void RunLogHooks(DRVMODULES* m, PDEV* dev, HANDLE printer) {
    DRVDEVMODE& s = dev->dvDevmode;
    s.dm.dmCopies = 3;
    s.dm.dmColor = DMCOLOR_COLOR;
    s.dm.dmDefaultSource = DRVSRC_AUTO;
    s.pd.pdColorPlanes = 0x0F;
    s.pd.pdMediaType = DRVMEDIA_PLAIN;
    GetJobMark(dev->dvJobMark, sizeof dev->dvJobMark);
    OpenPrintLog(m, dev, printer, u"LPT1:");
    SetLogDocument(m, dev, u"writer sample");
    // One pass per page of the job, not per printed copy: the three copies appear only in
    // dmCopies. The paper is set before each page is counted.
    for (SHORT paper : {DMPAPER_A4, DMPAPER_A4, DRVPAPER_USER}) {
        s.pd.pdOutputPaper = paper;
        CountLogicalPage(m, dev);
        CountPageEnd(m, dev, PLOG_PAGE_ENDED);
    }
    WritePrintLog(m, dev);
    ClosePrintLog(m, dev);
}

bool Fail(SampleLogReport* report, const std::string& why) {
    report->error = why;
    return false;
}

bool LogWithDataFile(const std::u16string& printer, SampleLogReport* report) {
    std::u16string dataPath = std::u16string(kDriverFolder) + u"\\zntg40.dat";
    DRVMODULES modules{};
    modules.pDataFile = LoadModelDataFile(dataPath.c_str());
    if (!modules.pDataFile) return Fail(report, "cannot load the model data file");
    auto dev = std::make_unique<PDEV>();
    dev->dvModules = &modules;
    HANDLE h = nullptr;
    bool opened = OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr);
    // Clears what was recorded so far, so the search below sees only calls made from the hooks
    // onwards.
    winplat::ClearOutsideCalls();
    if (opened) {
        RunLogHooks(&modules, dev.get(), h);
        ClosePrinter(h);
    }
    // Freed before the result of opening is tested, so both outcomes release the data file.
    FreeModelDataFile(modules.pDataFile);
    if (!opened) return Fail(report, "cannot open the printer");
    for (const auto& call : winplat::OutsideCalls()) {
        if (call.function != "VDrvLogWriteRecord" || call.texts.size() != 3) continue;
        if (!call.result) return Fail(report, "the print-log library could not write the line");
        report->logFile = call.texts[0] + "\\" + call.texts[1];
        // Cuts trailing CR and LF: "abc\r\n" keeps 2 + 1 = 3 characters. A text of line ends alone
        // gives npos + 1, which wraps to 0 and leaves an empty line.
        report->line = call.texts[2].substr(0, call.texts[2].find_last_not_of("\r\n") + 1);
        return true;
    }
    return Fail(report, "no record (logging is off for the printer or its model)");
}

}  // namespace

bool LogSampleJob(const std::u16string& printer, SampleLogReport* report) {
    *report = SampleLogReport{};
    // The arenas must exist before the hooks run. The result is kept in ok so that they are
    // released on failure too.
    if (ArenaInit() != 0) return Fail(report, "no memory for the driver's arenas");
    bool ok = LogWithDataFile(printer, report);
    ArenaRelease();
    return ok;
}

}  // namespace tqtools
