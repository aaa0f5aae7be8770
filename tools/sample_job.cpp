/*
 * Prints a fixed three-page job through the writer module's function table, then reads the
 * printer's output file back to report what arrived. PrintSampleJob notes the file's length, loads
 * the module and runs RunSampleJob between StartDocPrinterW and EndDocPrinter; after that Describe
 * decodes the bytes past the noted length. The report is the shared state: Describe fills in
 * counts and text lines, and an empty error string at the end means success.
 */
#include "sample_job.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dlapi.h"
#include "prepare_root.h"
#include "sample_page.h"
#include "kesl_decoder.h"
#include "kesl_store_model.h"
#include "winplat_test.h"
#include "winspool.h"
#include "writer_records.h"

namespace tqtools {

namespace {

// A colour page at 600 dpi with 4.2 mm margins: paper size in pixels.
DL_PAGEINFO Page(WORD paper, WORD cxPaper, WORD cyPaper, SHORT angle) {
    // The 200 covers 100 pixels on each side, so an A4 page of 4960 x 7014 gets 4760 x 6814 as its
    // second size.
    return ColourPageRecord(paper, cxPaper, cyPaper, static_cast<WORD>(cxPaper - 200),
                            static_cast<WORD>(cyPaper - 200), 512, angle);
}

// Runs the job on a started document; returns the writer's status.
LONG RunSampleJob(const DLFUNCTIONS* dl, HANDLE printer, DWORD jobId) {
    DWORD limits[5] = {0x100000, 0x40000, 0x20000, 0x100000, 0};
    DL_INITINFO init{DLI_KIND_DIRECT, 5, limits, printer, jobId, nullptr, nullptr};
    DLCONTEXT* ctx = dl->pfnDlInitialize(&init);
    if (!ctx) return DLERR_NOMEMORY;
    DL_JOBINFO job{};
    job.wModelHi = 0x4B31;
    job.wModelLo = 0x3030;
    job.wCollate = 1;
    job.cCopies = 3;
    job.pszDocName = "writer sample";
    // The last page, 3543 x 4724 pixels at 600 dpi, is about 150 x 200 mm.
    DL_PAGEINFO pages[] = {Page(9, 4960, 7014, 0), Page(9, 4960, 7014, 0),
                           Page(256, 3543, 4724, 90)};
    // The first nonzero status stays in st and skips the page calls that would follow it.
    LONG st = dl->pfnDlJobStart(ctx, &job);
    for (DL_PAGEINFO& p : pages) {
        if (!st) st = dl->pfnDlPageStart(ctx, &p);
        if (!st) st = DrawSamplePage(dl, ctx, p.cxPage, p.cyPage);
        if (!st) st = dl->pfnDlPageEnd(ctx, nullptr);
    }
    // The job end and the terminate call run even after a failed page, so the context is still
    // given back. The earlier failure wins over the end call's status.
    LONG end = dl->pfnDlJobEnd(ctx, nullptr);
    dl->pfnDlTerminate(ctx);
    return st ? st : end;
}

// Shape commands carry their mode byte first: 3 is a rectangle clip, 5 and
// 6 a polygon or figure clip.
bool IsClip(const kesl::Command& c) {
    // The same mode means different things by opcode: 0x24 with mode 5 is a drawn shape, while
    // 0x25 with mode 5 is a clip.
    uint8_t mode = c.U8(1);
    return c.op == 0x24 ? mode == 3 : mode == 5 || mode == 6;
}

PageContents CountContents(const kesl::Page& page) {
    PageContents n;
    n.bands = page.bands.size();
    for (const kesl::Band& band : page.bands)
        for (const kesl::Command& c : band.commands) {
            // Added before the switch, so commands without a counter of their own still count
            // towards the byte total.
            n.bytes += c.bytes.size();
            switch (c.op) {
            case 0x24:
            case 0x25:
            case 0x26: (IsClip(c) ? n.clips : n.vectors)++; break;
            case 0x27: n.spans++; break;
            case 0x20:
            case 0x21:
            case 0x22:
            case 0x23: n.textRuns++; break;
            case 0x62: n.glyphs++; break;
            case 0x29: n.images++; break;
            default: break;
            }
        }
    return n;
}

std::string Line(size_t copy, size_t copies, size_t index, const kesl::Page& page,
                 const PageContents& n) {
    char b[256];
    std::snprintf(
        b, sizeof b,
        "copy %zu of %zu, page %zu: %s; %zu clips, %zu vectors, %zu span regions, %zu text runs, "
        "%zu glyphs downloaded, %zu images, %zu bytes",
        copy + 1, copies, index + 1, kesl::Summary(page).c_str(), n.clips, n.vectors, n.spans,
        n.textRuns, n.glyphs, n.images, n.bytes);
    return b;
}

void Describe(const std::vector<uint8_t>& bytes, SampleJobReport* report) {
    kesl::Stream s = kesl::Decode(bytes);
    if (!s.ok()) report->error = "output not understood: " + s.error;
    if (s.jobs.empty()) report->error = "the output file holds no job";
    // Each decoded job is taken as one copy, so three jobs of three pages give nine lines.
    for (size_t copy = 0; copy < s.jobs.size(); copy++) {
        kesl::FramedJob job = kesl::Frame(s.jobs[copy]);
        report->copies.emplace_back();
        for (size_t i = 0; i < job.pages.size(); i++) {
            report->copies.back().push_back(CountContents(job.pages[i]));
            report->lines.push_back(
                Line(copy, s.jobs.size(), i, job.pages[i], report->copies.back().back()));
        }
        std::string where = "copy " + std::to_string(copy + 1) + ": ";
        if (!job.error.empty()) report->error = where + job.error;
        kesl::StoreReport stores = kesl::CheckStores(job);
        if (!stores.ok()) report->storeErrors.push_back(where + stores.error);
    }
    // Store errors are collected for all copies, but the first one becomes the overall error only
    // when decoding and framing reported nothing.
    if (report->error.empty() && !report->storeErrors.empty())
        report->error = report->storeErrors.front();
}

}  // namespace

PageContents PageContentsOf(const kesl::Page& page) { return CountContents(page); }

bool PrintSampleJob(const std::u16string& printer, SampleJobReport* report) {
    report->outputPath = winplat::PrinterOutputPath(printer);
    std::error_code ec;
    // The length must be taken before the document starts: it is the offset from which this job's
    // output is read, and earlier jobs in the file are left out. A missing file counts as 0.
    uintmax_t before = std::filesystem::exists(report->outputPath, ec)
                           ? std::filesystem::file_size(report->outputPath, ec)
                           : 0;
    HMODULE module = LoadLibraryW((std::u16string(kDriverFolder) + u"\\tqemit.dll").c_str());
    const DLFUNCTIONS* dl = module ? EnableWriter(module) : nullptr;
    if (!dl) {
        report->skipped = true;
        report->error = "tqemit.dll cannot be loaded";
        if (module) FreeLibrary(module);
        return false;
    }
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr)) {
        report->error = "cannot open the printer";
        FreeLibrary(module);
        return false;
    }
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"writer sample"), nullptr, const_cast<LPWSTR>(u"RAW")};
    DWORD jobId = StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&doc));
    // StartDocPrinterW returns 0 on failure; the writer is then not run and no document is ended.
    LONG st = jobId ? RunSampleJob(dl, h, jobId) : DLERR_OPEN;
    if (jobId) EndDocPrinter(h);
    ClosePrinter(h);
    // The function table belongs to the module, so the module is released only after the last call
    // through dl.
    FreeLibrary(module);
    if (st) {
        report->error = "the writer reported status " + std::to_string(st);
        return false;
    }
    Describe(ReadFileFrom(report->outputPath, before), report);
    return report->error.empty();
}

}  // namespace tqtools
