// tqresgen <output.cpp> <description>...: turns descriptions of bitmaps,
// icons, cursors and dialog templates into a C++ source that holds their
// resource bytes and the module's resource table (WinplatResourceTable).
//
// A description is a text of lines; a '#' that begins a line or stands
// before a blank starts a comment. A picture opens
// with one of
//   bitmap <name> <width> <height> <bits>        bits 1, 4, 8 or 24
//   icon <name> <width> <height> <bits>          an image of an icon group
//   cursor <name> <width> <height> <bits> <x> <y>  of a cursor group, hotspot x, y
// Pictures of one kind and name that follow each other are the images of
// one group. A name "#95" is the number 95. Then:
//   colours <RRGGBB>...   the colours, by index; of an indexed picture its
//                         colour table (biClrUsed says how many, 0 when all)
//   fill <c>              every pixel
//   rect <l> <t> <r> <b> <c>   a filled rectangle, right and bottom outside
//   frame <l> <t> <r> <b> <c>  its outline
//   page <l> <t> <r> <b> <paper> <edge> <text>  a sheet with lines of text
//   line <x0> <y0> <x1> <y1> <c>  a line, both ends included
//   arrow <x0> <y0> <x1> <y1> <c>  a line with a head at its end
//   disc <x> <y> <r> <c>   a filled circle
//   text <x> <y> <c> <scale> <WORD>  capitals, digits and - + / % . ? of
//                         the built-in 3 x 5 font, each pixel scale x scale
//   tiles <cx> <cy> <first>    cx x cy tiles from the top-left corner, row by
//                         row, taking the colours first, first + 1, ...
//   clear <l> <t> <r> <b>  transparent pixels of an icon or cursor until
//                         drawn again; their image bits are 0, and colour 0
//                         must be black
//   end
// Rows run from the top; colours <c> are indexes into the colour list.
//
//   font <points> "<face>"   the font of the dialog templates that follow
// A dialog template (resource language 1033) opens with
//   dialog <name> <cx> <cy> [visible] [nohelp] [3dlook]
// in dialog units; its style is a modal pop-up with caption, system menu,
// font and context help (nohelp drops the help, 3dlook stands in its
// place). Then "caption "<text>"" and one line per kind of control:
//   <kind> [words] <id or first-last>... ["<text>"]
// kinds: push default check radio group static icon edit list combo
// scroll, and the custom classes Bitmap BmpBtn ExtBmp String Spin Scroll
// ScrollEx ScrollRGB Button TabBtn; words: 0x<style bits>, group, tab,
// notab, disabled, readonly, multiline, horz (scroll bar), ownerdraw,
// beside <id> (shares that control's cell, at its right), ingroup (radio
// buttons that go on with the group of the radio line before; any other
// radio line starts a group). An icon's text "#91" is the icon's number.
// Controls are laid out in a grid of equal cells in their order; end.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "resgen.h"

namespace resgen {

void Fail(const std::string& where, const std::string& what) {
    std::cerr << where << ": " << what << "\n";
    std::exit(1);
}

int Number(std::istringstream& in, const std::string& where) {
    long v;
    if (!(in >> v) || v < -100000 || v > 100000) Fail(where, "number expected");
    return static_cast<int>(v);
}

namespace {

struct Descriptions {
    std::vector<Picture> pictures;
    std::vector<Dialog> dialogs;
};

std::string WithoutComment(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first != std::string::npos && text[first] == '#') return "";
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!quoted && text[i] == '#' && (i + 1 == text.size() || text[i + 1] == ' '))
            return text.substr(0, i);
    }
    return text;
}

enum class Open { None, Picture, Dialog };

struct Font {
    std::u16string face;
    unsigned points = 0;
};

void ReadFont(std::istringstream& in, Font* font, const std::string& where) {
    font->points = static_cast<unsigned>(Number(in, where));
    std::string rest;
    std::getline(in, rest);
    size_t a = rest.find('"'), b = rest.rfind('"');
    if (a == std::string::npos || a == b) Fail(where, "font <points> \"<face>\" expected");
    font->face = FromUtf8(rest.substr(a + 1, b - a - 1), where);
}

void EndOf(Open open, Descriptions& out, const std::string& where) {
    if (open == Open::None) Fail(where, "end without a picture or dialog");
    if (open == Open::Picture && out.pictures.back().colours.empty())
        Fail(where, "a picture without colours");
    if (open == Open::Dialog) LayOut(out.dialogs.back());
}

void Read(const std::string& file, Descriptions& out) {
    std::ifstream f(file);
    if (!f) Fail(file, "cannot be read");
    std::string text;
    Open open = Open::None;
    Font font;
    for (int n = 1; std::getline(f, text); ++n) {
        std::string where = file + ":" + std::to_string(n);
        std::istringstream in(WithoutComment(text));
        std::string op;
        if (!(in >> op)) continue;
        // Inside a dialog, "icon" is a kind of control.
        bool picture = op == "bitmap" || (op == "icon" && open != Open::Dialog) || op == "cursor";
        bool opens = picture || op == "dialog";
        if (opens && open != Open::None) Fail(where, "missing end");
        if (op == "font" && open == Open::None) {
            ReadFont(in, &font, where);
        } else if (op == "dialog") {
            if (!font.points) Fail(where, "a dialog needs a font line before it");
            out.dialogs.push_back(OpenDialog(in, where));
            out.dialogs.back().face = font.face, out.dialogs.back().points = font.points;
            open = Open::Dialog;
        } else if (picture) {
            out.pictures.push_back(OpenPicture(op, in, where));
            open = Open::Picture;
        } else if (op == "end") {
            EndOf(open, out, where);
            open = Open::None;
        } else if (open == Open::Picture) {
            Draw(out.pictures.back(), op, in, where);
        } else if (open == Open::Dialog) {
            DialogLine(out.dialogs.back(), op, in, where);
        } else {
            Fail(where, "command outside a picture or dialog");
        }
    }
    if (open != Open::None) Fail(file, "missing end at the end");
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(a[k])) !=
            std::toupper(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

// Whether picture i is a further image of the group of picture i - 1.
bool JoinsGroup(const std::vector<Picture>& p, size_t i) {
    return i > 0 && p[i].kind != Kind::Bitmap && p[i].kind == p[i - 1].kind &&
           SameName(p[i].name, p[i - 1].name);
}

// Names are compared without regard to case, as the loader finds them.
void CheckNames(const Descriptions& d) {
    const auto& pictures = d.pictures;
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (pictures[i].kind == pictures[j].kind &&
                SameName(pictures[i].name, pictures[j].name) &&
                !(j + 1 == i && JoinsGroup(pictures, i)))
                Fail(pictures[i].where, "the name " + pictures[i].name + " is taken");
    for (size_t i = 0; i < d.dialogs.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (SameName(d.dialogs[i].name, d.dialogs[j].name))
                Fail(d.dialogs[i].where, "the dialog " + d.dialogs[i].name + " is taken");
}

// The 6-byte directory header and one 14-byte entry per image.
void WriteGroup(const std::vector<const Picture*>& images, const std::vector<size_t>& bytes,
                unsigned firstId, Bytes& o) {
    bool icon = images[0]->kind == Kind::Icon;
    o.U16(0), o.U16(icon ? 1 : 2), o.U16(static_cast<unsigned>(images.size()));
    for (size_t k = 0; k < images.size(); ++k) {
        const Picture& p = *images[k];
        if (icon) {
            o.U8(static_cast<unsigned>(p.cx)), o.U8(static_cast<unsigned>(p.cy));
            o.U8(p.bits < 8 ? 1u << p.bits : 0), o.U8(0);
        } else {
            o.U16(static_cast<unsigned>(p.cx)), o.U16(static_cast<unsigned>(p.cy * 2));
        }
        o.U16(1), o.U16(static_cast<unsigned>(p.bits)), o.U32(static_cast<uint32_t>(bytes[k]));
        o.U16(firstId + static_cast<unsigned>(k));
    }
}

// A name of digits (or "#" and digits) is a number from 1 to 65535.
std::string Id(const std::string& name, const std::string& where) {
    std::string digits = name.substr(name[0] == '#');
    bool number = !digits.empty() && digits.size() <= 5 &&
                  digits.find_first_not_of("0123456789") == std::string::npos;
    if (!number && name[0] == '#') Fail(where, "a number is expected after # in " + name);
    if (!number) return "u\"" + name + "\"";
    long v = std::stol(digits);
    if (v < 1 || v > 0xFFFF) Fail(where, "resource numbers run from 1 to 65535: " + name);
    return "MAKEINTRESOURCEW(" + std::to_string(v) + ")";
}

void Array(std::ostream& out, const std::string& symbol, const Bytes& bytes) {
    out << "alignas(4) const BYTE " << symbol << "[] = {";
    for (size_t i = 0; i < bytes.b.size(); ++i)
        out << (i % 20 ? "" : "\n    ") << static_cast<unsigned>(bytes.b[i]) << ",";
    out << "\n};\n";
}

struct Entry {
    std::string type, name, symbol;
    unsigned language;
};

// Bitmaps as they stand; the images of a group under numbers of their
// own, then the group under its name.
void EmitPictures(std::ostream& out, const std::vector<Picture>& pictures,
                  std::vector<Entry>& table) {
    unsigned nextId = 1;
    for (size_t i = 0; i < pictures.size();) {
        const Picture& p = pictures[i];
        std::string symbol = "kPicture" + std::to_string(i);
        if (p.kind == Kind::Bitmap) {
            Bytes image;
            WriteDib(p, image);
            Array(out, symbol, image);
            table.push_back({"RT_BITMAP", Id(p.name, p.where), symbol, 0});
            ++i;
            continue;
        }
        bool icon = p.kind == Kind::Icon;
        std::vector<const Picture*> images;
        std::vector<size_t> sizes;
        unsigned firstId = nextId;
        do {
            const Picture& q = pictures[i];
            Bytes image;
            if (q.kind == Kind::Cursor)
                image.U16(static_cast<unsigned>(q.hotX)), image.U16(static_cast<unsigned>(q.hotY));
            WriteDib(q, image);
            std::string s = "kPicture" + std::to_string(i);
            Array(out, s, image);
            table.push_back({icon ? "RT_ICON" : "RT_CURSOR",
                             "MAKEINTRESOURCEW(" + std::to_string(nextId++) + ")", s, 0});
            images.push_back(&q);
            sizes.push_back(image.b.size());
            ++i;
        } while (i < pictures.size() && JoinsGroup(pictures, i));
        Bytes group;
        WriteGroup(images, sizes, firstId, group);
        Array(out, symbol + "Group", group);
        table.push_back(
            {icon ? "RT_GROUP_ICON" : "RT_GROUP_CURSOR", Id(p.name, p.where), symbol + "Group", 0});
    }
}

void Emit(std::ostream& out, const Descriptions& d) {
    out << "// Made by tqresgen from the resource descriptions; not edited by hand.\n"
           "#include \"windows.h\"\n\nnamespace {\n\n";
    std::vector<Entry> table;
    EmitPictures(out, d.pictures, table);
    for (size_t i = 0; i < d.dialogs.size(); ++i) {
        Bytes bytes;
        WriteTemplate(d.dialogs[i], bytes);
        std::string symbol = "kDialog" + std::to_string(i);
        Array(out, symbol, bytes);
        table.push_back({"RT_DIALOG", Id(d.dialogs[i].name, d.dialogs[i].where), symbol, 1033});
    }
    out << "\n}  // namespace\n\nextern \"C\" DECLSPEC_EXPORT const WINPLAT_RESOURCE "
           "WinplatResourceTable[] = {\n";
    for (const Entry& e : table)
        out << "    {" << e.type << ", " << e.name << ", " << e.symbol << ", sizeof " << e.symbol
            << ", " << e.language << "},\n";
    out << "    {nullptr, nullptr, nullptr, 0, 0}};\n";
}

}  // namespace
}  // namespace resgen

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: tqresgen <output.cpp> <description>...\n";
        return 2;
    }
    resgen::Descriptions d;
    for (int i = 2; i < argc; ++i) resgen::Read(argv[i], d);
    resgen::CheckNames(d);
    std::ostringstream text;
    resgen::Emit(text, d);
    std::ofstream out(argv[1], std::ios::trunc);
    if (!(out << text.str()) || !out.flush()) resgen::Fail(argv[1], "cannot be written");
    return 0;
}
