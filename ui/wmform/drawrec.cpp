// The drawing record of a watermark entry and its selection in the
// watermark drawing module.
#include <cstring>
#include <iterator>

#include "utils.h"
#include "wmform.h"

namespace {

const WMFUNCTIONS* DrawingModule(PDRVGLOBALS globals) {
    return globals ? static_cast<const WMFUNCTIONS*>(globals->pAuxTable) : nullptr;
}

// The entry's colour with the density's lightening: 255 - density ORed into
// each channel. A colour index past the table is black.
COLORREF MarkColour(const WATERMARKREC& e) {
    BYTE index = e.wrColor < std::size(kWatermarkColors) ? e.wrColor : 0;
    BYTE light = static_cast<BYTE>(255 - e.wrDensity);
    return kWatermarkColors[index] | RGB(light, light, light);
}

// Low 16 bits of mm x 10: tenths of a millimetre.
SHORT Tenths(LONG mm) { return static_cast<SHORT>(static_cast<DWORD>(mm) * 10u); }

// The face name of the entry, at most LF_FACESIZE - 1 characters, and the
// screen font of that name when there is one.
void FillFont(const WATERMARKREC& e, LOGFONTW* font) {
    int n = 0;
    while (n < LF_FACESIZE - 1 && n < WR_FONT_CHARS && e.wrFontName[n]) {
        font->lfFaceName[n] = e.wrFontName[n];
        ++n;
    }
    font->lfFaceName[n] = 0;
    MatchScreenFont(font);
}

void FillRecord(const WATERMARKREC& e, WORD scale, BYTE mode, WMDRAWREC* r) {
    r->bMode = mode;
    r->bType = e.wrType;
    r->bOpt1 = e.wrExtra;
    r->bOpt2 = e.wrPages;
    r->lX = WmPositionFromMm(e.wrPosX, scale);
    r->lY = WmPositionFromMm(e.wrPosY, scale);
    r->wAngle = e.wrAngle;
    r->wStyle = e.wrStyle;
    r->wSize = e.wrSize;
    r->crColor = MarkColour(e);
    r->bColor = e.wrColor;
    r->bDensity = e.wrDensity;
    r->bTile = e.wrTile;
    r->bOpt3 = e.wrFrame;
    r->bPosition = e.wrAnchor;
    if (e.wrType == WR_TYPE_BITMAP) {
        WCHAR path[WR_TEXT_CHARS + 1] = {};
        std::memcpy(path, e.wrText, sizeof e.wrText);
        WStrToAStr(r->szTextA, path, WR_TEXT_CHARS);
        r->bType |= WM_TYPE_ANSI;
    } else {
        std::memcpy(r->szText, e.wrText, sizeof e.wrText);
    }
    FillFont(e, &r->lfFont);
}

struct FontSearch {
    LOGFONTW* font;
    bool found;
};

int CALLBACK TakeSameFace(const LOGFONTW* found, const TEXTMETRICW*, DWORD, LPARAM data) {
    auto* search = reinterpret_cast<FontSearch*>(data);
    if (!found || WStrCmp(found->lfFaceName, search->font->lfFaceName) != 0) return 1;
    *search->font = *found;
    search->font->lfFaceName[LF_FACESIZE - 1] = 0;
    search->found = true;
    return 0;
}

}  // namespace

BOOL MatchScreenFont(LOGFONTW* font) {
    HDC screen = GetDC(nullptr);
    if (!screen) return FALSE;
    FontSearch search{font, false};
    EnumFontsW(screen, nullptr, TakeSameFace, reinterpret_cast<LPARAM>(&search));
    ReleaseDC(nullptr, screen);
    return search.found ? TRUE : FALSE;
}

int BuildWatermarkDraw(PDRVGLOBALS globals, PUICONTEXT context, const WATERMARKREC* entry,
                       int scale, BYTE mode) {
    auto* record = static_cast<PWMDRAWREC>(GlobalAlloc(GPTR, sizeof(WMDRAWREC)));
    if (!record) return -1;
    WORD low = LOWORD(scale);
    if (entry) {
        FillRecord(*entry, low, mode, record);
        PRIVDEVMODE& pd = context->ucDevMode->pd;
        pd.pdWatermarkGapX = Tenths(entry->wrTileGapX);
        pd.pdWatermarkGapY = Tenths(entry->wrTileGapY);
    }
    if (context->ucWatermarkDraw) *context->ucWatermarkDraw = *record;
    if (const WMFUNCTIONS* module = DrawingModule(globals)) module->pfnWmSelect(record, low);
    GlobalFree(record);
    return 0;
}
