/*
 * Picks a TrueType file from the mapped Windows fonts folder for a family, weight and slant, and
 * loads it as a glyph source. Each request scans the folder afresh through its own FreeType
 * library, ranks the faces of the family by distance from the style, and reads the nearest file
 * whole. The style that face lacks is returned as simulation flags. On the failures handled here
 * the choice has no source and the last error is set.
 */
#include "gdi32/objects/font_catalogue.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "kernel32/paths.h"

namespace winplat::objects {
namespace {

namespace fs = std::filesystem;

// The family is stored already folded, so a name compared with it must go through Folded too.
struct Entry {
    std::string path;
    std::u16string family;
    bool bold, italic;
};

std::u16string Folded(const std::u16string& s) {
    std::u16string out = s;
    // Only ASCII letters are folded; accented or other letters must match exactly.
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    return out;
}

// Family and style of every TrueType file of the folder; FreeType reads
// only the headers here.
std::vector<Entry> Scan(const std::string& folder) {
    std::vector<Entry> entries;
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) return entries;
    std::error_code ec;
    // An error while opening or stepping through the folder ends the scan but keeps the entries
    // found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext != ".ttf" || !it->is_regular_file(ec)) continue;
        FT_Face face;
        if (FT_New_Face(lib, it->path().c_str(), 0, &face) != 0) continue;
        if (FT_IS_SFNT(face) && face->family_name)
            entries.push_back({it->path().string(), Folded(Utf8ToUtf16(face->family_name)),
                               (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                               (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0});
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    // Directory order is unspecified; sorting by path makes the choice between equally distant
    // faces repeatable, as the caller keeps the first.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

// How far a face is from the style asked for: a face with a style not
// asked for cannot be undone, one without a style asked for is simulated.
int Distance(const Entry& e, bool bold, bool italic) {
    if ((e.bold && !bold) || (e.italic && !italic)) return 100;
    // Asked for bold upright, a bold face scores 0, a regular one 1 and a bold italic one 100.
    return (bold != e.bold) + (italic != e.italic);
}

bool ReadAll(const std::string& path, std::vector<BYTE>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

}  // namespace

FaceChoice FindTrueTypeFace(const std::u16string& family, LONG weight, bool italic) {
    FaceChoice choice;
    try {
        std::string folder = MapPath(u"C:\\WINDOWS\\Fonts");
        if (folder.empty()) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return choice;
        }
        bool bold = weight >= 600;
        // Points into entries, which must stay unchanged while best is in use.
        const Entry* best = nullptr;
        std::vector<Entry> entries = Scan(folder);
        for (const Entry& e : entries) {
            if (e.family != Folded(family)) continue;
            if (!best || Distance(e, bold, italic) < Distance(*best, bold, italic)) best = &e;
        }
        // A family with only a bold face therefore fails a regular request instead of giving text
        // that is too heavy.
        if (!best || Distance(*best, bold, italic) >= 100) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return choice;
        }
        std::vector<BYTE> bytes;
        if (!ReadAll(best->path, &bytes)) {
            SetLastError(ERROR_READ_FAULT);
            return choice;
        }
        choice.source = fonts::MakeTrueTypeSource(std::move(bytes));
        if (!choice.source) {
            SetLastError(ERROR_BAD_FORMAT);
            return choice;
        }
        if (bold && !best->bold) choice.simulations |= fonts::kSimBold;
        if (italic && !best->italic) choice.simulations |= fonts::kSimItalic;
    } catch (const std::bad_alloc&) {
        // Drops a partly filled choice, so the caller sees no source.
        choice = FaceChoice{};
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return choice;
}

}  // namespace winplat::objects
