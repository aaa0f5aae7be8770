// Pictures: the drawing commands of a description and the packed DIB
// they are written as.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "resgen.h"

namespace resgen {
namespace {

// The index is checked against the colours listed so far, so a "colours" line has to come before
// the commands that use it.
int Colour(std::istringstream& in, const Picture& p, const std::string& where) {
    int c = Number(in, where);
    if (c < 0 || c >= static_cast<int>(p.colours.size())) Fail(where, "no such colour");
    return c;
}

// A drawn pixel of an icon or cursor is no longer transparent.
void Put(Picture& p, int x, int y, int c) {
    // The shapes below do no clipping of their own and rely on this test, so they may run over the
    // edges.
    if (x < 0 || y < 0 || x >= p.cx || y >= p.cy) return;
    size_t at = static_cast<size_t>(y * p.cx + x);
    p.pixels[at] = c;
    p.clear[at] = false;
}

// Right and bottom are outside, so the width is r - l, and r <= l or b <= t draws nothing.
void Rect(Picture& p, int l, int t, int r, int b, int c) {
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) Put(p, x, y, c);
}

// Bresenham's algorithm for every direction, with dy kept negative so that one error term serves
// both axes. From (0, 0) to (3, 1) it sets (0, 0), (1, 0), (2, 1) and (3, 1).
void Line(Picture& p, int x0, int y0, int x1, int y1, int c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        Put(p, x0, y0, c);
        // Tested after the pixel is set, so the end point is drawn and a line of no length is one
        // pixel.
        if (x0 == x1 && y0 == y1) return;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// Line includes its ends while r and b lie outside, hence the - 1. The outline thus covers the
// outermost pixels of a Rect with the same corners.
void Frame(Picture& p, int l, int t, int r, int b, int c) {
    Line(p, l, t, r - 1, t, c);
    Line(p, l, b - 1, r - 1, b - 1, c);
    Line(p, l, t, l, b - 1, c);
    Line(p, r - 1, t, r - 1, b - 1, c);
}

// A shaft and a head of two strokes at the end (x1, y1).
void Arrow(Picture& p, int x0, int y0, int x1, int y1, int c) {
    Line(p, x0, y0, x1, y1, c);
    double dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    // Equal ends have no direction, and the divisions below would be by zero.
    if (len < 1) return;
    double head = std::min(6.0, std::max(3.0, len / 3)), ux = dx / len, uy = dy / len;
    for (int side : {-1, 1}) {
        // Each stroke ends one head length back along the shaft and 0.6 of it to the side. From
        // (0, 0) to (12, 0) the head is 4 long and its strokes end at (8, 2) and (8, -2).
        double hx = x1 - head * ux + side * head * uy * 0.6;
        double hy = y1 - head * uy - side * head * ux * 0.6;
        Line(p, x1, y1, static_cast<int>(std::lround(hx)), static_cast<int>(std::lround(hy)), c);
    }
}

// The disc is 2r + 1 pixels across; a radius of 0 gives one pixel, a negative one none.
void Disc(Picture& p, int cx, int cy, int r, int c) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Put(p, x, y, c);
}

// A sheet: paper, its edge and lines of text every four rows.
void Page(Picture& p, int l, int t, int r, int b, int paper, int edge, int text) {
    // The paper goes first, as it would cover the edge and the text.
    Rect(p, l, t, r, b, paper);
    Frame(p, l, t, r, b, edge);
    if (r - l < 10 || b - t < 10) return;
    // A line that has no other below it stops at the middle, like the end of a paragraph. With t =
    // 0 and b = 20 the lines are at 4, 8, 12 and 16, and the one at 16 is short.
    for (int y = t + 4; y + 4 <= b; y += 4)
        Line(p, l + 3, y, y + 8 > b ? (l + r) / 2 : r - 4, y, text);
}

void Text(Picture& p, int x, int y, int c, int scale, const std::string& s,
          const std::string& where) {
    if (scale < 1 || scale > 16) Fail(where, "text scale 1-16");
    for (char ch : s) {
        const uint8_t* rows =
            FontGlyph(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
        if (!rows) Fail(where, std::string("no letter ") + ch + " in the font");
        // A glyph is five rows of three bits, the highest bit at the left. At scale 2 a row of 5
        // (binary 101) fills the columns x to x + 1 and x + 4 to x + 5, and the next letter begins
        // at x + 8.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (rows[row] & (4 >> col))
                    Rect(p, x + col * scale, y + row * scale, x + (col + 1) * scale,
                         y + (row + 1) * scale, c);
        x += 4 * scale;
    }
}

void Colours(Picture& p, std::istringstream& in, const std::string& where) {
    std::string hex;
    while (in >> hex) {
        char* endp = nullptr;
        unsigned long rgb = std::strtoul(hex.c_str(), &endp, 16);
        if (hex.size() != 6 || *endp) Fail(where, "colour RRGGBB expected: " + hex);
        p.colours.push_back(static_cast<uint32_t>(rgb));
    }
    // Several "colours" lines add up, so the total is checked after each. WriteDib depends on the
    // limit: a larger index would spill into neighbouring pixels.
    if (p.bits <= 8 && p.colours.size() > (1u << p.bits)) Fail(where, "too many colours");
}

void Tiles(Picture& p, std::istringstream& in, const std::string& where) {
    int tx = Number(in, where), ty = Number(in, where), first = Number(in, where);
    if (tx <= 0 || ty <= 0) Fail(where, "tile size");
    // Rounded up, so a tile cut off at the right edge has its own colour. At width 10 and tile
    // width 4 there are 3 across, and the second row starts at first + 3.
    int across = (p.cx + tx - 1) / tx;
    for (int y = 0; y < p.cy; ++y)
        for (int x = 0; x < p.cx; ++x) {
            int c = first + (y / ty) * across + x / tx;
            if (c >= static_cast<int>(p.colours.size())) Fail(where, "no such colour");
            Put(p, x, y, c);
        }
}

// Only the mark is set and the pixel keeps its colour index; WriteDib ignores that index while the
// mark stands. Put is bypassed because it would remove the mark, so the clipping is repeated here.
void Clear(Picture& p, int l, int t, int r, int b) {
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if (x >= 0 && y >= 0 && x < p.cx && y < p.cy)
                p.clear[static_cast<size_t>(y * p.cx + x)] = true;
}

}  // namespace

void Draw(Picture& p, const std::string& op, std::istringstream& in, const std::string& where) {
    if (op == "colours") return Colours(p, in, where);
    if (op == "tiles") return Tiles(p, in, where);
    if (op == "fill") {
        int c = Colour(in, p, where);
        for (int& px : p.pixels) px = c;
        return;
    }
    // The branches follow the number of arguments. "text" and "disc" must be handled before a
    // fourth coordinate is read, and "clear" before a colour, or they would consume numbers that
    // mean something else.
    int a = Number(in, where), b = Number(in, where), c = Number(in, where);
    if (op == "text") {
        int scale = Number(in, where);
        std::string s;
        if (!(in >> s)) Fail(where, "text expected");
        // The colour is the third number here and already read, so the check of Colour is made by
        // hand.
        if (c < 0 || c >= static_cast<int>(p.colours.size())) Fail(where, "no such colour");
        return Text(p, a, b, c, scale, s, where);
    }
    if (op == "disc") return Disc(p, a, b, c, Colour(in, p, where));
    int d = Number(in, where);
    if (op == "clear") return Clear(p, a, b, c, d);
    int colour = Colour(in, p, where);
    if (op == "rect") return Rect(p, a, b, c, d, colour);
    if (op == "frame") return Frame(p, a, b, c, d, colour);
    if (op == "line") return Line(p, a, b, c, d, colour);
    if (op == "arrow") return Arrow(p, a, b, c, d, colour);
    if (op == "page") {
        // Read into variables first, because the order in which call arguments are evaluated is
        // not fixed and the two colours could be swapped.
        int edge = Colour(in, p, where), text = Colour(in, p, where);
        return Page(p, a, b, c, d, colour, edge, text);
    }
    Fail(where, "unknown command " + op);
}

Picture OpenPicture(const std::string& op, std::istringstream& in, const std::string& where) {
    Picture p;
    p.kind = op == "bitmap" ? Kind::Bitmap : op == "icon" ? Kind::Icon : Kind::Cursor;
    p.where = where;
    in >> p.name;
    p.cx = Number(in, where);
    p.cy = Number(in, where);
    p.bits = Number(in, where);
    if (p.kind == Kind::Cursor) {
        p.hotX = Number(in, where);
        p.hotY = Number(in, where);
    }
    // The size limits also keep cx * cy, and with it the pixel index y * cx + x, well within an
    // int.
    if (p.name.empty() || p.cx <= 0 || p.cy <= 0 || p.cx > 4096 || p.cy > 4096)
        Fail(where, "bad picture header");
    if (p.bits != 1 && p.bits != 4 && p.bits != 8 && p.bits != 24) Fail(where, "bits 1, 4, 8, 24");
    // A new picture is colour 0 throughout with no pixel transparent; the rows run from the top.
    p.pixels.assign(static_cast<size_t>(p.cx * p.cy), 0);
    p.clear.assign(p.pixels.size(), false);
    return p;
}

namespace {
// Bytes per row, padded to a multiple of 4 as a DIB requires: 10 pixels of 4 bits are 40 bits and
// take 8 bytes.
size_t Stride(int cx, int bits) { return (static_cast<size_t>(cx) * bits + 31) / 32 * 4; }
}  // namespace

// A BITMAPINFOHEADER, the colour table of an indexed picture, the rows
// bottom-up; icons and cursors add the mask rows and count them in the
// header's height.
void WriteDib(const Picture& p, Bytes& o) {
    bool indexed = p.bits <= 8;
    // A full colour table is written as 0. With 4 bits, 3 colours give 3 and a table of 3 entries;
    // 16 colours give 0 and a table of 16.
    uint32_t used = indexed && p.colours.size() < (1u << p.bits) ? p.colours.size() : 0;
    bool withMask = p.kind != Kind::Bitmap;
    size_t stride = Stride(p.cx, p.bits);
    o.U32(40), o.U32(static_cast<uint32_t>(p.cx)),
        o.U32(static_cast<uint32_t>(p.cy * (withMask ? 2 : 1)));
    o.U16(1), o.U16(static_cast<unsigned>(p.bits)), o.U32(0);
    // The image size counts the colour rows only, not the mask, although the height above includes
    // it.
    o.U32(static_cast<uint32_t>(stride * p.cy)), o.U32(0), o.U32(0), o.U32(used), o.U32(0);
    size_t entries = indexed ? (used ? used : 1u << p.bits) : 0;
    for (size_t i = 0; i < entries; ++i) {
        uint32_t c = i < p.colours.size() ? p.colours[i] : 0;
        o.U8(c & 0xFF), o.U8(c >> 8 & 0xFF), o.U8(c >> 16 & 0xFF), o.U8(0);
    }
    for (int y = p.cy - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < p.cx; ++x) {
            size_t at = static_cast<size_t>(y * p.cx + x);
            // Where the mask is set the image is combined with the screen by XOR, so anything but
            // black would show through.
            int c = p.clear[at] ? 0 : p.pixels[at];
            if (!indexed) {
                uint32_t rgb = p.colours[static_cast<size_t>(c)];
                row[x * 3] = rgb & 0xFF, row[x * 3 + 1] = rgb >> 8 & 0xFF,
                        row[x * 3 + 2] = rgb >> 16;
            } else {
                size_t bit = static_cast<size_t>(x) * p.bits;
                // The leftmost pixel takes the highest bits. With 4 bits pixel 0 is shifted by 4
                // and pixel 1 by 0; with 1 bit pixel 10 goes into byte 1, shifted by 5.
                row[bit / 8] |= static_cast<uint8_t>(c << (8 - p.bits - bit % 8));
            }
        }
        o.b.insert(o.b.end(), row.begin(), row.end());
    }
    if (!withMask) return;
    // The mask has one bit per pixel, set where transparent, with its own row length and again
    // from the bottom row up.
    for (int y = p.cy - 1; y >= 0; --y) {
        std::vector<uint8_t> row(Stride(p.cx, 1), 0);
        for (int x = 0; x < p.cx; ++x)
            if (p.clear[static_cast<size_t>(y * p.cx + x)]) row[x / 8] |= 0x80 >> (x % 8);
        o.b.insert(o.b.end(), row.begin(), row.end());
    }
}

}  // namespace resgen
