// tqfontres: writes the source of tqdraw.dll's font resources, the four
// device fonts (type 258) and their glyph sets (type 260), as byte arrays
// in the layouts the driver reads, with the module's resource table.
//
// Glyph set 2 holds every character from U+0020 on (but U+007F) that code
// page 932 converts to one or two bytes and back to itself; its glyph
// handle is that code (a lead byte high for two bytes). Glyph set 3 is the
// Latin set U+0020-U+007E and U+00A0-U+00FF, each character its own handle.
#include <windows.h>
#include <winddi.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Grows the array with zero bytes when the field lies past its end, which is how PutName appends.
// Only the low 16 bits of v are kept.
void Put16(Bytes& b, size_t at, unsigned v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// Low half first, the order ResU32 reads.
void Put32(Bytes& b, size_t at, unsigned long v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, (v >> 16) & 0xFFFF);
}

size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// A NUL-terminated UTF-16 name at the end; its offset from base.
unsigned long PutName(Bytes& b, size_t base, const std::u16string& name) {
    // The loop runs one step past the last character to write the terminator.
    size_t at = b.size();
    for (size_t i = 0; i <= name.size(); i++) Put16(b, at + 2 * i, i < name.size() ? name[i] : 0);
    return static_cast<unsigned long>(at - base);
}

// The resource id, the name used for family, face and unique name, the pitch byte, and the
// glyph-set name stored as the first string.
struct Face {
    int id;
    std::u16string name;
    unsigned pitchAndFamily;
    std::string glyphSet;
};

// The ids must match kFontIds in the driver. FindGlyphSetSlot compares the whole glyph-set string,
// so one differing character sends the face to slot 2.
const Face kFaces[] = {
    {7, u"\u660E\u671D", 0x11, "ROMA;J83;KATA"},
    {8, u"@\u660E\u671D", 0x11, "ROMA;J83V;KATA"},
    {15, u"\uFF7A\uFF9E\uFF7C\uFF6F\uFF78", 0x21, "ROMA;J83;KATA"},
    {16, u"@\uFF7A\uFF9E\uFF7C\uFF6F\uFF78", 0x21, "ROMA;J83V;KATA"},
};

// Expects a local named ifi, the offset of the metrics in the resource.
#define IFI(field) (ifi + offsetof(IFIMETRICS, field))

// The array must already reach past the whole IFIMETRICS, because the single-byte writes index it
// directly and do not grow it.
void PutMetrics(Bytes& b, size_t ifi, const Face& f) {
    b[IFI(jWinCharSet)] = 128;
    b[IFI(jWinPitchAndFamily)] = static_cast<unsigned char>(f.pitchAndFamily);
    Put16(b, IFI(usWinWeight), 400);
    Put32(b, IFI(flInfo), 0x18482038);
    Put16(b, IFI(fsSelection), 0);
    Put16(b, IFI(fsType), 2);
    Put16(b, IFI(fwdUnitsPerEm), 1000);
    Put16(b, IFI(fwdWinAscender), 900);
    Put16(b, IFI(fwdWinDescender), 100);
    // GetDeviceCharWidth returns this for half-width codes and fwdMaxCharInc for the others, so a
    // full-width glyph advances by exactly two half-width ones.
    Put16(b, IFI(fwdAveCharWidth), 500);
    Put16(b, IFI(fwdMaxCharInc), 1000);
    Put16(b, IFI(fwdUnderscoreSize), 46);
    // Stored in two's complement as 0xFFA3. FillLines negates it again, giving 93.
    Put16(b, IFI(fwdUnderscorePosition), static_cast<unsigned>(-93) & 0xFFFF);
    Put16(b, IFI(fwdStrikeoutSize), 46);
    Put16(b, IFI(fwdStrikeoutPosition), 450);
    Put16(b, IFI(wcFirstChar), 0x20);
    Put16(b, IFI(wcLastChar), 0xFFFD);
    Put16(b, IFI(wcDefaultChar), 0x30FB);
    // Horizontal baseline, square pixels, upright caret.
    Put32(b, IFI(ptlBaseline.x), 1);
    Put32(b, IFI(ptlAspect.x), 1);
    Put32(b, IFI(ptlAspect.y), 1);
    Put32(b, IFI(ptlCaret.y), 1);
    Put32(b, IFI(rclFontBox.left), 0);
    // With the bottom at -100 the box is 900 + 100 = 1000 units tall, equal to the em, so
    // MaxDescent finds no excess to take off the descent.
    Put32(b, IFI(rclFontBox.top), 900);
    Put32(b, IFI(rclFontBox.right), 500);
    Put32(b, IFI(rclFontBox.bottom), static_cast<unsigned long>(-100) & 0xFFFFFFFF);
}

// FONTSIM, then its bold, italic and bold italic FONTDIFFs.
void PutSimulations(Bytes& b, size_t sim) {
    struct Diff {
        unsigned weight, selection, ave, max;
    };
    // The bold variants are one unit wider than the regular face, and 0x21 combines the bold and
    // italic selection bits.
    const Diff diffs[3] = {{700, 0x20, 501, 1001}, {400, 0x01, 500, 1000}, {700, 0x21, 501, 1001}};
    for (int i = 0; i < 3; i++) {
        size_t at = sim + sizeof(FONTSIM) + i * sizeof(FONTDIFF);
        // The three leading offsets count from the FONTSIM itself, not from the metrics or the
        // resource, and follow the order of diffs.
        Put32(b, sim + 4 * i, static_cast<unsigned long>(at - sim));
        Put16(b, at + offsetof(FONTDIFF, usWinWeight), diffs[i].weight);
        Put16(b, at + offsetof(FONTDIFF, fsSelection), diffs[i].selection);
        Put16(b, at + offsetof(FONTDIFF, fwdAveCharWidth), diffs[i].ave);
        Put16(b, at + offsetof(FONTDIFF, fwdMaxCharInc), diffs[i].max);
        Put32(b, at + offsetof(FONTDIFF, ptlCaret.y), 1);
    }
}

// Pieces are appended in order, and each offset is filled in once its target's place is known.
// Offsets inside the metrics count from ifi; those in the resource header count from byte 0.
Bytes FontResource(const Face& f) {
    // The 256 widths end at 60 + 512 = 572, and five 4-byte string offsets follow, ending at 592.
    // CopyFontRes rejects a font whose stored metrics offset differs from the driver's own
    // constant.
    const size_t ifi = 592;
    Bytes b(ifi + sizeof(IFIMETRICS), 0);
    Put32(b, 4, ifi);
    for (unsigned c = 0; c < 256; c++)
        Put16(b, 60 + 2 * c, (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDE) ? 500 : 0);
    PutMetrics(b, ifi, f);
    // PutName runs before Put32 writes, and fields are addressed by index, so the growth of the
    // array does no harm.
    Put32(b, IFI(dpwszFamilyName), PutName(b, ifi, f.name));
    Put32(b, IFI(dpwszStyleName), PutName(b, ifi, u"Medium"));
    Put32(b, IFI(dpwszFaceName), PutName(b, ifi, f.name));
    Put32(b, IFI(dpwszUniqueName), PutName(b, ifi, f.name));
    // The names are 16-bit text and may end off a 4-byte boundary; an end at 794 would move the
    // FONTSIM to 796.
    size_t sim = Align4(b.size());
    Put32(b, IFI(dpFontSim), static_cast<unsigned long>(sim - ifi));
    b.resize(sim + sizeof(FONTSIM) + 3 * sizeof(FONTDIFF), 0);
    PutSimulations(b, sim);
    // Taken before the strings are added, so cjThis covers the metrics, names and simulations but
    // not the strings.
    Put32(b, IFI(cjThis), static_cast<unsigned long>(b.size() - ifi));
    // The glyph-set name, then four empty strings.
    for (int i = 0; i < 5; i++) {
        // Each offset is taken just before its string is appended. Empty strings still get their
        // own NUL, so every offset points at a terminated string.
        Put32(b, 572 + 4 * i, static_cast<unsigned long>(b.size()));
        std::string s = i == 0 ? f.glyphSet : "";
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
    // The total size can only be written once nothing more is appended.
    Put32(b, 0, static_cast<unsigned long>(b.size()));
    return b;
}

#undef IFI

struct Glyph {
    char16_t c;
    unsigned long hg;
};

// The code page 932 code of c, or 0 when c does not convert to itself.
unsigned long Code932(char16_t c) {
    char bytes[4];
    // The conversion may substitute a similar character for one the code page lacks; converting
    // back and comparing exposes that.
    int n = WideCharToMultiByte(932, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
    WCHAR back[2];
    if (n < 1 || n > 2 || MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, n, back, 2) != 1 ||
        back[0] != c)
        return 0;
    auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    // U+3042 gives bytes 0x82 and 0xA0, so its handle is 0x82A0. Single-byte codes stay at or
    // below 0xFF, which GetDeviceCharWidth treats as half width.
    return n == 1 ? b0 : (static_cast<unsigned long>(b0) << 8 | b1);
}

// Runs of consecutive characters, then their handles.
Bytes GlyphSet(const std::vector<Glyph>& glyphs) {
    std::vector<std::pair<char16_t, unsigned>> runs;
    for (size_t i = 0; i < glyphs.size(); i++) {
        // A gap in the characters starts a new run, and so does a full count, since the count is
        // stored in 16 bits. In the Latin set U+00A0 follows U+007E, giving two runs of 95 and 96.
        if (runs.empty() || glyphs[i].c != glyphs[i - 1].c + 1 || runs.back().second == 0xFFFF)
            runs.push_back({glyphs[i].c, 0});
        runs.back().second++;
    }
    // A 16-byte header, 8 bytes per run and 4 per handle: the Latin set takes 16 + 16 + 764 = 796
    // bytes. Fields not written below stay zero, among them the one the loader copies to flAccel.
    Bytes b(16 + 8 * runs.size() + 4 * glyphs.size(), 0);
    Put32(b, 0, static_cast<unsigned long>(b.size()));
    Put32(b, 8, static_cast<unsigned long>(glyphs.size()));
    Put32(b, 12, static_cast<unsigned long>(runs.size()));
    for (size_t i = 0; i < runs.size(); i++) {
        Put16(b, 16 + 8 * i, runs[i].first);
        Put16(b, 16 + 8 * i + 2, runs[i].second);
    }
    // Handles keep glyph order without any per-run offset, because ConvertGlyphSet reads them
    // straight through.
    for (size_t i = 0; i < glyphs.size(); i++) Put32(b, 16 + 8 * runs.size() + 4 * i, glyphs[i].hg);
    return b;
}

Bytes JapaneseGlyphSet() {
    std::vector<Glyph> glyphs;
    // The counter is wider than char16_t so that it can pass 0xFFFF and end the loop. Ascending
    // order is what lets GlyphSet form long runs.
    for (unsigned c = 0x20; c <= 0xFFFF; c++) {
        if (c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) continue;
        if (unsigned long hg = Code932(static_cast<char16_t>(c)))
            glyphs.push_back({static_cast<char16_t>(c), hg});
    }
    return GlyphSet(glyphs);
}

Bytes LatinGlyphSet() {
    std::vector<Glyph> glyphs;
    for (unsigned c = 0x20; c <= 0xFF; c++)
        if (c <= 0x7E || c >= 0xA0) glyphs.push_back({static_cast<char16_t>(c), c});
    return GlyphSet(glyphs);
}

void Array(std::ostream& out, const std::string& name, const Bytes& b) {
    out << "alignas(16) const unsigned char " << name << "[" << b.size() << "] = {";
    for (size_t i = 0; i < b.size(); i++) {
        if (i % 16 == 0) out << "\n   ";
        // Each entry is six characters and a NUL, which fits.
        char hex[8];
        std::snprintf(hex, sizeof hex, " 0x%02X,", b[i]);
        out << hex;
    }
    out << "\n};\n\n";
}

void Emit(std::ostream& out) {
    out << "// Written by tqfontres: the driver's font and glyph-set resources.\n"
           "#include <windows.h>\n\nnamespace {\n\n";
    // The table rows are collected apart while the arrays go straight out, because the rows name
    // the arrays and must come after them. A row of nulls ends the table.
    std::ostringstream table;
    for (const Face& f : kFaces) {
        std::string name = "kFont" + std::to_string(f.id);
        Array(out, name, FontResource(f));
        table << "    {MAKEINTRESOURCEW(258), MAKEINTRESOURCEW(" << f.id << "), " << name
              << ", sizeof " << name << "},\n";
    }
    Array(out, "kGlyphSet2", JapaneseGlyphSet());
    Array(out, "kGlyphSet3", LatinGlyphSet());
    table << "    {MAKEINTRESOURCEW(260), MAKEINTRESOURCEW(2), kGlyphSet2, sizeof kGlyphSet2},\n"
             "    {MAKEINTRESOURCEW(260), MAKEINTRESOURCEW(3), kGlyphSet3, sizeof kGlyphSet3},\n";
    out << "}  // namespace\n\nextern \"C\" DECLSPEC_EXPORT const WINPLAT_RESOURCE "
           "WinplatResourceTable[] = {\n"
        << table.str() << "    {nullptr, nullptr, nullptr, 0}};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tqfontres <output.cpp>\n";
        return 2;
    }
    // The text is complete before the output file is opened and truncated.
    std::ostringstream text;
    Emit(text);
    // Binary mode keeps line ends as written, so the output does not vary with the host.
    std::ofstream out(argv[1], std::ios::binary);
    // Flushing here brings out late write errors, such as a full disk, while they can still change
    // the exit code; the destructor would drop them.
    if (!(out << text.str()) || !out.flush()) {
        std::cerr << "tqfontres: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
