/*
 * Draws a fixed page of filled and stroked shapes, prints it through a printer DC and reports both
 * the driver calls it caused and the commands it added to the output file. PrintPathsPage ties the
 * steps together: it notes the file size, clears the call log, prints, collects the log and
 * decodes only the new bytes. DrawPathsPage needs nothing but a DC, and the pattern colours come
 * from a function of their own, so both can be used apart from the printing.
 */
#include "driver_paths_page.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "kesl_decoder.h"
#include "kesl_store_model.h"
#include "winplat_test.h"

namespace tqtools {

namespace {

// A packed top-down 24-bit DIB of the pattern image.
std::vector<BYTE> PatternDib() {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 8;
    // A negative height makes the first row the top one. A row of 8 pixels takes 24 bytes, already
    // a multiple of 4, so no padding is needed and the pixels take 8 * 24 = 192 bytes after the
    // header.
    h.biHeight = -8;
    h.biPlanes = 1;
    h.biBitCount = 24;
    std::vector<BYTE> dib(sizeof h + 8 * 24, 0);
    std::memcpy(dib.data(), &h, sizeof h);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            BYTE* px = dib.data() + sizeof h + y * 24 + x * 3;
            const uint32_t rgb = PathsPatternRgb(x, y);
            // The DIB stores blue first: 0x10A0F0 becomes F0, A0, 10.
            px[0] = BYTE(rgb), px[1] = BYTE(rgb >> 8), px[2] = BYTE(rgb >> 16);
        }
    return dib;
}

// The DC's objects of the page, deleted at the end.
struct PageObjects {
    // Only created objects belong here, not stock ones. Null handles are left out, so the size of
    // the list shows whether every creation succeeded.
    std::vector<HGDIOBJ> objects;
    HGDIOBJ Add(HGDIOBJ o) {
        if (o) objects.push_back(o);
        return o;
    }
    ~PageObjects() {
        for (HGDIOBJ o : objects) DeleteObject(o);
    }
};

void Fills(HDC dc, HGDIOBJ hatch, HGDIOBJ pattern, HGDIOBJ solid) {
    // Without a pen the hatch and pattern shapes are pure fills; the black pen selected later
    // makes the solid shapes stroke and fill together.
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, hatch);
    Rectangle(dc, 100, 100, 400, 300);
    SelectObject(dc, pattern);
    POINT tri[3] = {{500, 100}, {900, 150}, {600, 400}};
    Polygon(dc, tri, 3);
    // Solid fills with a cosmetic outline.
    SelectObject(dc, solid);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, 100, 500, 400, 700);
    Ellipse(dc, 500, 500, 900, 800);
}

void Outlines(HDC dc, HGDIOBJ dashed, HGDIOBJ wide) {
    SelectObject(dc, dashed);
    POINT zig[4] = {{100, 900}, {300, 1000}, {500, 900}, {700, 1000}};
    Polyline(dc, zig, 4);
    SelectObject(dc, wide);
    POINT vee[3] = {{100, 1200}, {400, 1400}, {700, 1200}};
    Polyline(dc, vee, 3);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // Four points make one Bezier segment: start, two control points, end.
    POINT curve[4] = {{100, 1600}, {300, 1500}, {500, 1800}, {700, 1600}};
    PolyBezier(dc, curve, 4);
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void Count(const kesl::Page& page, PathsPageReport* out) {
    for (const kesl::Band& b : page.bands)
        for (const kesl::Command& c : b.commands) {
            if (c.op == 0x24) out->rectangles++;
            if (c.op == 0x25) out->polylines++;
            if (c.op == 0x26) out->figures++;
            if (c.op == 0x66) out->patterns++;
            // One style command can raise both counters, as dashes and width are tested
            // independently.
            if (c.op == 0x41 && c.U32(3) != 0xFFFFFFFF) out->dashedStyles++;
            if (c.op == 0x41 && c.U16(1) > 1) out->wideStyles++;
        }
}

bool Decode(const std::vector<uint8_t>& bytes, PathsPageReport* out) {
    kesl::Stream s = kesl::Decode(bytes);
    // The bytes must hold exactly one job, and that job exactly one page. The decoder's own error
    // takes precedence over the message about the count.
    if (!s.ok() || s.jobs.size() != 1) {
        out->error = s.ok() ? "not one job in the output" : s.error;
        return false;
    }
    kesl::FramedJob job = kesl::Frame(s.jobs[0]);
    if (!job.error.empty() || job.pages.size() != 1) {
        out->error = job.error.empty() ? "not one page in the job" : job.error;
        return false;
    }
    Count(job.pages[0], out);
    // A complaint of the store model does not fail the decoding. It is kept apart from error, and
    // ShowPathsPage turns it into a false result.
    out->storeError = kesl::CheckStores(job).error;
    return true;
}

bool PrintOnDc(HDC dc) {
    DOCINFOW doc{sizeof(DOCINFOW), u"Paths page", nullptr, nullptr, 0};
    if (StartDocW(dc, &doc) <= 0) return false;
    // The chain stops at the first failing step, and the document is then aborted rather than
    // ended.
    bool ok = StartPage(dc) > 0 && DrawPathsPage(dc) && EndPage(dc) > 0;
    if (ok) return EndDoc(dc) > 0;
    AbortDoc(dc);
    return false;
}

}  // namespace

uint32_t PathsPatternRgb(int x, int y) {
    const uint32_t colours[4] = {0x10A0F0, 0xF02040, 0x30C050, 0x808080};
    // For x = 3, y = 1 the sum is 1 + 3 + 3 = 7, and 7 % 4 = 3 picks 0x808080. Coordinates must
    // not be negative, or the remainder could index before the array.
    return colours[(x / 2 + y * 3 + x * y) % 4];
}

bool DrawPathsPage(HDC dc) {
    PageObjects o;
    std::vector<BYTE> dib = PatternDib();
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    HGDIOBJ hatch = o.Add(CreateHatchBrush(kPathsHatch, kPathsHatchColour));
    HGDIOBJ pattern = o.Add(CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS));
    HGDIOBJ solid = o.Add(CreateSolidBrush(RGB(0, 0, 255)));
    HGDIOBJ dashed = o.Add(CreatePen(PS_DASH, 1, RGB(0, 128, 0)));
    HGDIOBJ wide = o.Add(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 20,
                                      &lb, 0, nullptr));
    // Fewer than five means a brush or pen could not be made. Nothing has been drawn yet, and the
    // destructor deletes those that were.
    if (o.objects.size() != 5) return false;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Fills(dc, hatch, pattern, solid);
    Outlines(dc, dashed, wide);
    // The old pen and brush go back before o is destroyed, because GDI objects must not be deleted
    // while selected into a DC.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    return true;
}

bool PrintPathsPage(const std::u16string& printer, PathsPageReport* out) {
    const std::string file = winplat::PrinterOutputPath(printer);
    const size_t before = FileBytes(file).size();
    HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, nullptr);
    if (!dc) {
        out->error = "no printer DC (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // Clearing after CreateDC keeps the calls made while opening the DC out of the counts, and
    // reading the log before DeleteDC does the same for closing it. The hooks are filled in even
    // when printing failed.
    winplat::ClearDdiCalls();
    const bool printed = PrintOnDc(dc);
    for (const auto& c : winplat::DdiCalls()) out->hooks[c.name]++;
    DeleteDC(dc);
    if (!printed) {
        out->error = "the document failed (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    std::vector<uint8_t> bytes = FileBytes(file);
    // Guards the iterator below, which would otherwise start past the end.
    if (bytes.size() < before) {
        out->error = "the output file shrank";
        return false;
    }
    return Decode(std::vector<uint8_t>(bytes.begin() + long(before), bytes.end()), out);
}

bool ShowPathsPage(const std::u16string& printer) {
    PathsPageReport r;
    if (!PrintPathsPage(printer, &r)) {
        std::printf("Paths page: %s\n", r.error.c_str());
        return false;
    }
    // Looking up a hook that was never called inserts it with 0, so absent names print as zero.
    std::printf(
        "Paths page (printer DC): %d strokes, %d fills, %d strokes with fills, %d broken down\n"
        "  stream: %zu rectangles, %zu polylines and polygons, %zu Bezier figures, "
        "%zu patterns (hatch and pattern brush), %zu dashed and %zu wide line styles\n"
        "  printer stores: %s\n",
        r.hooks["DrvStrokePath"], r.hooks["DrvFillPath"], r.hooks["DrvStrokeAndFillPath"],
        r.hooks["DrvBitBlt"], r.rectangles, r.polylines, r.figures, r.patterns, r.dashedStyles,
        r.wideStyles,
        r.storeError.empty() ? "each object and pattern defined before use" : r.storeError.c_str());
    return r.storeError.empty();
}

}  // namespace tqtools
