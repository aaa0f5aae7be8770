#include "driver_image_page.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "kesl_decoder.h"
#include "kesl_images.h"
#include "page_bitmap.h"
#include "winplat_test.h"
#include "writer_records.h"

namespace tqtools {

namespace {

// 640 x 320 pixels of a 64 x 64 tile of two colours.
PageBitmap Tile() { return TileBitmap(640, 320, {{0x40, 0x20, 0x10, 0}, {0xD0, 0xF0, 0xFF, 0}}); }

// A 24-bit gradient picture.
PageBitmap Picture(LONG w, LONG h) {
    PageBitmap b(w, h, 24);
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) {
            BYTE* p = b.row(y) + 3 * x;
            p[0] = BYTE(x * 255 / w), p[1] = BYTE(y * 255 / h), p[2] = BYTE((x + y) & 0xFF);
        }
    return b;
}

bool Draw(HDC dc) {
    PageBitmap tile = Tile(), strips = Picture(400, 512), photo = Picture(1200, 1200);
    bool ok = StretchDIBits(dc, 100, 100, tile.w, tile.h, 0, 0, tile.w, tile.h, tile.bits.data(),
                            tile.bmi(), DIB_RGB_COLORS, SRCCOPY) != 0;
    // The picture as eight strips of 64 lines, top first.
    for (LONG top = 0; top < strips.h; top += 64) {
        PageBitmap s(strips.w, 64, 24);
        for (LONG y = 0; y < 64; y++) std::memcpy(s.row(y), strips.row(top + y), s.stride);
        ok = StretchDIBits(dc, 100, 600 + top, s.w, s.h, 0, 0, s.w, s.h, s.bits.data(), s.bmi(),
                           DIB_RGB_COLORS, SRCCOPY) != 0 &&
             ok;
    }
    return StretchDIBits(dc, 700, 600, 150, 150, 0, 0, photo.w, photo.h, photo.bits.data(),
                         photo.bmi(), DIB_RGB_COLORS, SRCCOPY) != 0 &&
           ok;
}

// Pattern in force at each fill: a pattern is selected by 0x67 with an id.
void Count(const kesl::Page& page, ImagePageReport* r) {
    bool pattern = false;
    r->bands += page.bands.size();
    for (const kesl::Band& b : page.bands)
        for (const kesl::Command& c : b.commands) {
            if (c.op == 0x67) pattern = c.U8(1) != 0;
            if (c.op == 0x66) r->patterns++;
            if ((c.op == 0x24 && c.U8(1) != 3) || c.op == 0x27) r->patternFills += pattern;
            if (c.op != 0x29) continue;
            r->images++;
            kesl::ImageCommand img;
            std::string error;
            if (kesl::ParseImage(c, &img, &error) && kesl::ImageDepth(img.flags) == 4)
                r->halftoned++;
        }
}

}  // namespace

bool PrintImagePage(const std::u16string& printer, ImagePageReport* report) {
    const std::string path = winplat::PrinterOutputPath(printer);
    std::error_code ec;
    const uintmax_t before =
        std::filesystem::exists(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, nullptr);
    if (!dc) {
        report->error = "no printer DC";
        return false;
    }
    DOCINFOW doc = {sizeof doc, u"image page", nullptr, nullptr, 0};
    bool ok = StartDocW(dc, &doc) > 0;
    if (ok) {
        ok = StartPage(dc) > 0 && Draw(dc);
        ok = EndPage(dc) > 0 && ok;
        ok = EndDoc(dc) > 0 && ok;
    }
    DeleteDC(dc);
    if (!ok) {
        report->error = "the printer DC refused the page";
        return false;
    }
    kesl::Stream s = kesl::Decode(ReadFileFrom(path, before));
    if (!s.ok()) {
        report->error = "the output does not decode: " + s.error;
        return false;
    }
    for (const kesl::Job& job : s.jobs)
        for (const kesl::Page& page : kesl::Frame(job).pages) Count(page, report);
    return true;
}

bool ShowImagePage(const std::u16string& printer) {
    ImagePageReport r;
    if (!PrintImagePage(printer, &r)) {
        std::fprintf(stderr, "tqdemo: image page: %s\n", r.error.c_str());
        return false;
    }
    std::printf(
        "Image page (printer DC: a tiled 1-bit image, a picture in 8 strips, a photo drawn "
        "small): %zu bands, %zu images (%zu halftoned), %zu patterns, %zu pattern fills\n",
        r.bands, r.images, r.halftoned, r.patterns, r.patternFills);
    return true;
}

}  // namespace tqtools
