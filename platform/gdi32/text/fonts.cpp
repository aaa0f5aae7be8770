// Logical fonts and the catalogue of faces.
#include <algorithm>
#include <new>

#include "gdi32/dc/dc.h"
#include "gdi32/printdc/draw_text.h"
#include "gdi32/text/font.h"

using namespace winplat::gdi;

namespace {

// Resolves the DC and then the font selected into it; failure at either step leaves
// ERROR_INVALID_HANDLE. The result points into the font object itself, not at a copy.
const LOGFONTW* FontOf(HDC hdc) {
    Dc* dc = FindDc(hdc);
    const Font* f = dc ? Find<Font>(dc->font, OBJ_FONT) : nullptr;
    if (!f) SetLastError(ERROR_INVALID_HANDLE);
    return f ? &f->log : nullptr;
}

// Exact match by code unit, so case matters.
bool SameFace(const WCHAR* a, const WCHAR* b) {
    for (; *a && *b; ++a, ++b)
        if (*a != *b) return false;
    // One string has ended here; they match only if both have. "Ab" against "Abc" compares 0 with
    // 'c' and fails.
    return *a == *b;
}

}  // namespace

WINBASEAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard guard(Lock());
    if (CreationFails()) return nullptr;
    auto* f = new (std::nothrow) Font;
    if (!f) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    f->type = OBJ_FONT;
    f->log = *lplf;
    // A caller may fill the whole name array without a NUL; GetTextFaceW scans for one to find the
    // length.
    f->log.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(AddObject(f));
}

WINBASEAPI BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        const LOGFONTW* lf = FontOf(hdc);
        if (!lf || !lptm) return FALSE;
        // Cannot be null here, as FontOf has already found this DC.
        Dc* dc = FindDc(hdc);
        if (!InItsCall(*dc)) return FALSE;
        if (dc->printer) return DdiTextMetrics(*dc, lptm);
        *lptm = TextMetricsOf(*lf);
        return TRUE;
    });
}

WINBASEAPI int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
    Guard guard(Lock());
    const LOGFONTW* lf = FontOf(hdc);
    if (!lf) return 0;
    int n = static_cast<int>(std::char_traits<WCHAR>::length(lf->lfFaceName));
    if (!lpName) return n + 1;
    if (c <= 0) return 0;
    // Leaves room for the NUL: a name of 5 characters with c = 4 copies 3 and returns 4.
    int k = std::min(n, c - 1);
    std::copy_n(lf->lfFaceName, k, lpName);
    lpName[k] = 0;
    return k + 1;
}

// Every face of the catalogue (or those named lpLogfont), each at the
// built-in font's default height; the callback's last answer, 1 when none.
WINBASEAPI int WINAPI EnumFontsW(HDC hdc, LPCWSTR lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam) {
    {
        // The inner scope releases this guard before the loop, so the callbacks do not run under
        // it.
        Guard guard(Lock());
        if (!FindDc(hdc) || !lpProc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    int last = 1;
    for (const CatalogueFace& f : Catalogue()) {
        if (lpLogfont && !SameFace(lpLogfont, f.face)) continue;
        LOGFONTW lf{};
        // 16 by 8 is what MetricsOf's rule gives for height 0: (16 + 1) / 2 = 8.
        lf.lfHeight = 16;
        lf.lfWidth = 8;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = f.charSet;
        lf.lfOutPrecision = f.type == TRUETYPE_FONTTYPE ? OUT_TT_PRECIS : OUT_DEFAULT_PRECIS;
        lf.lfPitchAndFamily = f.pitchAndFamily;
        // Cut to leave the last element at the zero that lf{} gave it.
        size_t n = std::min<size_t>(std::char_traits<WCHAR>::length(f.face), LF_FACESIZE - 1);
        std::copy_n(f.face, n, lf.lfFaceName);
        TEXTMETRICW tm = TextMetricsOf(lf);
        // Keeps the family in the high four bits and clears the pitch and technology bits.
        if (f.type != TRUETYPE_FONTTYPE) tm.tmPitchAndFamily = f.pitchAndFamily & 0xF0;
        last = lpProc(&lf, &tm, f.type, lParam);
        if (!last) break;
    }
    return last;
}
