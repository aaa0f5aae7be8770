// The choice between a resident font and downloaded glyphs: the string's
// characters, the font's kind, character set and transform, and the
// substitution table's entry for a TrueType family.
#include <cstring>

#include "pdev.h"
#include "textout.h"

namespace {

// Decides whether a string can be printed with a resident font and, if so, which row of the font
// table serves it. SelectDeviceFont rules out strings, fonts and transforms that do not qualify,
// then looks the family up by name. A device font is matched directly against the resident fonts,
// whereas a TrueType family goes through the substitution table to a base code and from there to a
// row. The row is written only when the answer is TRUE.
constexpr size_t kSubstCodeAt = FACE_CHARS * sizeof(WCHAR);

// What the substitution table accepts of a base code.
struct BASECODE {
    WORD wBase;
    bool fJapaneseSet;  // character set 128 allowed beside 0
    bool fStyles;       // bold and italic give +1 and +2, else refused
};

// Bases that take styles lie at least four apart, leaving room for the offsets 0 to 3.
const BASECODE kBaseCodes[] = {
    {0, true, false},   {4, true, false},   {8, true, false},  {12, true, false},
    {16, false, true},  {20, false, true},  {24, false, true}, {32, false, false},
    {36, false, false}, {40, false, false},
};

const WCHAR* IfiName(const IFIMETRICS* pifi, PTRDIFF32 dp) {
    if (dp <= 0 || ULONG(dp) + sizeof(WCHAR) > pifi->cjThis) return nullptr;
    return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(pifi) + dp);
}

// Only characters that encode to a single byte are tested; pairs pass.
bool HasRefusedChar(STROBJ* pstro, BYTE set) {
    if (!pstro->pwszOrg) return false;
    for (ULONG i = 0; i < pstro->cGlyphs; i++) {
        BYTE codes[2];
        if (UnicodeToDeviceCodes(codes, &pstro->pwszOrg[i], sizeof(WCHAR), set) == 1 &&
            HasRefusedDeviceCode(codes[0]))
            return true;
    }
    return false;
}

BOOL DeviceFontRow(const WCHAR* family, BYTE set, int* pRow) {
    for (int i = 0; i < RESIDENT_FONTS; i++) {
        const RESIDENTFONT* r = ResidentFont(i);
        bool japanese = (r->fsFlags & RFF_JAPANESE) != 0;
        // The name alone is not enough: a Japanese font matches only set 128, and the others only
        // a different set.
        if (CompareFaceNames(r->szName, family) == 0 && japanese == (set == 128)) {
            *pRow = i;
            return TRUE;
        }
    }
    return FALSE;
}

const BYTE* SubstEntry(const PDEV* dev, const WCHAR* family) {
    for (DWORD i = 0; i < dev->dvSubstCount; i++) {
        const BYTE* e = dev->dvSubstTable + SIZE_T(i) * DV_SUBST_ENTRY_SIZE;
        WCHAR face[FACE_CHARS];
        // The entry is a run of bytes with no promised alignment, so the name is copied out before
        // it is compared as characters.
        std::memcpy(face, e, sizeof face);
        if (CompareFaceNames(face, family) == 0) return e;
    }
    return nullptr;
}

BOOL TrueTypeRow(const PDEV* dev, const WCHAR* family, FONTOBJ* pfo, const IFIMETRICS* pifi,
                 int* pRow) {
    const BYTE* e = SubstEntry(dev, family);
    if (!e) return FALSE;
    // The code follows the fixed-size name, low byte first.
    WORD base = static_cast<WORD>(e[kSubstCodeAt] | e[kSubstCodeAt + 1] << 8);
    bool italic = (pifi->fsSelection & FM_SEL_ITALIC) || (pfo->flFontType & FO_SIM_ITALIC);
    bool bold = (pifi->fsSelection & FM_SEL_BOLD) || (pfo->flFontType & FO_SIM_BOLD);
    for (const BASECODE& b : kBaseCodes) {
        // The first row with this base decides; a refusal below ends the search.
        if (b.wBase != base) continue;
        if (pifi->jWinCharSet != 0 && !b.fJapaneseSet) return FALSE;
        if ((italic || bold) && !b.fStyles) return FALSE;
        // Bold italic on base 16 asks for code 16 + 2 + 1 = 19. A combination without a resident
        // font is refused, not replaced by the plain face.
        int row = ResidentRowOfCode(static_cast<WORD>(base + (italic ? 2 : 0) + (bold ? 1 : 0)));
        if (row < 0) return FALSE;
        *pRow = row;
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// Case matters, and at most FACE_CHARS characters are read, so a name filling its whole field
// needs no NUL.
int CompareFaceNames(const WCHAR* a, const WCHAR* b) {
    for (int i = 0; i < FACE_CHARS; i++) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (!a[i]) return 0;
    }
    return 0;
}

int FaceNameLength(const WCHAR* name) {
    int n = 0;
    while (n < FACE_CHARS && name[n]) n++;
    return n;
}

// Elements are compared with zero exactly, so the slightest skew makes the transform general.
int TextXformClass(const XFORML* pxf) {
    if (pxf->eM12 == 0 && pxf->eM21 == 0) return TEXTXF_AXIS;
    if (pxf->eM11 == 0 && pxf->eM22 == 0) return TEXTXF_QUARTER;
    return TEXTXF_GENERAL;
}

// A transform that is neither axis-aligned nor a quarter turn is
// downloaded, whether or not one of its elements is zero.
BOOL SelectDeviceFont(PDEV* dev, STROBJ* pstro, FONTOBJ* pfo, IFIMETRICS* pifi, const XFORML* pxf,
                      int* pRow, BOOL fUnmappable) {
    BYTE set = pifi->jWinCharSet;
    if (fUnmappable) return FALSE;
    if (!(pfo->flFontType & (FO_TYPE_DEVICE | FO_TYPE_TRUETYPE))) return FALSE;
    if (set != 0 && set != 128) return FALSE;
    // Without a substitution table even device fonts are refused.
    if (dev->dvSubstCount == 0 || !dev->dvSubstTable) return FALSE;
    // Such a string holds glyph indices, which cannot be turned into character codes.
    if (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) return FALSE;
    if (TextXformClass(pxf) == TEXTXF_GENERAL) return FALSE;
    if (HasRefusedChar(pstro, set)) return FALSE;
    const WCHAR* family = IfiName(pifi, pifi->dpwszFamilyName);
    if (!family) return FALSE;
    if (pfo->flFontType & FO_TYPE_DEVICE) return DeviceFontRow(family, set, pRow);
    return TrueTypeRow(dev, family, pfo, pifi, pRow);
}
