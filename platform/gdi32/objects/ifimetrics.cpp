// IFIMETRICS of a glyph source's face, from the metrics of its tables.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi32/objects/font.h"

namespace winplat::objects {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Clamps instead of truncating: U+20AC becomes 0xFF, where a plain cast would give 0xAC, a
// different character.
BYTE Narrow(char16_t c) { return static_cast<BYTE>(std::min<char16_t>(c, 0xFF)); }

// OS/2 embedding bits: 2 restricted, 4 preview and print, 8 editable.
USHORT EmbeddingOf(USHORT fsType) {
    // The tests run from most to least restrictive, so the first bit found decides when several
    // are set: 0x000C gives FM_EDITABLE_EMBED, and 0x0002 wins over both others.
    if (fsType & 0x0002) return FM_NO_EMBEDDING;
    if (fsType & 0x0008) return FM_EDITABLE_EMBED;
    if (fsType & 0x0004) return FM_READONLY_EMBED;
    return 0;
}

FLONG InfoOf(const fonts::FaceMetrics& m) {
    FLONG fl = FM_INFO_1BPP | FM_INFO_RETURNS_BITMAPS | FM_INFO_RIGHT_HANDED;
    if (m.truetype)
        fl |= FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_RETURNS_OUTLINES;
    else
        fl |= FM_INFO_TECH_BITMAP;
    if (m.fixedPitch) fl |= FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_PITCH;
    return fl;
}

// Writes only the fixed part of the structure. cjThis and the four name offsets belong to
// BuildIfiMetrics, which knows the layout behind it.
void FillMetrics(const fonts::FaceMetrics& m, IFIMETRICS* ifi) {
    ifi->lItalicAngle = m.italicAngle;
    ifi->jWinCharSet = m.charSet;
    ifi->jWinPitchAndFamily = m.pitchAndFamily;
    ifi->usWinWeight = m.weight;
    ifi->flInfo = InfoOf(m);
    ifi->fsSelection =
        static_cast<USHORT>((m.italic ? FM_SEL_ITALIC : 0) | (m.bold ? FM_SEL_BOLD : 0));
    // Regular excludes the other two bits, so it is set only when the face is neither italic nor
    // bold.
    if (!ifi->fsSelection) ifi->fsSelection = FM_SEL_REGULAR;
    ifi->fsType = EmbeddingOf(m.embedding);
    ifi->fwdUnitsPerEm = static_cast<FWORD>(m.unitsPerEm);
    ifi->fwdWinAscender = m.winAscender;
    ifi->fwdWinDescender = m.winDescender;
    ifi->fwdMacAscender = m.macAscender;
    ifi->fwdMacDescender = m.macDescender;
    ifi->fwdMacLineGap = m.macLineGap;
    ifi->fwdTypoAscender = m.typoAscender;
    ifi->fwdTypoDescender = m.typoDescender;
    ifi->fwdTypoLineGap = m.typoLineGap;
    ifi->fwdAveCharWidth = m.aveCharWidth;
    ifi->fwdMaxCharInc = m.maxCharInc;
    ifi->fwdCapHeight = m.capHeight;
    ifi->fwdXHeight = m.xHeight;
    ifi->fwdSubscriptXSize = m.subscriptXSize;
    ifi->fwdSubscriptYSize = m.subscriptYSize;
    ifi->fwdSubscriptXOffset = m.subscriptXOffset;
    ifi->fwdSubscriptYOffset = m.subscriptYOffset;
    ifi->fwdSuperscriptXSize = m.superscriptXSize;
    ifi->fwdSuperscriptYSize = m.superscriptYSize;
    ifi->fwdSuperscriptXOffset = m.superscriptXOffset;
    ifi->fwdSuperscriptYOffset = m.superscriptYOffset;
    ifi->fwdUnderscoreSize = m.underscoreSize;
    ifi->fwdUnderscorePosition = m.underscorePosition;
    ifi->fwdStrikeoutSize = m.strikeoutSize;
    ifi->fwdStrikeoutPosition = m.strikeoutPosition;
    // The ch fields hold one byte and saturate; the wc fields below keep the full character.
    ifi->chFirstChar = Narrow(m.firstChar);
    ifi->chLastChar = Narrow(m.lastChar);
    ifi->chDefaultChar = Narrow(m.defaultChar);
    ifi->chBreakChar = Narrow(m.breakChar);
    ifi->wcFirstChar = m.firstChar;
    ifi->wcLastChar = m.lastChar;
    ifi->wcDefaultChar = m.defaultChar;
    ifi->wcBreakChar = m.breakChar;
    ifi->ptlBaseline = {1, 0};
    ifi->ptlAspect = {1, 1};
    // The caret leans with the italic angle (negative leans right), y up.
    double angle = m.italicAngle / 10.0 * kPi / 180.0;
    // italicAngle is in tenths of a degree. For -120 the angle is -12 degrees, -tan is about
    // 0.2126, and the caret becomes {213, 1000}.
    ifi->ptlCaret = {static_cast<LONG>(std::lround(-std::tan(angle) * 1000)), 1000};
    // An upright face gets the plain unit vector instead of {0, 1000}.
    if (m.italicAngle == 0) ifi->ptlCaret = {0, 1};
    ifi->rclFontBox = m.fontBox;
    // Exactly four bytes are copied, with no terminator.
    std::memcpy(ifi->achVendId, m.vendor, 4);
    ifi->ulPanoseCulture = FM_PANOSE_CULTURE_LATIN;
    std::memcpy(&ifi->panose, m.panose, sizeof(ifi->panose));
}

}  // namespace

// Builds one block: the structure, then the family, style, face and unique names, each found by
// its byte offset from the start of the block. ULONG elements keep the block aligned for the
// structure.
std::vector<ULONG> BuildIfiMetrics(const fonts::FaceMetrics& m) {
    const std::u16string* names[] = {&m.family, &m.style, &m.face, &m.unique};
    size_t bytes = sizeof(IFIMETRICS);
    for (const std::u16string* n : names) bytes += (n->size() + 1) * sizeof(WCHAR);
    // Rounds up to whole ULONGs, so 130 bytes take 33 elements. The zero fill also supplies the
    // names' terminators and the value of each field that is not set later.
    std::vector<ULONG> out((bytes + 3) / 4, 0);
    auto* base = reinterpret_cast<BYTE*>(out.data());
    auto* ifi = reinterpret_cast<IFIMETRICS*>(base);
    // The size covers the names and the rounding, not just the structure.
    ifi->cjThis = static_cast<ULONG>(out.size() * 4);
    PTRDIFF32* offsets[] = {&ifi->dpwszFamilyName, &ifi->dpwszStyleName, &ifi->dpwszFaceName,
                            &ifi->dpwszUniqueName};
    size_t at = sizeof(IFIMETRICS);
    // names and offsets run in parallel, so their orders must match.
    for (size_t i = 0; i < 4; ++i) {
        *offsets[i] = static_cast<PTRDIFF32>(at);
        std::memcpy(base + at, names[i]->data(), names[i]->size() * sizeof(WCHAR));
        // Steps over the terminator, which is already zero: a five-letter name takes 12 bytes.
        at += (names[i]->size() + 1) * sizeof(WCHAR);
    }
    FillMetrics(m, ifi);
    return out;
}

}  // namespace winplat::objects
