/*
 * Prints a page of generated bitmaps through a printer device context and decodes the output to
 * list the image and fill commands it turned into. PrintBlitsPage runs the GDI job, DrawPage makes
 * the bitmaps and draws them, and Describe reads back the bytes the job added to the printer's
 * output file. One BlitsPageReport passes through all of them, holding what was drawn beside what
 * was found, and ShowBlitsPage prints both.
 */
#include "driver_blits_page.h"

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <filesystem>

#include "kesl_decoder.h"
#include "kesl_images.h"
#include "winplat_test.h"
#include "writer_records.h"

namespace tqtools {
namespace {

constexpr LONG kCx = 64, kCy = 48;

// A DIB of the depth: a palette of shades for the indexed depths, a
// gradient for the others, or two colours only.
struct Dib {
    std::vector<BYTE> header;  // BITMAPINFO with its colour table
    std::vector<BYTE> bits;
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
};

// Builds a bottom-up DIB, so y = 0 is the bottom line of the picture. twoColours affects only the
// depths of the default case, 24 and 32 bits.
Dib MakeDib(WORD depth, bool twoColours = false) {
    const int entries = depth <= 8 ? 1 << depth : 0;
    Dib d;
    d.header.resize(sizeof(BITMAPINFOHEADER) + 4 * entries);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(d.header.data());
    *h = {sizeof(BITMAPINFOHEADER), kCx, kCy, 1, depth, BI_RGB, 0, 0, 0, DWORD(entries), 0};
    auto* table = reinterpret_cast<RGBQUAD*>(d.header.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < entries; i++)
        table[i] = {BYTE(255 - i * 255 / entries), BYTE(i * 97 % 256), BYTE(i * 255 / entries), 0};
    // Rows are padded to whole 32-bit words: 64 pixels take 8 bytes at 1 bit and 192 bytes at 24
    // bits.
    const size_t stride = (size_t(kCx) * depth + 31) / 32 * 4;
    d.bits.assign(stride * kCy, 0);
    for (LONG y = 0; y < kCy; y++)
        for (LONG x = 0; x < kCx; x++) {
            BYTE* row = d.bits.data() + stride * y;
            // With 64 x 48 pixels the largest values are 252, 235 and 220, so none of the
            // gradients wraps round in its byte.
            const BYTE r = BYTE(x * 4), g = BYTE(y * 5), b = BYTE((x + y) * 2);
            // Makes a checkerboard of squares eight pixels wide.
            const bool light = twoColours && (x / 8 + y / 8) % 2;
            switch (depth) {
            case 1:
            case 4:
            case 8: {
                // The index grows by one every four pixels in either direction and wraps at the
                // palette's size, giving diagonal steps.
                const int v = (x / 4 + y / 4) % entries, perByte = 8 / depth;
                // The leftmost pixel takes the highest bits of a byte. At 4 bits, x = 5 is the
                // second pixel of byte 2, so its shift is 8 - 4 * 2 = 0. The OR relies on the bits
                // having been cleared.
                row[x / perByte] |= BYTE(v << (8 - depth * (x % perByte + 1)));
                break;
            }
            case 16: {
                // Five bits per channel with red on top, as BI_RGB means at this depth. At x = 63,
                // y = 0 the value is 0x7C0F, stored low byte first.
                const WORD p = WORD((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
                row[2 * x] = BYTE(p), row[2 * x + 1] = BYTE(p >> 8);
                break;
            }
            default: {
                BYTE* p = row + x * (depth / 8);
                // Blue comes first in memory. At 32 bits the fourth byte is left at zero.
                p[0] = twoColours ? (light ? 0xFF : 0x20) : b;
                p[1] = twoColours ? (light ? 0xFF : 0x40) : g;
                p[2] = twoColours ? (light ? 0xFF : 0x80) : r;
            }
            }
        }
    return d;
}

bool Stretch(HDC dc, const Dib& d, int x, int y, int w, int h) {
    return StretchDIBits(dc, x, y, w, h, 0, 0, kCx, kCy, d.bits.data(), d.Info(), DIB_RGB_COLORS,
                         SRCCOPY) != 0;
}

// The page: a row of every depth at twice its size, a mirrored one, one
// under two rectangles, one of two colours and a black fill.
bool DrawPage(HDC dc, BlitsPageReport* r) {
    bool ok = true;
    int x = 100;
    for (WORD depth : {1, 4, 8, 16, 24, 32}) {
        // Once ok is false, the && skips the remaining drawing calls.
        ok = ok && Stretch(dc, MakeDib(depth), x, 200, 2 * kCx, 2 * kCy);
        r->drawn.push_back(std::to_string(depth) + "-bit at (" + std::to_string(x) + ", 200)");
        // Each image is 128 wide and the step is 192, which leaves gaps of 64.
        x += 3 * kCx;
    }
    // A negative width mirrors the image: it starts at its right edge, 228, and runs back to 100.
    ok = ok && Stretch(dc, MakeDib(24), 100 + 2 * kCx, 500, -2 * kCx, 2 * kCy);
    r->drawn.push_back("24-bit mirrored at (100, 500)");
    // The rectangles do not touch, so the clip region cannot be reduced to one box. The second
    // reaches 640, past the image's right edge at 628.
    HRGN a = CreateRectRgn(500, 500, 560, 560), b = CreateRectRgn(580, 530, 640, 596);
    ok = ok && a && b && CombineRgn(a, a, b, RGN_OR) != ERROR && SelectClipRgn(dc, a) != ERROR;
    ok = ok && Stretch(dc, MakeDib(8), 500, 500, 2 * kCx, 2 * kCy);
    r->drawn.push_back("8-bit at (500, 500) under two rectangles");
    // Clipping is lifted before the next image, which lies outside both rectangles. SelectClipRgn
    // works on a copy of the region, so the handles are still ours to delete.
    SelectClipRgn(dc, nullptr);
    if (a) DeleteObject(a);
    if (b) DeleteObject(b);
    ok = ok && Stretch(dc, MakeDib(24, true), 800, 500, 2 * kCx, 2 * kCy);
    r->drawn.push_back("24-bit of two colours at (800, 500)");
    ok = ok && PatBlt(dc, 1100, 500, 100, 40, BLACKNESS);
    r->drawn.push_back("black fill at (1100, 500)");
    return ok;
}

// The planar flag is tested first and so decides the name even when the method flag is set too.
std::string Family(uint8_t flags) {
    if (flags & kesl::kImgPlanar) return "planar";
    return flags & kesl::kImgMethodStream ? "block" : "rows";
}

// Accepts exactly one job of one page. Images are listed in stream order, and a command that
// ParseImage rejects is left out of the list.
void Describe(const std::vector<uint8_t>& bytes, BlitsPageReport* r) {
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
    for (const kesl::Band& band : job.pages[0].bands)
        for (const kesl::Command& c : band.commands) {
            if (c.op == 0x24) r->fills++;
            kesl::ImageCommand img;
            std::string error;
            if (c.op != 0x29 || !kesl::ParseImage(c, &img, &error)) continue;
            r->images.push_back({kesl::ImageDepth(img.flags), Family(img.flags), img.dstX, img.dstY,
                                 img.dstCx, img.dstCy});
        }
}

}  // namespace

bool PrintBlitsPage(const std::u16string& printer, BlitsPageReport* report) {
    const std::string path = winplat::PrinterOutputPath(printer);
    std::error_code ec;
    // Remembers the file's length so that only this job's bytes are decoded afterwards.
    const uintmax_t before =
        std::filesystem::exists(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, nullptr);
    if (!dc) {
        report->error = "no printer DC (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    DOCINFOW doc{sizeof(DOCINFOW), u"Images page", nullptr, nullptr, 0};
    bool ok = StartDocW(dc, &doc) > 0 && StartPage(dc) > 0;
    ok = ok && DrawPage(dc, report) && EndPage(dc) > 0;
    // EndDoc is called only when the whole page succeeded; otherwise AbortDoc drops the job.
    if (ok)
        ok = EndDoc(dc) > 0;
    else
        AbortDoc(dc);
    DeleteDC(dc);
    if (!ok) {
        report->error = "the job failed (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    Describe(ReadFileFrom(path, before), report);
    return report->error.empty();
}

// The lists are printed even after a failure, to show how far the page got.
bool ShowBlitsPage(const std::u16string& printer) {
    BlitsPageReport r;
    const bool ok = PrintBlitsPage(printer, &r);
    std::printf("Images page (a printer DC through the driver's transfer hooks):\n");
    for (const std::string& d : r.drawn) std::printf("  drawn %s\n", d.c_str());
    for (size_t i = 0; i < r.images.size(); i++) {
        const BlitsPageImage& m = r.images[i];
        std::printf("  image %zu: %d-bit, family %s, %u x %u at (%u, %u)\n", i + 1, m.depth,
                    m.family.c_str(), m.cx, m.cy, m.x, m.y);
    }
    std::printf("  %zu images, %zu fills\n", r.images.size(), r.fills);
    if (!ok) std::printf("  failed: %s\n", r.error.c_str());
    return ok;
}

}  // namespace tqtools
