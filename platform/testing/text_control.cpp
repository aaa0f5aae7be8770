// Test control of the engine's font and string objects.
#include <fstream>
#include <iterator>

#include "gdi32/objects/font.h"
#include "gdi32/objects/font_catalogue.h"
#include "gdi32/objects/string.h"
#include "winplat_test.h"

namespace winplat {
namespace {

// Reads the whole file as bytes. An empty file counts as a failure, like one that cannot be
// opened.
bool ReadHostFile(const std::string& path, std::vector<BYTE>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad() && !bytes->empty();
}

}  // namespace

// Picks the glyph source in one of three ways: a synthetic one unless trueType is set, else the
// given file, else a face found by family, weight and slant. Returns null if no source comes of it
// or memory runs out.
FONTOBJ* MakeFont(const FontSpec& spec) {
    objects::FontParams p;
    p.transform = {spec.m11, spec.m12, spec.m21, spec.m22};
    p.iFace = spec.iFace;
    p.resolution = spec.resolution;
    p.flags = spec.flags;
    p.noXform = spec.noXform;
    try {
        std::unique_ptr<fonts::GlyphSource> source;
        if (!spec.trueType) {
            source = fonts::MakeSyntheticSource(spec.family);
        } else if (!spec.file.empty()) {
            std::vector<BYTE> bytes;
            if (!ReadHostFile(spec.file, &bytes)) {
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            source = fonts::MakeTrueTypeSource(std::move(bytes));
            // The file was read but its bytes were not accepted as a font, which the error code
            // keeps apart from a file that could not be read.
            if (!source) SetLastError(ERROR_BAD_FORMAT);
        } else {
            objects::FaceChoice choice =
                objects::FindTrueTypeFace(spec.family, spec.weight, spec.italic);
            source = std::move(choice.source);
            // Only this way sets simulations, as the face found may not have the weight or slant
            // asked for.
            p.simulations = choice.simulations;
        }
        // The font takes over the source, so it is not to be used here afterwards.
        return source ? objects::CreateFont(std::move(source), p) : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The spec's callbacks and dhpdev are handed over in place of a glyph source. No flags,
// simulations or noXform are set, so these keep the defaults of FontParams.
FONTOBJ* MakeDeviceFont(const DeviceFontSpec& spec) {
    objects::FontParams p;
    p.transform = {spec.m11, spec.m12, spec.m21, spec.m22};
    p.iFace = spec.iFace;
    p.resolution = spec.resolution;
    return objects::CreateDeviceFont({spec.queryFont, spec.queryTree, spec.queryData, spec.dhpdev},
                                     spec.iFile, p);
}

void DeleteFont(FONTOBJ* pfo) { objects::DeleteFont(pfo); }
size_t LiveFonts() { return objects::LiveFonts(); }

unsigned long GlyphFetches() { return objects::GlyphFetches(); }

void FailGlyphFetchAt(unsigned long nth) { objects::FailGlyphFetchAt(nth); }

STROBJ* MakeString(FONTOBJ* pfo, const StringSpec& spec) {
    try {
        // The values are matched by position, so their order must follow the fields of the
        // parameter type.
        return objects::CreateString(
            pfo, {spec.text, spec.positions, spec.origin, spec.withPgp, spec.withText, spec.batch,
                  spec.flAccel, spec.ulCharInc});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void DeleteString(STROBJ* pstro) { objects::DeleteString(pstro); }
size_t LiveStrings() { return objects::LiveStrings(); }

}  // namespace winplat
