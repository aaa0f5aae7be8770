// tqresgen <output.cpp> <description>...: turns descriptions of bitmaps,
// icons and cursors into a C++ source that holds their resource bytes and
// the module's resource table (WinplatResourceTable).
//
// A description is a text of lines; a '#' that begins a line or stands
// before a blank starts a comment. A picture opens
// with one of
//   bitmap <name> <width> <height> <bits>        bits 1, 4, 8 or 24
//   icon <name> <width> <height> <bits>          an icon group of one image
//   cursor <name> <width> <height> <bits> <x> <y>  a cursor group, hotspot x, y
// A name "#95" is the number 95. Then:
//   colours <RRGGBB>...   the colours, by index; of an indexed picture its
//                         colour table (biClrUsed says how many, 0 when all)
//   fill <c>              every pixel
//   rect <l> <t> <r> <b> <c>   a filled rectangle, right and bottom outside
//   frame <l> <t> <r> <b> <c>  its outline
//   line <x0> <y0> <x1> <y1> <c>  a line, both ends included
//   tiles <cx> <cy> <first>    cx x cy tiles from the top-left corner, row by
//                         row, taking the colours first, first + 1, ...
//   clear <l> <t> <r> <b>  transparent pixels of an icon or cursor; their
//                         image bits are 0, and colour 0 must be black
//   end
// Rows run from the top; colours <c> are indexes into the colour list.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Kind { Bitmap, Icon, Cursor };

struct Picture {
    Kind kind = Kind::Bitmap;
    std::string name, where;
    int cx = 0, cy = 0, bits = 0, hotX = 0, hotY = 0;
    std::vector<uint32_t> colours;  // 0xRRGGBB
    std::vector<int> pixels;        // colour indexes, rows from the top
    std::vector<bool> clear;        // transparent
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::cerr << where << ": " << what << "\n";
    std::exit(1);
}

int Number(std::istringstream& in, const std::string& where) {
    long v;
    if (!(in >> v) || v < -100000 || v > 100000) Fail(where, "number expected");
    return static_cast<int>(v);
}

int Colour(std::istringstream& in, const Picture& p, const std::string& where) {
    int c = Number(in, where);
    if (c < 0 || c >= static_cast<int>(p.colours.size())) Fail(where, "no such colour");
    return c;
}

void Put(Picture& p, int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < p.cx && y < p.cy) p.pixels[static_cast<size_t>(y * p.cx + x)] = c;
}

void Line(Picture& p, int x0, int y0, int x1, int y1, int c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        Put(p, x0, y0, c);
        if (x0 == x1 && y0 == y1) return;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void Draw(Picture& p, const std::string& op, std::istringstream& in, const std::string& where) {
    if (op == "colours") {
        std::string hex;
        while (in >> hex) {
            char* endp = nullptr;
            unsigned long rgb = std::strtoul(hex.c_str(), &endp, 16);
            if (hex.size() != 6 || *endp) Fail(where, "colour RRGGBB expected: " + hex);
            p.colours.push_back(static_cast<uint32_t>(rgb));
        }
        if (p.bits <= 8 && p.colours.size() > (1u << p.bits)) Fail(where, "too many colours");
        return;
    }
    if (op == "fill") {
        int c = Colour(in, p, where);
        for (int& px : p.pixels) px = c;
        return;
    }
    if (op == "tiles") {
        int tx = Number(in, where), ty = Number(in, where), first = Number(in, where);
        if (tx <= 0 || ty <= 0) Fail(where, "tile size");
        int across = (p.cx + tx - 1) / tx;
        for (int y = 0; y < p.cy; ++y)
            for (int x = 0; x < p.cx; ++x) {
                int c = first + (y / ty) * across + x / tx;
                if (c >= static_cast<int>(p.colours.size())) Fail(where, "no such colour");
                Put(p, x, y, c);
            }
        return;
    }
    int a = Number(in, where), b = Number(in, where), c = Number(in, where), d = Number(in, where);
    if (op == "clear") {
        for (int y = b; y < d; ++y)
            for (int x = a; x < c; ++x)
                if (x >= 0 && y >= 0 && x < p.cx && y < p.cy)
                    p.clear[static_cast<size_t>(y * p.cx + x)] = true;
        return;
    }
    int colour = Colour(in, p, where);
    if (op == "rect") {
        for (int y = b; y < d; ++y)
            for (int x = a; x < c; ++x) Put(p, x, y, colour);
    } else if (op == "frame") {
        Line(p, a, b, c - 1, b, colour);
        Line(p, a, d - 1, c - 1, d - 1, colour);
        Line(p, a, b, a, d - 1, colour);
        Line(p, c - 1, b, c - 1, d - 1, colour);
    } else if (op == "line") {
        Line(p, a, b, c, d, colour);
    } else {
        Fail(where, "unknown command " + op);
    }
}

Picture Open(const std::string& op, std::istringstream& in, const std::string& where) {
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
    if (p.name.empty() || p.cx <= 0 || p.cy <= 0 || p.cx > 4096 || p.cy > 4096)
        Fail(where, "bad picture header");
    if (p.bits != 1 && p.bits != 4 && p.bits != 8 && p.bits != 24) Fail(where, "bits 1, 4, 8, 24");
    p.pixels.assign(static_cast<size_t>(p.cx * p.cy), 0);
    p.clear.assign(p.pixels.size(), false);
    return p;
}

std::string WithoutComment(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first != std::string::npos && text[first] == '#') return "";
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '#' && (i + 1 == text.size() || text[i + 1] == ' '))
            return text.substr(0, i);
    return text;
}

void Read(const std::string& file, std::vector<Picture>& out) {
    std::ifstream f(file);
    if (!f) Fail(file, "cannot be read");
    std::string text;
    bool open = false;
    for (int n = 1; std::getline(f, text); ++n) {
        std::string where = file + ":" + std::to_string(n);
        text = WithoutComment(text);
        std::istringstream in(text);
        std::string op;
        if (!(in >> op)) continue;
        if (op == "bitmap" || op == "icon" || op == "cursor") {
            if (open) Fail(where, "missing end");
            out.push_back(Open(op, in, where));
            open = true;
        } else if (op == "end") {
            if (!open || out.back().colours.empty())
                Fail(where, "end without a picture or colours");
            open = false;
        } else {
            if (!open) Fail(where, "command outside a picture");
            Draw(out.back(), op, in, where);
        }
    }
    if (open) Fail(file, "missing end at the end");
}

// Names are compared without regard to case, as the loader finds them.
void CheckNames(const std::vector<Picture>& pictures) {
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const Picture &a = pictures[i], &b = pictures[j];
            bool same = a.kind == b.kind && a.name.size() == b.name.size();
            for (size_t k = 0; same && k < a.name.size(); ++k)
                same = std::toupper(static_cast<unsigned char>(a.name[k])) ==
                       std::toupper(static_cast<unsigned char>(b.name[k]));
            if (same) Fail(a.where, "the name " + a.name + " is taken");
        }
}

// Little-endian bytes.
struct Bytes {
    std::vector<uint8_t> b;
    void U8(unsigned v) { b.push_back(static_cast<uint8_t>(v)); }
    void U16(unsigned v) { U8(v & 0xFF), U8(v >> 8 & 0xFF); }
    void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
};

size_t Stride(int cx, int bits) { return (static_cast<size_t>(cx) * bits + 31) / 32 * 4; }

// A BITMAPINFOHEADER, the colour table of an indexed picture, the rows
// bottom-up; icons and cursors add the mask rows and count them in the
// header's height.
void WriteDib(const Picture& p, Bytes& o) {
    bool indexed = p.bits <= 8;
    uint32_t used = indexed && p.colours.size() < (1u << p.bits) ? p.colours.size() : 0;
    bool withMask = p.kind != Kind::Bitmap;
    size_t stride = Stride(p.cx, p.bits);
    o.U32(40), o.U32(static_cast<uint32_t>(p.cx)),
        o.U32(static_cast<uint32_t>(p.cy * (withMask ? 2 : 1)));
    o.U16(1), o.U16(static_cast<unsigned>(p.bits)), o.U32(0);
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
            int c = p.clear[at] ? 0 : p.pixels[at];
            if (!indexed) {
                uint32_t rgb = p.colours[static_cast<size_t>(c)];
                row[x * 3] = rgb & 0xFF, row[x * 3 + 1] = rgb >> 8 & 0xFF,
                        row[x * 3 + 2] = rgb >> 16;
            } else {
                size_t bit = static_cast<size_t>(x) * p.bits;
                row[bit / 8] |= static_cast<uint8_t>(c << (8 - p.bits - bit % 8));
            }
        }
        o.b.insert(o.b.end(), row.begin(), row.end());
    }
    if (!withMask) return;
    for (int y = p.cy - 1; y >= 0; --y) {
        std::vector<uint8_t> row(Stride(p.cx, 1), 0);
        for (int x = 0; x < p.cx; ++x)
            if (p.clear[static_cast<size_t>(y * p.cx + x)]) row[x / 8] |= 0x80 >> (x % 8);
        o.b.insert(o.b.end(), row.begin(), row.end());
    }
}

// The 6-byte directory header and its one 14-byte entry.
void WriteGroup(const Picture& p, size_t imageBytes, unsigned id, Bytes& o) {
    bool icon = p.kind == Kind::Icon;
    o.U16(0), o.U16(icon ? 1 : 2), o.U16(1);
    if (icon) {
        o.U8(static_cast<unsigned>(p.cx)), o.U8(static_cast<unsigned>(p.cy));
        o.U8(p.bits < 8 ? 1u << p.bits : 0), o.U8(0);
    } else {
        o.U16(static_cast<unsigned>(p.cx)), o.U16(static_cast<unsigned>(p.cy * 2));
    }
    o.U16(1), o.U16(static_cast<unsigned>(p.bits)), o.U32(static_cast<uint32_t>(imageBytes));
    o.U16(id);
}

std::string Id(const std::string& name) {
    if (name[0] == '#')
        return "MAKEINTRESOURCEW(" + std::to_string(std::stoi(name.substr(1))) + ")";
    return "u\"" + name + "\"";
}

void Array(std::ostream& out, const std::string& symbol, const Bytes& bytes) {
    out << "alignas(4) const BYTE " << symbol << "[] = {";
    for (size_t i = 0; i < bytes.b.size(); ++i)
        out << (i % 20 ? "" : "\n    ") << static_cast<unsigned>(bytes.b[i]) << ",";
    out << "\n};\n";
}

struct Entry {
    std::string type, name, symbol;
};

void Emit(std::ostream& out, const std::vector<Picture>& pictures) {
    out << "// Made by tqresgen from the resource descriptions; not edited by hand.\n"
           "#include \"windows.h\"\n\nnamespace {\n\n";
    std::vector<Entry> table;
    unsigned nextId = 1;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        Bytes image;
        if (p.kind == Kind::Cursor)
            image.U16(static_cast<unsigned>(p.hotX)), image.U16(static_cast<unsigned>(p.hotY));
        WriteDib(p, image);
        std::string symbol = "kPicture" + std::to_string(i);
        Array(out, symbol, image);
        if (p.kind == Kind::Bitmap) {
            table.push_back({"RT_BITMAP", Id(p.name), symbol});
            continue;
        }
        unsigned id = nextId++;
        Bytes group;
        WriteGroup(p, image.b.size(), id, group);
        Array(out, symbol + "Group", group);
        bool icon = p.kind == Kind::Icon;
        table.push_back({icon ? "RT_ICON" : "RT_CURSOR",
                         "MAKEINTRESOURCEW(" + std::to_string(id) + ")", symbol});
        table.push_back({icon ? "RT_GROUP_ICON" : "RT_GROUP_CURSOR", Id(p.name), symbol + "Group"});
    }
    out << "\n}  // namespace\n\nextern \"C\" DECLSPEC_EXPORT const WINPLAT_RESOURCE "
           "WinplatResourceTable[] = {\n";
    for (const Entry& e : table)
        out << "    {" << e.type << ", " << e.name << ", " << e.symbol << ", sizeof " << e.symbol
            << "},\n";
    out << "    {nullptr, nullptr, nullptr, 0}};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: tqresgen <output.cpp> <description>...\n";
        return 2;
    }
    std::vector<Picture> pictures;
    for (int i = 2; i < argc; ++i) Read(argv[i], pictures);
    CheckNames(pictures);
    std::ostringstream text;
    Emit(text, pictures);
    std::ofstream out(argv[1], std::ios::trunc);
    if (!(out << text.str()) || !out.flush()) Fail(argv[1], "cannot be written");
    return 0;
}
