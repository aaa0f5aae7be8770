#include "sample_page.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "demo_font.h"
#include "writer_records.h"

namespace tqtools {

namespace {

constexpr DWORD kBlack = 0x000000, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000,
                kWhite = 0xFFFFFF;
constexpr char kGlyphText[] = "DEMO PAGE";
constexpr char kDeviceText[] = "PRINTER FONT";
constexpr int kGlyphScale = 4;  // the 8 x 12 letters drawn 32 x 48

DL_ATTR Attr(DWORD color) { return DL_ATTR{13, 1, color, kWhite, 0}; }  // R2_COPYPEN, transparent
DL_PEN Pen(DWORD color, WORD width) {
    return DL_PEN{0, DLJOIN_MITER, DLEND_BUTT, width, 0, 0x0400, 0xFFFFFFFF, color};
}
DL_BRUSH Solid(DWORD color) { return DL_BRUSH{DLBR_SOLID, 0, 0, color, kWhite, 0, 0, nullptr}; }

// Clips, a frame, filled rectangles and the three kinds of path.
LONG DrawShapes(const DLFUNCTIONS* dl, DLCONTEXT* ctx, LONG cx, LONG cy) {
    DL_ATTR attr = Attr(kBlack);
    DL_PEN frame = Pen(kBlack, 8), thin = Pen(kBlue, 4);
    RECTL page = {40, 40, cx - 40, cy - 40};
    LONG st = dl->pfnDlRectangle(ctx, &page, &frame, nullptr, &attr, nullptr);

    // The solid rectangle is cut to its upper half by a rectangle clip.
    RECTL half = {200, 200, 1400, 500};
    HDLCLIP rectClip =
        dl->pfnDlClipPath(ctx, DLPATH_RECT, 2, reinterpret_cast<const POINTL*>(&half), nullptr);
    RECTL solidBox = {200, 200, 1400, 800};
    DL_BRUSH red = Solid(kRed);
    if (!st) st = dl->pfnDlFillRect(ctx, &solidBox, &red, &attr, rectClip);

    // The pattern rectangle is cut to a diamond by a polygon clip.
    const POINTL diamond[] = {{2200, 200}, {2800, 500}, {2200, 800}, {1600, 500}};
    HDLCLIP polyClip = dl->pfnDlClipPath(ctx, DLPATH_POLYGON, 4, diamond, nullptr);
    BYTE hatch[16 * 2];
    for (int r = 0; r < 16; r++)
        hatch[2 * r] = hatch[2 * r + 1] = BYTE(0x80 >> (r % 8));  // diagonal lines
    DL_BRUSH pattern = {DLBR_MONOPAT, 0, 0, kGreen, kWhite, 1, 16, hatch};
    RECTL patternBox = {1600, 200, 2800, 800};
    if (!st) st = dl->pfnDlFillRect(ctx, &patternBox, &pattern, &attr, polyClip);

    const POINTL zigzag[] = {{200, 1000}, {500, 1300}, {800, 1000}, {1100, 1300}, {1400, 1000}};
    if (!st) st = dl->pfnDlPolyline(ctx, 5, zigzag, &thin, &attr, nullptr);
    const POINTL star[] = {{2200, 950}, {2330, 1350}, {1990, 1100}, {2410, 1100}, {2070, 1350}};
    DL_BRUSH blue = Solid(kBlue);
    if (!st) st = dl->pfnDlPolygon(ctx, 5, star, &frame, &blue, &attr, nullptr, 1);
    // A closed figure: a line, then two cubic curves back towards the start.
    const POINTL drop[] = {{200, 1900}, {1400, 1900}, {1400, 1500}, {800, 1400},
                           {800, 1700}, {600, 1800},  {400, 1800},  {200, 1900}};
    const BYTE types[] = {0, 0, 1, 1, 1, 1, 1, 1};
    DL_BRUSH green = Solid(kGreen);
    if (!st) st = dl->pfnDlPolyBezier(ctx, 8, drop, &thin, &green, &attr, nullptr, types, 0x100);
    return st;
}

// A filled disc as one span run, one line per row.
LONG DrawDisc(const DLFUNCTIONS* dl, DLCONTEXT* ctx) {
    const LONG x0 = 2300, y0 = 1900, r = 300;
    DL_ATTR attr = Attr(kRed);
    DL_BRUSH brush = Solid(kRed);
    LONG st = dl->pfnDlBeginNscan(ctx, nullptr, &brush, &attr, nullptr);
    for (LONG y = -r; y <= r && !st; y++) {
        LONG half = static_cast<LONG>(std::sqrt(double(r * r - y * y)));
        DL_SPAN line[2] = {{0, y0 + y}, {x0 - half, x0 + half + 1}};
        st = dl->pfnDlScanline(ctx, 2, line, 0);
    }
    LONG end = dl->pfnDlEndNscan(ctx);
    return st ? st : end;
}

DL_FONTINFO Font(WORD kind, WORD code, WORD height, const char* face) {
    DL_FONTINFO f{};
    f.wKind = kind;
    f.wFontCode = code;
    f.wHeight = height;
    f.wAvgWidth = static_cast<WORD>(height * 2 / 3);
    f.wMaxWidth = height;
    f.wAscent = static_cast<WORD>(height * 5 / 6);
    f.wWeight = 400;
    std::strncpy(f.szFace, face, sizeof f.szFace - 1);
    return f;
}

// Every character of the sample fonts advances by this much.
LONG Advance(const DL_FONTINFO& f) { return f.wAvgWidth + f.wAvgWidth / 8; }

// The glyph record of one code under the font's key, with the font's metrics.
DL_GLYPHINFO Glyph(const DL_FONTINFO& f, WORD code) {
    DL_GLYPHINFO g = GlyphRecord(f, code);
    g.wAscent = static_cast<SHORT>(f.wAscent);
    g.wAdvance = static_cast<SHORT>(Advance(f));
    g.wCellHeight = static_cast<SHORT>(f.wHeight);
    return g;
}

// A letter of the built-in font, each pixel made kGlyphScale pixels square.
std::vector<BYTE> ScaledLetter(char c) {
    const uint8_t* rows = DemoGlyph(c);
    const int stride = kDemoGlyphWidth * kGlyphScale / 8;
    std::vector<BYTE> bits(size_t(stride) * kDemoGlyphRows * kGlyphScale, 0);
    for (int r = 0; rows && r < kDemoGlyphRows * kGlyphScale; r++)
        for (int x = 0; x < kDemoGlyphWidth * kGlyphScale; x++)
            if (rows[r / kGlyphScale] & (0x80 >> (x / kGlyphScale)))
                bits[size_t(r) * stride + x / 8] |= BYTE(0x80 >> (x % 8));
    return bits;
}

// Declares each code of the text the writer does not hold yet, as the
// graphics driver does: metrics only for a printer-resident font.
LONG DeclareGlyphs(const DLFUNCTIONS* dl, DLCONTEXT* ctx, const DL_FONTINFO& f, const char* text) {
    for (const char* p = text; *p; p++) {
        DL_GLYPHINFO g = Glyph(f, static_cast<BYTE>(*p));
        if (dl->pfnDlFontQuery(ctx, &g)) continue;
        std::vector<BYTE> bits;
        if (f.wKind != DLFONT_DEVICE) {
            bits = ScaledLetter(*p);
            g.cxBitmap = kDemoGlyphWidth * kGlyphScale;
            g.cyBitmap = kDemoGlyphRows * kGlyphScale;
            g.pjBits = bits.data();
            g.yOrigin = g.wAscent;  // the bitmap starts at the cell's top
        }
        if (LONG st = dl->pfnDlFontCache(ctx, &g)) return st;
    }
    return DLERR_OK;
}

// One line of text from the left margin; the reference point of the text
// is the top left of its first cell.
LONG TextLine(const DLFUNCTIONS* dl, DLCONTEXT* ctx, DL_FONTINFO f, LONG top, const void* codes,
              LONG count) {
    DL_ATTR attr = Attr(kBlack);
    RECTL box = {200, top, 200 + Advance(f) * count, top + f.wHeight};
    return dl->pfnDlStringOut(ctx, box.left, box.top, &box, nullptr, codes, count, &f, &attr);
}

// A line of downloaded glyphs, whose codes are glyph handles (here the
// characters themselves), and a line in a printer-resident font.
LONG DrawText(const DLFUNCTIONS* dl, DLCONTEXT* ctx) {
    DL_FONTINFO glyphs = Font(DLFONT_DOWNLOAD, 0, kDemoGlyphRows * kGlyphScale, "Demo Capitals");
    std::vector<WORD> handles(kGlyphText, kGlyphText + std::strlen(kGlyphText));
    LONG st = DeclareGlyphs(dl, ctx, glyphs, kGlyphText);
    if (!st) st = TextLine(dl, ctx, glyphs, 2300, handles.data(), LONG(handles.size()));
    DL_FONTINFO device = Font(DLFONT_DEVICE, 3, 72, "");
    if (!st) st = DeclareGlyphs(dl, ctx, device, kDeviceText);
    if (!st) st = TextLine(dl, ctx, device, 2500, kDeviceText, LONG(std::strlen(kDeviceText)));
    return st;
}

// A bottom-up device-independent bitmap: header, colour table, rows.
struct Dib {
    std::vector<BYTE> head;
    std::vector<BYTE> bits;
    size_t stride;
    Dib(WORD depth, LONG w, LONG h, const std::vector<RGBQUAD>& table) {
        stride = ((size_t(depth) * size_t(w) + 31) / 32) * 4;
        bits.assign(stride * size_t(h), 0);
        head.assign(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * table.size(), 0);
        BITMAPINFOHEADER bi{};
        bi.biSize = sizeof bi;
        bi.biWidth = w;
        bi.biHeight = h;
        bi.biPlanes = 1;
        bi.biBitCount = depth;
        bi.biClrUsed = static_cast<DWORD>(table.size());
        std::memcpy(head.data(), &bi, sizeof bi);
        if (!table.empty())
            std::memcpy(head.data() + sizeof bi, table.data(), sizeof(RGBQUAD) * table.size());
    }
    const BITMAPINFOHEADER* Header() const {
        return reinterpret_cast<const BITMAPINFOHEADER*>(head.data());
    }
};

LONG Stretch(const DLFUNCTIONS* dl, DLCONTEXT* ctx, const Dib& dib, LONG x, LONG y, LONG size) {
    DL_BLTINFO b{};
    b.dwRop = 0x00CC0020;  // SRCCOPY
    b.cxSrc = dib.Header()->biWidth;
    b.cySrc = dib.Header()->biHeight;
    b.xDst = x;
    b.yDst = y;
    b.cxDst = b.cyDst = size;
    DL_ATTR attr{13, 2, kWhite, kWhite, 0};
    return dl->pfnDlStretchBlt(ctx, &b, dib.Header(), dib.bits.data(), nullptr, &attr, nullptr);
}

// A 24-bit gradient and a 1-bit checker board, each stretched eightfold.
LONG DrawImages(const DLFUNCTIONS* dl, DLCONTEXT* ctx) {
    Dib gradient(24, 64, 64, {});
    for (LONG y = 0; y < 64; y++)
        for (LONG x = 0; x < 64; x++) {
            BYTE* px = gradient.bits.data() + gradient.stride * size_t(y) + 3 * size_t(x);
            px[0] = BYTE(y * 4);  // blue grows upwards
            px[1] = BYTE(128);
            px[2] = BYTE(x * 4);  // red grows to the right
        }
    Dib checker(1, 32, 32, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    for (LONG y = 0; y < 32; y++)
        for (LONG x = 0; x < 32; x++)
            if ((x / 4 + y / 4) % 2)
                checker.bits[checker.stride * size_t(y) + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
    LONG st = Stretch(dl, ctx, gradient, 200, 2800, 512);
    if (!st) st = Stretch(dl, ctx, checker, 1000, 2800, 256);
    return st;
}

}  // namespace

LONG DrawSamplePage(const DLFUNCTIONS* dl, DLCONTEXT* ctx, LONG cx, LONG cy) {
    LONG st = DrawShapes(dl, ctx, cx, cy);
    if (!st) st = DrawDisc(dl, ctx);
    if (!st) st = DrawText(dl, ctx);
    if (!st) st = DrawImages(dl, ctx);
    return st;
}

}  // namespace tqtools
