// The text page of the demo: a document printed through a printer DC of the
// demo printer, whose graphics driver the engine loads: TrueType lines in
// four directions and in bold, the first line once more (its glyphs are
// stored by then), and lines in a printer-resident font and in a TrueType
// face the substitution table sends to one. What the job added to the
// printer's output file is decoded and counted.
#include "driver_text_page.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "kesl_decoder.h"
#include "kesl_glyphs.h"
#include "kesl_store_model.h"
#include "windows.h"
#include "winplat_test.h"
#include "winspool.h"

namespace tqtools {
namespace {

constexpr char16_t kFace[] = u"DejaVu Sans";
constexpr char16_t kSubstituted[] = u"DejaVu Serif";  // printed as the resident Times
constexpr char16_t kMincho[] = u"\u660E\u671D";
constexpr char16_t kLine[] = u"Downloaded glyphs";

struct TextLine {
    const char16_t* face;
    const char16_t* text;
    LONG escapement, weight;
    int x, y;
};

const TextLine kLines[] = {
    {kFace, kLine, 0, FW_NORMAL, 600, 600},
    {kFace, u"Turned by 90", 900, FW_NORMAL, 400, 2400},
    {kFace, u"Upside down", 1800, FW_NORMAL, 2800, 1000},
    {kFace, u"Turned by 270", 2700, FW_NORMAL, 3200, 1200},
    {kFace, u"Bold text", 0, FW_BOLD, 600, 800},
    {kFace, kLine, 0, FW_NORMAL, 600, 1000},
    {kMincho, u"Resident Mincho \u3042\u3044", 0, FW_NORMAL, 600, 1200},
    {kSubstituted, u"Substituted serif", 0, FW_NORMAL, 600, 1400},
};

// The user's substitution table, one entry: the serif face to base code 16.
bool WriteSubstitution(const std::u16string& printer) {
    BYTE entry[66] = {};
    std::memcpy(entry, kSubstituted, sizeof kSubstituted - sizeof(char16_t));
    entry[64] = 16;
    DWORD count = 1;
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, &admin)) return false;
    bool ok = SetPrinterDataW(h, const_cast<LPWSTR>(u"SubFonts"), REG_DWORD,
                              reinterpret_cast<BYTE*>(&count), sizeof count) == ERROR_SUCCESS &&
              SetPrinterDataW(h, const_cast<LPWSTR>(u"SubFontsTable"), REG_BINARY, entry,
                              sizeof entry) == ERROR_SUCCESS;
    ClosePrinter(h);
    return ok;
}

bool DrawLine(HDC dc, const TextLine& l) {
    LOGFONTW lf{};
    lf.lfHeight = -100;
    lf.lfEscapement = lf.lfOrientation = l.escapement;
    lf.lfWeight = l.weight;
    std::memcpy(lf.lfFaceName, l.face, std::char_traits<char16_t>::length(l.face) * 2);
    HFONT f = CreateFontIndirectW(&lf);
    if (!f) return false;
    HGDIOBJ old = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x20, 0x30, 0x80));
    bool ok = TextOutW(dc, l.x, l.y, l.text, int(std::char_traits<char16_t>::length(l.text)));
    SelectObject(dc, old);
    DeleteObject(f);
    return ok;
}

// The document: one page of the lines, on the printer's defaults with the
// user's substitution table.
bool PrintDocument(const std::u16string& printer, std::string* error) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr)) {
        *error = "cannot open the printer";
        return false;
    }
    LONG size =
        DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(printer.c_str()), nullptr, nullptr, 0);
    std::vector<BYTE> record(size > 0 ? size_t(size) : 0);
    bool ok = size > 0 && DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(printer.c_str()),
                                              reinterpret_cast<DEVMODEW*>(record.data()), nullptr,
                                              DM_OUT_BUFFER) == IDOK;
    ClosePrinter(h);
    if (!ok) {
        *error = "cannot read the printer's settings";
        return false;
    }
    // pdTrueTypeMode (offset 385 of the settings record) 3: the user's table.
    if (record.size() > 385) record[385] = 3;
    HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr,
                       reinterpret_cast<DEVMODEW*>(record.data()));
    if (!dc) {
        *error = "cannot make a printer DC (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    DOCINFOW doc{sizeof(DOCINFOW), u"Text page", nullptr, nullptr, 0};
    ok = StartDocW(dc, &doc) > 0 && StartPage(dc) > 0;
    for (const TextLine& l : kLines) ok = ok && DrawLine(dc, l);
    ok = ok && EndPage(dc) > 0 && EndDoc(dc) > 0;
    if (!ok) {
        *error = "the document failed (error " + std::to_string(GetLastError()) + ")";
        AbortDoc(dc);
    }
    DeleteDC(dc);
    return ok;
}

std::vector<uint8_t> ReadFrom(const std::string& path, uintmax_t offset) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(std::streamoff(offset));
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Report(const kesl::FramedJob& job, TextPageReport* r) {
    kesl::TextModel model(7100, 7100);
    for (const kesl::Page& page : job.pages) {
        kesl::TextPage shown = model.Draw(page);
        if (!shown.ok() && r->error.empty()) r->error = "text page: " + shown.error;
        r->glyphDownloads += shown.glyphDownloads;
        r->glyphsDrawn += shown.glyphsDrawn;
        r->missing += shown.missingGlyphs;
        r->residentCodes += shown.deviceCodes.size();
        r->residentFonts.insert(shown.deviceFonts.begin(), shown.deviceFonts.end());
    }
    kesl::StoreReport stores = kesl::CheckStores(job);
    if (!stores.ok() && r->error.empty()) r->error = "stores: " + stores.error;
}

}  // namespace

// Glyphs that should be downloaded: the distinct characters of the
// TrueType lines, each once, and the codes of the resident-font lines.
size_t ExpectedTextGlyphs() {
    std::set<std::pair<std::u16string, char16_t>> glyphs;
    for (const TextLine& l : kLines)
        for (const char16_t* c = l.text; *c; c++)
            glyphs.insert(
                {std::u16string(l.face) + char16_t(l.escapement) + char16_t(l.weight), *c});
    return glyphs.size();
}

bool PrintTextPage(const std::u16string& printer, TextPageReport* report) {
    const std::string out = winplat::PrinterOutputPath(printer);
    std::error_code ec;
    const uintmax_t before =
        std::filesystem::exists(out, ec) ? std::filesystem::file_size(out, ec) : 0;
    const UINT acp = GetACP();
    winplat::SetCodePage(932);
    bool ok = WriteSubstitution(printer) && PrintDocument(printer, &report->error);
    winplat::SetCodePage(acp);
    if (!ok) {
        if (report->error.empty()) report->error = "cannot write the substitution table";
        return false;
    }
    kesl::Stream s = kesl::Decode(ReadFrom(out, before));
    if (!s.ok() || s.jobs.size() != 1) {
        report->error = "the job's output is not one job: " + s.error;
        return false;
    }
    kesl::FramedJob job = kesl::Frame(s.jobs[0]);
    if (!job.error.empty()) report->error = job.error;
    report->pages = job.pages.size();
    Report(job, report);
    return report->error.empty();
}

bool PrintTextPage(const std::u16string& printer) {
    TextPageReport r;
    const bool ok = PrintTextPage(printer, &r);
    const size_t needed = ExpectedTextGlyphs();
    std::printf(
        "Text page (a printer DC, DrvTextOut): %zu page(s); %zu glyphs downloaded or "
        "declared for %zu needed (none twice: %s); %zu downloaded glyphs drawn; %zu "
        "resident-font codes in %zu resident font(s); %zu missing\n",
        r.pages, r.glyphDownloads, needed, r.glyphDownloads == needed ? "yes" : "no", r.glyphsDrawn,
        r.residentCodes, r.residentFonts.size(), r.missing);
    if (!ok) std::fprintf(stderr, "tqdemo: text page: %s\n", r.error.c_str());
    return ok;
}

}  // namespace tqtools
