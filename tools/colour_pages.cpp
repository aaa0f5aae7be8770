/*
 * Prints one page of known colours through the graphics driver's device and the writer, then
 * decodes the new printer output to see which colours arrived. PrintColourPage opens the printer,
 * enables a device from the settings, runs the job and passes the bytes added to the output file
 * to Describe. The PDEV links the stages: it holds the transforms of the chosen matching mode and
 * is handed to each colour adjustment while drawing. It must outlive the writer job and is
 * disabled before the printer handle is closed.
 */
#include "colour_pages.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cms.h"
#include "coloradjust.h"
#include "dlapi.h"
#include "drvmodules.h"
#include "hooks.h"
#include "icc.h"
#include "kesl_decoder.h"
#include "kesl_images.h"
#include "pdev.h"
#include "rulesmod.h"
#include "winplat_test.h"
#include "winspool.h"
#include "writer_records.h"

namespace tqtools {

namespace {

constexpr DWORD kWhite = 0xFFFFFF;
constexpr LONG kCell = 200;

DRVDEVMODE Settings(const DRVMODULES* m, HANDLE printer, const ColourSettings& s) {
    DRVDEVMODE d{};
    // The driver's defaults are filled in first, so a field not set below keeps its default value.
    reinterpret_cast<PFN_UI_SETDEFAULT>(m->pUiTable[UIF_SLOT_SETDEFAULT])(&d, nullptr, printer);
    d.dm.dmPrintQuality = d.dm.dmYResolution = 600;
    d.dm.dmColor = 2;
    // The matching modes exclude one another: System turns on the ICM fields, Driver turns on
    // pdColorMatchSystem, and None leaves both off.
    const bool system = s.matching == Matching::System;
    d.dm.dmICMMethod = system ? DMICMMETHOD_DRIVER : DMICMMETHOD_NONE;
    d.pd.pdIcmOn = system;
    d.pd.pdIcmMethod = DMICMMETHOD_DRIVER;
    d.pd.pdColorMatchSystem = s.matching == Matching::Driver;
    d.pd.pdColorMatchText = d.pd.pdColorMatchGraphic = d.pd.pdColorMatchImage = 1;
    d.pd.pdBrightness = s.brightness;
    d.pd.pdContrast = s.contrast;
    d.pd.pdSaturation = s.saturation;
    d.pd.pdRedLevel = s.red;
    d.pd.pdGreenLevel = s.green;
    d.pd.pdBlueLevel = s.blue;
    d.pd.pdBanding = 0;
    return d;
}

// Returns NULL when the driver refuses the device. Otherwise the transforms are made here, after
// enabling, because they hang from the PDEV. With Matching::None neither branch runs and *matched
// keeps the caller's value.
PDEV* EnableDevice(DRVMODULES* m, const std::u16string& printer, HANDLE h, const ColourSettings& s,
                   bool* matched) {
    DRVDEVMODE d = Settings(m, h, s);
    GDIINFO gi{};
    DEVINFO di{};
    HSURF patterns[HS_DDI_MAX] = {};
    auto* dev = reinterpret_cast<PDEV*>(
        DrvEnablePDEV(m, reinterpret_cast<DEVMODEW*>(&d), nullptr, HS_DDI_MAX, patterns, sizeof gi,
                      reinterpret_cast<ULONG*>(&gi), sizeof di, &di, nullptr,
                      const_cast<LPWSTR>(printer.c_str()), h, reinterpret_cast<HMODULE>(0x1000)));
    if (!dev) return nullptr;
    // At most CCHDEVICENAME - 1 characters are copied, so the last element of the field is left
    // alone; copy itself writes no terminator.
    printer.copy(dev->dvDevmode.dm.dmDeviceName, CCHDEVICENAME - 1);
    if (s.matching == Matching::Driver) {
        CreateDeviceTransforms(dev);
        *matched = dev->dvXform[DV_CLASS_GRAPHICS] && dev->dvXform[DV_CLASS_IMAGE];
    }
    if (s.matching == Matching::System)
        *matched = InitSystemCms(dev) && dev->dvCmsState->hTransform;
    return dev;
}

// Both kinds of transform are released whichever mode was chosen, and before DrvDisablePDEV, since
// both releases still need the PDEV.
void DisableDevice(DRVMODULES* m, PDEV* dev) {
    ReleaseSystemCms(dev);
    DeleteDeviceTransforms(dev);
    DrvDisablePDEV(m, reinterpret_cast<DHPDEV>(dev));
}

// A bottom-up bitmap of one row: an 8-bit row of palette indexes, or 24-bit
// pixels of the colours.
struct Row {
    std::vector<BYTE> head, bits;
    Row(WORD depth, const std::vector<COLORREF>& colours) {
        const size_t n = colours.size();
        const size_t table = depth == 8 ? n : 0;
        // The colour table directly follows the header and holds only as many entries as there are
        // colours, which biClrUsed states. Ten colours at 8 bits give 40 + 4 * 10 = 80 bytes; at
        // 24 bits there is no table.
        head.assign(sizeof(BITMAPINFOHEADER) + 4 * table, 0);
        BITMAPINFOHEADER bi{};
        bi.biSize = sizeof bi;
        bi.biWidth = static_cast<LONG>(n);
        bi.biHeight = 1;
        bi.biPlanes = 1;
        bi.biBitCount = depth;
        bi.biClrUsed = static_cast<DWORD>(table);
        std::memcpy(head.data(), &bi, sizeof bi);
        // DIB rows are padded to a multiple of four bytes: ten pixels take 12 bytes at 8 bits, and
        // 30 rounded up to 32 at 24 bits.
        bits.assign((n * depth / 8 + 3) & ~size_t(3), 0);
        for (size_t i = 0; i < n; i++) {
            const BYTE bgr[3] = {GetBValue(colours[i]), GetGValue(colours[i]),
                                 GetRValue(colours[i])};
            // Pixel i simply holds index i, so the palette carries the colours in list order. Its
            // entries are four bytes apart, but only three are copied and the reserved byte stays
            // zero.
            if (depth == 8) {
                std::memcpy(head.data() + sizeof bi + 4 * i, bgr, 3);
                bits[i] = static_cast<BYTE>(i);
            } else {
                std::memcpy(bits.data() + 3 * i, bgr, 3);
            }
        }
    }
    const BITMAPINFOHEADER* Header() const {
        return reinterpret_cast<const BITMAPINFOHEADER*>(head.data());
    }
};

// Draws the row unscaled, one line high. Unlike the solid fills, its colours are not adjusted
// beforehand: the writer gets a conversion callback, chosen by depth, and the device as that
// callback's user pointer.
LONG DrawImage(const DLFUNCTIONS* dl, DLCONTEXT* ctx, PDEV* dev, const Row& row, LONG y) {
    DL_BLTINFO b{};
    b.pvUser = dev;
    b.pfnColor = row.Header()->biBitCount < 16 ? ConvertPaletteColors : ConvertRgbScanline;
    b.dwRop = 0x00CC0020;  // SRCCOPY
    b.cxSrc = row.Header()->biWidth;
    b.cySrc = 1;
    b.xDst = 100;
    b.yDst = y;
    b.cxDst = b.cxSrc;
    b.cyDst = 1;
    DL_ATTR attr{13, 2, kWhite, kWhite, 0};
    return dl->pfnDlStretchBlt(ctx, &b, row.Header(), row.bits.data(), nullptr, &attr, nullptr);
}

// A line in a printer-resident font, its glyphs declared by their metrics.
LONG TextLine(DRVMODULES* m, const DLFUNCTIONS* dl, DLCONTEXT* ctx, PDEV* dev, COLORREF c) {
    static const char kText[] = "COLOUR";
    DL_FONTINFO f{};
    f.wKind = DLFONT_DEVICE;
    f.wFontCode = 3;
    f.wHeight = f.wMaxWidth = 72;
    f.wAvgWidth = 48;
    f.wAscent = 60;
    f.wWeight = 400;
    const LONG count = static_cast<LONG>(sizeof kText - 1);
    for (LONG i = 0; i < count; i++) {
        DL_GLYPHINFO g = GlyphRecord(f, static_cast<BYTE>(kText[i]));
        g.wAscent = static_cast<SHORT>(f.wAscent);
        g.wAdvance = static_cast<SHORT>(f.wAvgWidth);
        g.wCellHeight = static_cast<SHORT>(f.wHeight);
        // A nonzero answer skips the declaration. The text has the letter O twice, so the query
        // decides whether the second one is declared again.
        if (dl->pfnDlFontQuery(ctx, &g)) continue;
        if (LONG st = dl->pfnDlFontCache(ctx, &g)) return st;
    }
    DL_ATTR attr{13, 1, AdjustSolidColor(m, dev, c, COLOROBJ_TEXT), kWhite, 0};
    // The box is computed from the average width, the same value each glyph got as its advance:
    // six letters of 48 make it 288 wide, from 100 to 388.
    RECTL box{100, 2400, 100 + f.wAvgWidth * count, 2400 + f.wHeight};
    return dl->pfnDlStringOut(ctx, box.left, box.top, &box, nullptr, kText, count, &f, &attr);
}

// Solid fills of every colour, a two-colour pattern brush, then the images.
LONG DrawColours(DRVMODULES* m, const DLFUNCTIONS* dl, DLCONTEXT* ctx, PDEV* dev) {
    const std::vector<COLORREF>& colours = ColourPageColours();
    LONG st = 0;
    // Eight cells to a row, with a gap of 20 between them. Colour 9 falls in column 1 of row 1, so
    // its box runs from (300, 300) to (480, 480). The first failure stops the loop and, through
    // st, everything after it.
    for (size_t i = 0; i < colours.size() && !st; i++) {
        const COLORREF c = AdjustSolidColor(m, dev, colours[i], COLOROBJ_PATH);
        DL_BRUSH brush{DLBR_SOLID, 0, 0, c, kWhite, 0, 0, nullptr};
        DL_ATTR attr{13, 1, c, kWhite, 0};
        const LONG x = 100 + static_cast<LONG>(i % 8) * kCell,
                   y = 100 + static_cast<LONG>(i / 8) * kCell;
        RECTL box{x, y, x + kCell - 20, y + kCell - 20};
        st = dl->pfnDlFillRect(ctx, &box, &brush, &attr, nullptr);
    }
    BYTE hatch[16 * 2];
    // Both bytes of a row are equal and have one bit set, which moves one pixel right per row
    // (0x80, 0x40, down to 0x01) and starts again at row 8, giving diagonal lines.
    for (int r = 0; r < 16; r++)
        hatch[2 * r] = hatch[2 * r + 1] = static_cast<BYTE>(0x80 >> (r % 8));
    DL_BRUSH pattern{DLBR_MONOPAT, 0, 0, colours[1], colours[2], 1, 16, hatch};
    DL_ATTR attr{13, 1, colours[1], colours[2], 0};
    // The two colours are stored in the attributes as well as in the brush, so both records are
    // passed for adjustment before the fill uses them.
    AdjustRecordColors(m, dev, &attr, &pattern, nullptr);
    RECTL box{100, 1000, 900, 1400};
    if (!st) st = dl->pfnDlFillRect(ctx, &box, &pattern, &attr, nullptr);
    if (!st) st = DrawImage(dl, ctx, dev, Row(8, colours), 1600);
    if (!st) st = DrawImage(dl, ctx, dev, Row(24, colours), 1700);
    if (!st) st = TextLine(m, dl, ctx, dev, colours[4]);
    return st;
}

// Runs the writer from initialize to terminate on an already started printer document, whose job
// id it passes on. Each step runs only if those before it returned zero.
LONG RunJob(DRVMODULES* m, PDEV* dev, HANDLE h, DWORD jobId) {
    const DLFUNCTIONS* dl = DlTable(m);
    DWORD limits[5] = {0x100000, 0x40000, 0x20000, 0x100000, 0};
    DL_INITINFO init{DLI_KIND_DIRECT, 5, limits, h, jobId, nullptr, nullptr};
    DLCONTEXT* ctx = dl->pfnDlInitialize(&init);
    if (!ctx) return DLERR_NOMEMORY;
    DL_JOBINFO job{};
    job.wModelHi = 0x4B31;
    job.wModelLo = 0x3030;
    job.cCopies = 1;
    job.pszDocName = "colour page";
    DL_PAGEINFO page = ColourPageRecord(9, 4960, 7014, 4760, 6814, 512);
    LONG st = dl->pfnDlJobStart(ctx, &job);
    if (!st) st = dl->pfnDlPageStart(ctx, &page);
    if (!st) st = DrawColours(m, dl, ctx, dev);
    if (!st) st = dl->pfnDlPageEnd(ctx, nullptr);
    // The job is ended even after a failed step, and the context is terminated last because ending
    // the job still uses it. The earliest failure is returned in preference to the result of the
    // ending.
    LONG end = dl->pfnDlJobEnd(ctx, nullptr);
    dl->pfnDlTerminate(ctx);
    return st ? st : end;
}

// The bytes arrive blue first: 0x32, 0x64, 0xC8 become RGB(200, 100, 50).
COLORREF Bgr(const uint8_t* p) { return RGB(p[2], p[1], p[0]); }

void ReadImage(const kesl::Command& c, ColourPageReport* r) {
    kesl::ImageCommand img;
    std::string error;
    if (!kesl::ParseImage(c, &img, &error)) {
        r->error = "image: " + error;
        return;
    }
    // For an image that is not 24-bit only the palette is collected, because the colours are there
    // and the pixels are mere indexes. The loop bound drops an incomplete last triple.
    if (kesl::ImageDepth(img.flags) != 24) {
        for (size_t i = 0; i + 3 <= img.palette.size(); i += 3)
            r->palette.push_back(Bgr(&img.palette[i]));
        return;
    }
    kesl::ImageLines lines = kesl::DecodeImage(img);
    if (!lines.ok || lines.lines.empty()) {
        r->error = "24-bit image: " + lines.error;
        return;
    }
    // Only the first line is read, as the image was drawn one line high.
    for (size_t i = 0; i + 3 <= lines.lines[0].size(); i += 3)
        r->pixels.push_back(Bgr(&lines.lines[0][i]));
}

// Replays the page's commands in order to find the colour in force at each fill and text command.
// Exactly one job with exactly one page is accepted, so the report cannot mix pages.
void Describe(const std::vector<uint8_t>& bytes, ColourPageReport* r) {
    kesl::Stream s = kesl::Decode(bytes);
    if (!s.ok() || s.jobs.size() != 1) {
        r->error = "output not understood: " + s.error;
        return;
    }
    kesl::FramedJob job = kesl::Frame(s.jobs[0]);
    if (!job.error.empty() || job.pages.size() != 1) {
        r->error = "job: " + job.error;
        return;
    }
    // The colour carries over from one band to the next. CLR_INVALID marks a fill or text that
    // comes before the first colour command.
    COLORREF colour = CLR_INVALID;
    for (const kesl::Band& band : job.pages[0].bands)
        for (const kesl::Command& c : band.commands) {
            // Operand bytes 0xC8, 0x64, 0x32 give 0x003264C8, which is RGB(200, 100, 50) as a
            // COLORREF.
            if (c.op == 0x46)  // colour A and B, little-endian 0x00BBGGRR
                colour = static_cast<COLORREF>(c.U8(2) | c.U8(3) << 8 | c.U8(4) << 16);
            if (c.op == 0x24) r->fills.push_back(colour);
            if (c.op >= 0x20 && c.op <= 0x23) r->text.push_back(colour);
            if (c.op == 0x29) ReadImage(c, r);
        }
}

}  // namespace

// The order matters: DrawColours takes the pattern brush from entries 1 and 2 and the text colour
// from entry 4. The list is static, so the returned reference stays valid.
const std::vector<COLORREF>& ColourPageColours() {
    static const std::vector<COLORREF> colours = {
        RGB(255, 0, 0),    RGB(0, 255, 0),    RGB(0, 0, 255),    RGB(128, 128, 128),
        RGB(200, 100, 50), RGB(30, 160, 90),  RGB(250, 220, 40), RGB(90, 40, 160),
        RGB(0, 0, 0),      RGB(255, 255, 255)};
    return colours;
}

// The report should be a fresh one: results are appended to its lists, and success means that its
// error text is empty.
bool PrintColourPage(DRVMODULES* m, const std::u16string& printer, const ColourSettings& s,
                     ColourPageReport* report) {
    HANDLE h = nullptr;
    if (!m || !OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr)) {
        report->error = "cannot open the printer";
        return false;
    }
    PDEV* dev = EnableDevice(m, printer, h, s, &report->matched);
    const std::string path = winplat::PrinterOutputPath(printer);
    std::error_code ec;
    // The size before printing marks where this job's bytes begin, so earlier output in the same
    // file is not decoded. A file that does not exist yet counts as zero.
    const uintmax_t before =
        std::filesystem::exists(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    LONG st = DLERR_NOMEMORY;
    if (dev) {
        auto text = [](const WCHAR* w) { return w ? std::u16string(w) : std::u16string(); };
        // The profile names are copied into strings now, because the PDEV that holds the pointers
        // is gone by the time the caller reads the report.
        report->source = text(dev->dvSrcProfile);
        report->graphics = text(dev->dvDstProfile[DV_CLASS_GRAPHICS]);
        report->images = text(dev->dvDstProfile[DV_CLASS_IMAGE]);
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"colour page"), nullptr, const_cast<LPWSTR>(u"RAW")};
        const DWORD jobId = StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&doc));
        st = jobId ? RunJob(m, dev, h, jobId) : DLERR_OPEN;
        if (jobId) EndDocPrinter(h);
        DisableDevice(m, dev);
    }
    ClosePrinter(h);
    if (!dev)
        report->error = "the device cannot be enabled";
    else if (st)
        report->error = "the writer reported status " + std::to_string(st);
    else
        Describe(ReadFileFrom(path, before), report);
    return report->error.empty();
}

}  // namespace tqtools
