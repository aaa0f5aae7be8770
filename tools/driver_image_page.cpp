/*
 * Prints one monochrome page of three images through a printer DC, then decodes the bytes the job
 * appended to the printer's output file and counts what the driver made of them. The destination
 * rectangles are shared by both halves: Draw places the images by them, and Halftoned and Count
 * recognise the images in the stream by the same positions. The file size must therefore be taken
 * before the job starts, and the file read after the job has ended.
 */
#include "driver_image_page.h"

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "devmode.h"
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
    // Bytes go in blue, green, red order. The first two ramp across and down: at w = 400, x = 200
    // gives 200 * 255 / 400 = 127. The third wraps every 256 steps along x + y.
    PageBitmap b(w, h, 24);
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) {
            BYTE* p = b.row(y) + 3 * x;
            p[0] = BYTE(x * 255 / w), p[1] = BYTE(y * 255 / h), p[2] = BYTE((x + y) & 0xFF);
        }
    return b;
}

// Where the pictures land and how deep they are drawn.
struct Placed {
    RECTL rect;
    WORD bits;
};
// The rectangles must stay apart, because an image in the stream is identified only by the one it
// lies in. The tile (640 x 320) and the strips (400 x 512) are drawn at their own size.
constexpr Placed kTile = {{100, 100, 740, 420}, 1};
constexpr Placed kStrips = {{100, 600, 500, 1112}, 24};
// A 150 x 150 target for a 1200 x 1200 source, so the photo is reduced eight times in each
// direction.
constexpr Placed kPhoto = {{700, 600, 850, 750}, 24};
constexpr LONG kPhotoSize = 1200;

bool Draw(HDC dc) {
    PageBitmap tile = Tile(), strips = Picture(400, 512), photo = Picture(kPhotoSize, kPhotoSize);
    bool ok = StretchDIBits(dc, kTile.rect.left, kTile.rect.top, tile.w, tile.h, 0, 0, tile.w,
                            tile.h, tile.bits.data(), tile.bmi(), DIB_RGB_COLORS, SRCCOPY) != 0;
    // The picture as eight strips of 64 lines, top first.
    for (LONG top = 0; top < strips.h; top += 64) {
        // Each strip is a bitmap of its own, so the driver gets eight separate images (512 / 64)
        // that touch without overlapping.
        PageBitmap s(strips.w, 64, 24);
        for (LONG y = 0; y < 64; y++) std::memcpy(s.row(y), strips.row(top + y), s.stride);
        // The call stands before "&& ok" so that the remaining strips are still drawn after one
        // has failed.
        ok = StretchDIBits(dc, kStrips.rect.left, kStrips.rect.top + top, s.w, s.h, 0, 0, s.w, s.h,
                           s.bits.data(), s.bmi(), DIB_RGB_COLORS, SRCCOPY) != 0 &&
             ok;
    }
    const RECTL& p = kPhoto.rect;
    return StretchDIBits(dc, p.left, p.top, p.right - p.left, p.bottom - p.top, 0, 0, photo.w,
                         photo.h, photo.bits.data(), photo.bmi(), DIB_RGB_COLORS, SRCCOPY) != 0 &&
           ok;
}

bool Inside(const kesl::ImageCommand& img, const RECTL& r) {
    // Right and bottom are exclusive edges, so an image that ends exactly on them is still inside.
    return img.dstX >= r.left && img.dstY >= r.top && img.dstX + img.dstCx <= r.right &&
           img.dstY + img.dstCy <= r.bottom;
}

// On this monochrome page the driver halftones a picture of more than one
// bit into a one-bit image of its destination's size.
bool Halftoned(const kesl::ImageCommand& img) {
    // Depth and size alone are not enough, as the tile is also a one-bit image drawn at its own
    // size. The rectangle decides: the tile's has bits = 1 and gives false, the strips' and the
    // photo's have 24 and give true.
    if (kesl::ImageDepth(img.flags) != 1 || img.srcCx != img.dstCx || img.srcCy != img.dstCy)
        return false;
    for (const Placed& p : {kTile, kStrips, kPhoto})
        if (Inside(img, p.rect)) return p.bits > 1;
    return false;
}

// Pattern in force at each fill: a pattern is selected by 0x67 with an id.
void Count(const kesl::Page& page, ImagePageReport* r) {
    // The selection carries over from one band to the next and starts as off on each page.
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
            // An image that does not parse or is not halftoned has already been added to images,
            // so halftoned can never exceed that count.
            if (!kesl::ParseImage(c, &img, &error) || !Halftoned(img)) continue;
            r->halftoned++;
            // The widening comes before the multiplication. Images that cover the whole photo
            // rectangle once add up to 150 * 150 = 22500 pixels.
            if (Inside(img, kPhoto.rect)) r->photoPixels += size_t(img.srcCx) * img.srcCy;
        }
}

// The printer's settings for monochrome printing at image quality 1, the
// settings whose print-time copy asks for the driver's halftoning.
bool MonochromeSettings(const std::u16string& printer, std::vector<BYTE>* record) {
    auto* name = const_cast<LPWSTR>(printer.c_str());
    LONG cb = DocumentPropertiesW(nullptr, nullptr, name, nullptr, nullptr, 0);
    if (cb < static_cast<LONG>(sizeof(DRVDEVMODE))) return false;
    record->assign(static_cast<size_t>(cb), 0);
    auto* d = reinterpret_cast<DRVDEVMODE*>(record->data());
    if (DocumentPropertiesW(nullptr, nullptr, name, &d->dm, nullptr, DM_OUT_BUFFER) != IDOK)
        return false;
    // dmColor counts only when its bit is set in dmFields.
    d->dm.dmFields |= DM_COLOR;
    d->dm.dmColor = DMCOLOR_MONOCHROME;
    d->pd.pdImageQuality = 1;
    return true;
}

}  // namespace

bool PrintImagePage(const std::u16string& printer, ImagePageReport* report) {
    const std::string path = winplat::PrinterOutputPath(printer);
    std::error_code ec;
    // A missing output file counts as empty, so the first job ever printed is read from offset 0.
    const uintmax_t before =
        std::filesystem::exists(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    std::vector<BYTE> record;
    if (!MonochromeSettings(printer, &record)) {
        report->error = "cannot read the printer's settings";
        return false;
    }
    HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr,
                       reinterpret_cast<DEVMODEW*>(record.data()));
    if (!dc) {
        report->error = "no printer DC";
        return false;
    }
    DOCINFOW doc = {sizeof doc, u"image page", nullptr, nullptr, 0};
    bool ok = StartDocW(dc, &doc) > 0;
    if (ok) {
        // Once the document has started, EndPage and EndDoc are called even if drawing failed; "&&
        // ok" keeps the earlier failure.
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
        "Image page (printer DC, monochrome at image quality 1: a tiled 1-bit image, a picture "
        "in 8 strips, a photo drawn small): %zu bands, %zu images (%zu halftoned; the photo: "
        "%zu pixels halftoned), %zu patterns, %zu pattern fills\n",
        r.bands, r.images, r.halftoned, r.photoPixels, r.patterns, r.patternFills);
    return true;
}

}  // namespace tqtools
