// Composed jobs printed through the driver the engine loads for the demo
// printer, decoded from the bytes each adds to the printer's output file.
#include "driver_compose_page.h"

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "devmode.h"
#include "kesl_decoder.h"
#include "winplat_test.h"

namespace tqtools {
namespace {

// Each set function changes only the private settings, on top of what DefaultSettings has
// prepared. The papers list ends at the first 0 or after five entries, so the booklet's five A4
// pages fill the array and need no closing 0.
struct ComposedJob {
    const char* name;
    void (*set)(PRIVDEVMODE& pd);
    SHORT papers[5];  // one page per paper; 0 ends the list
};

std::vector<BYTE> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The printer's stored settings with the stamp of the user name on.
bool DefaultSettings(const std::u16string& printer, std::vector<BYTE>* record) {
    auto* name = const_cast<LPWSTR>(printer.c_str());
    // Called without a buffer, this returns the bytes needed for the public and private parts
    // together. A size below DRVDEVMODE is refused, because pd would otherwise reach past the end
    // of the record.
    LONG cb = DocumentPropertiesW(nullptr, nullptr, name, nullptr, nullptr, 0);
    if (cb < static_cast<LONG>(sizeof(DRVDEVMODE))) return false;
    record->assign(static_cast<size_t>(cb), 0);
    auto* dm = reinterpret_cast<DEVMODEW*>(record->data());
    if (DocumentPropertiesW(nullptr, nullptr, name, dm, nullptr, DM_OUT_BUFFER) != IDOK)
        return false;
    PRIVDEVMODE& pd = reinterpret_cast<DRVDEVMODE*>(dm)->pd;
    pd.pdStampUserOn = 1;
    pd.pdStampPosition = 1;
    const char16_t text[] = u"%user";
    // The terminating zero is copied too: six 16-bit units, 12 bytes.
    std::memcpy(pd.pdStampUserText, text, sizeof text);
    return true;
}

bool PrintPages(const std::u16string& printer, const ComposedJob& job, std::string* error) {
    std::vector<BYTE> record;
    if (!DefaultSettings(printer, &record)) return *error = "no settings of the printer", false;
    auto* d = reinterpret_cast<DRVDEVMODE*>(record.data());
    job.set(d->pd);
    // The DC starts on the first paper, so page one needs no reset.
    d->dm.dmPaperSize = job.papers[0];
    HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, &d->dm);
    if (!dc) return *error = "no printer DC", false;
    DOCINFOW doc{sizeof(DOCINFOW), u"Composed job", nullptr, nullptr, 0};
    bool ok = StartDocW(dc, &doc) > 0;
    for (int i = 0; ok && i < 5 && job.papers[i]; i++) {
        d->dm.dmPaperSize = job.papers[i];
        // A DC can be reset only between pages, hence before StartPage. Each later page is reset
        // even when its paper repeats, and success hands back the same DC handle.
        if (i > 0) ok = ResetDCW(dc, &d->dm) == dc;
        ok = ok && StartPage(dc) > 0 && EndPage(dc) > 0;
    }
    // A failure at any step cancels the document instead of ending it, and the comma expression
    // then leaves ok false.
    ok = ok ? EndDoc(dc) > 0 : (AbortDoc(dc), false);
    DeleteDC(dc);
    if (!ok) *error = "the job failed";
    return ok;
}

size_t Strings(const kesl::Page& page) {
    size_t n = 0;
    // PrintPages draws nothing on its pages, so the string commands counted here do not come from
    // its own drawing and can serve as the stamp count. Each comparison adds 0 or 1.
    for (const kesl::Band& b : page.bands)
        for (const kesl::Command& c : b.commands) n += c.op == 0x22 || c.op == 0x23;
    return n;
}

std::string Describe(const ComposedJob& job, const std::vector<BYTE>& bytes, std::string* error) {
    kesl::Stream s = kesl::Decode(bytes);
    // An empty return value is the failure signal, with the reason in error. Exactly one job is
    // required, since the bytes passed in are those gained by a single print.
    if (!s.ok() || s.jobs.size() != 1) return *error = "output not understood: " + s.error, "";
    kesl::FramedJob framed = kesl::Frame(s.jobs[0]);
    if (!framed.error.empty()) return *error = framed.error, "";
    std::string line = std::string(job.name) + ": " + std::to_string(framed.pages.size()) +
                       " sheets (paper code, stamps):";
    for (const kesl::Page& p : framed.pages)
        line += " " + std::to_string(p.paper) + "/" + std::to_string(Strings(p));
    return line;
}

}  // namespace

bool PrintComposedJobs(const std::u16string& printer, std::vector<std::string>* lines,
                       std::string* error) {
    const ComposedJob jobs[] = {
        {"reverse order of A4, A5 and Letter pages",
         [](PRIVDEVMODE& pd) { pd.pdReverseOrder = 1; },
         {DMPAPER_A4, DMPAPER_A5, DMPAPER_LETTER}},
        {"4-sheet poster of 2 pages",
         [](PRIVDEVMODE& pd) { pd.pdPosterMode = 4; },
         {DMPAPER_A4, DMPAPER_A4}},
        {"booklet of 5 pages bound on the left",
         [](PRIVDEVMODE& pd) {
             pd.pdBookletFlags = DRVBOOK_ON;
             pd.pdBookletType = 0;
             pd.pdBookletBinding = 1;
         },
         {DMPAPER_A4, DMPAPER_A4, DMPAPER_A4, DMPAPER_A4, DMPAPER_A4}},
    };
    const std::string path = winplat::PrinterOutputPath(printer);
    for (const ComposedJob& job : jobs) {
        // The file grows from job to job, so its size is taken afresh before each print and only
        // the bytes after that mark are decoded.
        const size_t before = ReadAll(path).size();
        if (!PrintPages(printer, job, error)) return false;
        std::vector<BYTE> all = ReadAll(path);
        if (all.size() < before) return *error = "the output file shrank", false;
        std::string line =
            Describe(job, std::vector<BYTE>(all.begin() + long(before), all.end()), error);
        // A described line begins with the job's name and so cannot be empty; an empty one means
        // Describe has set error. Lines of earlier jobs stay in the list.
        if (line.empty()) return false;
        lines->push_back(line);
    }
    return true;
}

bool ShowComposedJobs(const std::u16string& printer) {
    std::vector<std::string> lines;
    std::string error;
    if (!PrintComposedJobs(printer, &lines, &error)) {
        std::fprintf(stderr, "tqdemo: composed jobs: %s\n", error.c_str());
        return false;
    }
    std::printf("Composed jobs through a printer DC:\n");
    for (const std::string& line : lines) std::printf("  %s\n", line.c_str());
    return true;
}

}  // namespace tqtools
