// Characters as the resident fonts' codes: single bytes, the special
// characters of 0x80-0x9F, code-page-932 pairs for character set 128, and
// the block map's two-byte codes (0x9F prefix for set 254).
#include "textout.h"

namespace {

// Turns each UTF-16 character into at most two bytes for the resident fonts. CharCodes picks the
// form by character set and range, trying a special byte before a pair, and UnicodeToDeviceCodes
// strings the results together. HasUnmappableChar applies the same range test to find characters
// without a special byte.
constexpr BYTE kSetJapanese = 128;
constexpr BYTE kSetPrefixed = 254;

ULONG AnsiBytes(BYTE* out, WCHAR c) {
    ULONG n = 0;
    EngUnicodeToMultiByteN(reinterpret_cast<LPSTR>(out), 2, &n, &c, sizeof(WCHAR));
    return n > 2 ? 2 : n;
}

// The entry's high byte becomes the first code. Its bit 0x80 admits the whole block, bit 0x40 only
// low bytes under 0x50.
ULONG BlockCodes(BYTE* out, WCHAR c) {
    WORD e = BlockMapEntry(static_cast<BYTE>(c >> 8));
    BYTE low = static_cast<BYTE>(c);
    if ((e & 0x80) || ((e & 0x40) && low < 0x50)) {
        out[0] = static_cast<BYTE>(e >> 8);
        out[1] = low;
        return 2;
    }
    out[0] = 0x80;
    return 1;
}

bool NeedsSpecialForm(WCHAR c) { return c >= 0x100 || (c >= 0x80 && c <= 0x9F); }

ULONG CharCodes(BYTE* out, WCHAR c, BYTE set) {
    if (set == kSetPrefixed) {
        if (c >= 0x100) return BlockCodes(out, c);
        out[0] = 0x9F;
        out[1] = static_cast<BYTE>(c);
        return 2;
    }
    if (NeedsSpecialForm(c)) {
        BYTE b = SpecialCharByte(c);
        // Under set 128 a lead byte sent alone would take the next code as its second half.
        if (b && !(set == kSetJapanese && IsLeadByte(b))) {
            out[0] = b;
            return 1;
        }
        return set == kSetJapanese ? AnsiBytes(out, c) : BlockCodes(out, c);
    }
    if (set == kSetJapanese && c > 0xA0) return AnsiBytes(out, c);
    out[0] = static_cast<BYTE>(c);
    return 1;
}

}  // namespace

// cbIn counts bytes, and out needs as many; no NUL is added.
ULONG UnicodeToDeviceCodes(BYTE* out, const WCHAR* pwc, ULONG cbIn, BYTE bCharSet) {
    ULONG n = 0;
    for (ULONG i = 0; i < cbIn / 2; i++) n += CharCodes(out + n, pwc[i], bCharSet);
    return n;
}

BOOL HasUnmappableChar(STROBJ* pstro, BYTE bCharSet) {
    if (bCharSet == kSetJapanese || !pstro->pwszOrg) return FALSE;
    for (ULONG i = 0; i < pstro->cGlyphs; i++) {
        WCHAR c = pstro->pwszOrg[i];
        if (NeedsSpecialForm(c) && !SpecialCharByte(c)) return TRUE;
    }
    return FALSE;
}
