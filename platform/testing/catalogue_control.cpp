// Test control of the faces EnumFontsW lists.
#include <algorithm>
#include <mutex>

#include "gdi32/text/font.h"
#include "winplat_test.h"

namespace winplat {
namespace {

// Gives the gdi code a list of font faces picked by a test, and withdraws it by passing null. The
// list itself lives here, each face pointing at the characters of its name, so names and faces
// must change together, under the lock.
struct ChosenFaces {
    std::mutex lock;
    std::vector<std::u16string> names;
    std::vector<gdi::CatalogueFace> faces;
};

ChosenFaces& Chosen() {
    static ChosenFaces* chosen = new ChosenFaces;  // outlives every module's destructors
    return *chosen;
}

}  // namespace

void SetFontCatalogue(const std::vector<CatalogueFont>& faces) {
    ChosenFaces& c = Chosen();
    std::lock_guard<std::mutex> guard(c.lock);
    // Withdrawn first, so the list is not in use while it is emptied and rebuilt.
    gdi::ChooseCatalogue(nullptr);
    c.names.clear();
    c.faces.clear();
    // Every name is stored before a face takes its c_str(), because a growing vector moves its
    // strings and would leave earlier pointers dangling.
    for (const CatalogueFont& f : faces)
        c.names.push_back(f.face.substr(0, std::min<size_t>(f.face.size(), LF_FACESIZE - 1)));
    for (size_t i = 0; i < faces.size(); ++i) {
        bool trueType = faces[i].trueType;
        c.faces.push_back({c.names[i].c_str(),
                           trueType ? DWORD{TRUETYPE_FONTTYPE} : RASTER_FONTTYPE, ANSI_CHARSET,
                           static_cast<BYTE>(VARIABLE_PITCH | FF_SWISS)});
    }
    gdi::ChooseCatalogue(&c.faces);
}

void ResetFontCatalogue() {
    ChosenFaces& c = Chosen();
    std::lock_guard<std::mutex> guard(c.lock);
    gdi::ChooseCatalogue(nullptr);
    c.faces.clear();
    c.names.clear();
}

}  // namespace winplat
