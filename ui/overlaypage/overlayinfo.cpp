// The form-file information list of the Overlay page: one owner-drawn row
// per value of the form's first page, marked as equal to the setting or not.
#include "messages.h"
#include "overlayfile.h"
#include "overlaypage.h"
#include "paper.h"
#include "tqctls.h"
#include "utils.h"

namespace {

constexpr UINT kNoFile = 3700;
constexpr UINT kSame = 1346;
constexpr UINT kDiffers = 1347;
constexpr UINT kUnknown = 1348;
constexpr UINT kPaperName = 914;
constexpr UINT kExportPaperName = 4008;
constexpr DWORD kPictureFlags = 0xC0;
// Pictures, named without the language code: [disabled][long edge].
constexpr UINT kEdgePictures[2][2] = {{3710, 3709}, {3712, 3711}};

enum ROW { ROW_PAPER, ROW_ORIENTATION, ROW_FEED, ROW_RESOLUTION, ROW_COLOUR, ROW_BITS, ROW_NAME };

// What one row shows: the mark (0 for none), label, value text and the
// picture drawn after it.
struct ROWTEXT {
    UINT mark = 0;
    UINT label = 0;
    UINT value = 0;
    UINT picture = 0;
};

UINT Coded(PUICONTEXT c, UINT number) { return number | c->ucLangCode; }

UINT Mark(bool same) { return same ? kSame : kDiffers; }

UINT ListName(const MODELITEM* items, int count, DWORD value) {
    for (int i = 0; i < count; ++i)
        if (items[i].miValue == value) return items[i].miStrId;
    return kUnknown;
}

UINT PaperName(PUICONTEXT c, DWORD paper) {
    const MODELREC* m = c->ucGlobals->pModelRec;
    UINT name = ListName(m->mrPapers, m->mrPaperCount, paper);
    int model = SheetModel(c);
    bool exportNames =
        IsExportModel(c) && (model == MODEL_C20 || model == MODEL_C20D || model == MODEL_A30);
    return exportNames && name == kPaperName ? kExportPaperName : name;
}

// The resolution entry whose code is both the x and the y resolution; at
// 600 dpi with more than one bit the entry before it. A resolution the
// model does not list shows the unknown-value text, as rows 0 and 5 do.
UINT ResolutionName(PUICONTEXT c, DWORD x, DWORD y, DWORD bits) {
    const MODELREC* m = c->ucGlobals->pModelRec;
    for (int i = 0; i < m->mrResolutionCount && i < 8; ++i) {
        if (m->mrResolutions[i].miValue != x || x != y) continue;
        if (x == 600 && bits != 1 && i > 0) return m->mrResolutions[i - 1].miStrId;
        return m->mrResolutions[i].miStrId;
    }
    return kUnknown;
}

// The row shown by an item: the feed row only on the oxbrin models, and no
// bit-depth row when mrColorHideMask bit 2 is set (row 3 compares the depth).
int ShownRow(PUICONTEXT c, ULONG_PTR data) {
    int row = static_cast<int>(data);
    if (!IsOxbrinModel(SheetModel(c)) && row >= ROW_FEED) ++row;
    if ((c->ucGlobals->pModelRec->mrColorHideMask & 0x4) && row >= ROW_BITS) ++row;
    return row;
}

DWORD SettingBits(const DRVDEVMODE& r) {
    return r.dm.dmColor == 2 ? r.pd.pdColorBits : r.pd.pdMonoBits;
}

ROWTEXT RowText(PUICONTEXT c, int row, bool disabled) {
    const DRVDEVMODE& r = *c->ucDevMode;
    const MODELREC* m = c->ucGlobals->pModelRec;
    DWORD paper = LOWORD(OverlayPageField(c, OVF_PAPER));
    DWORD orientation = LOWORD(OverlayPageField(c, OVF_ORIENTATION));
    LONG angle = static_cast<LONG>(OverlayPageField(c, OVF_ANGLE));
    DWORD x = LOWORD(OverlayPageField(c, OVF_XDPI));
    DWORD colour = LOWORD(OverlayPageField(c, OVF_COLOR));
    DWORD bits = OverlayPageField(c, OVF_BITS);
    ROWTEXT t;
    switch (row) {
    case ROW_PAPER:
        return {Mark(paper == static_cast<WORD>(r.dm.dmPaperSize)), 1490, PaperName(c, paper)};
    case ROW_ORIENTATION:
        t = {Mark(orientation == static_cast<WORD>(r.dm.dmOrientation)), 1491};
        t.picture = kEdgePictures[disabled][orientation == 1];
        return t;
    case ROW_FEED: {
        DWORD feed = LOWORD(DmGetFeedCode(c->ucGlobals, &r, r.pd.pdOutputPaper));
        t = {Mark(OverlayFeedFits(feed, static_cast<int>(orientation), angle)),
             IsOxbrinModel(SheetModel(c)) ? 1493u : 1492u};
        bool upright = angle == 0 || angle == 180, turned = angle == 90 || angle == 270;
        if (!upright && !turned) {
            t.value = kUnknown;
            return t;
        }
        bool shortEdge = (orientation == 1 && upright) || (orientation == 2 && turned);
        t.picture = kEdgePictures[disabled][!shortEdge];
        return t;
    }
    case ROW_RESOLUTION: {
        bool same = x == static_cast<WORD>(r.dm.dmPrintQuality);
        if (m->mrColorHideMask & 0x4) same = same && bits == SettingBits(r);
        DWORD y = OverlayPageField(c, OVF_YDPI);
        return {Mark(same), 1478, ResolutionName(c, x, y, bits)};
    }
    case ROW_COLOUR:
        return {Mark(colour == static_cast<WORD>(r.dm.dmColor)), 1494, colour == 2 ? 1085u : 1086u};
    case ROW_BITS:
        return {Mark(bits == SettingBits(r)), 1484,
                ListName(m->mrBitsPerColor, m->mrBitsPerColorCount, bits)};
    default: return t;
    }
}

void Append(LPWSTR text, LPCWSTR more) {
    int used = WStrLen(text);
    for (int i = 0; more[i] && used < UC_MESSAGE_CHARS - 1; ++i) text[used++] = more[i];
    text[used] = 0;
}

// The row's text into ucMessageText.
void BuildRowText(PUICONTEXT c, int row, const ROWTEXT& t) {
    LPWSTR text = c->ucMessageText;
    text[0] = 0;
    if (row == ROW_NAME) {
        WCHAR name[OVERLAY_NAME_BYTES + 1];
        OverlayFormName(c, name);
        Append(text, name);
        return;
    }
    for (UINT number : {t.mark, t.label, t.value})
        if (number) Append(text, LoadLangText(c->ucLangModule, Coded(c, number)));
}

// The picture right of the text, in MM_TEXT with the sheet palette; the
// device context's state is restored afterwards.
void DrawPicture(PUICONTEXT c, HDC dc, const RECT& rc, int textWidth, UINT picture) {
    const auto* controls = static_cast<const CTLFUNCTIONS*>(c->ucGlobals->pCtlTable);
    if (!controls || !controls->pfnDrawBitmap) return;
    WCHAR name[LANG_TEXT_CHARS];
    WStrNCpy(name, LoadLangText(c->ucLangModule, picture), LANG_TEXT_CHARS - 1);
    name[LANG_TEXT_CHARS - 1] = 0;
    int mapMode = SetMapMode(dc, MM_TEXT);
    HPALETTE old =
        c->ucGlobals->hPalette ? SelectPalette(dc, c->ucGlobals->hPalette, FALSE) : nullptr;
    if (old) RealizePalette(dc);
    RECT box{rc.left + textWidth, rc.top, rc.right, rc.bottom};
    controls->pfnDrawBitmap(dc, kPictureFlags, name, &box);
    if (old) SelectPalette(dc, old, FALSE);
    if (mapMode) SetMapMode(dc, mapMode);
}

bool ValuesShown(PUICONTEXT c) {
    WCHAR marker[LANG_TEXT_CHARS];
    WStrNCpy(marker, LoadLangText(c->ucLangModule, kNoFile), LANG_TEXT_CHARS - 1);
    marker[LANG_TEXT_CHARS - 1] = 0;
    if (WStrCmp(c->ucDevMode->pd.pdOverlayFile, marker) == 0) {
        c->ucOverlayFileOk = FALSE;
        WStrNCpy(c->ucMessageText, marker, UC_MESSAGE_CHARS - 1);
        c->ucMessageText[UC_MESSAGE_CHARS - 1] = 0;
        return false;
    }
    return c->ucOverlayFileOk && OverlayIsFinished(c);
}

}  // namespace

void DrawOverlayInfoItem(PUICONTEXT context, const DRAWITEMSTRUCT* item) {
    if (!context || !item || !context->ucGlobals || !context->ucGlobals->pModelRec) return;
    HDC dc = item->hDC;
    const RECT& rc = item->rcItem;
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    bool disabled = (item->itemState & ODS_DISABLED) != 0;
    COLORREF oldText = SetTextColor(dc, GetSysColor(disabled ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
    COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    int row = ShownRow(context, item->itemData);
    if (ValuesShown(context) && row <= ROW_NAME) {
        ROWTEXT t = RowText(context, row, disabled);
        BuildRowText(context, row, t);
        LPCWSTR text = context->ucMessageText;
        int length = WStrLen(text);
        ExtTextOutW(dc, rc.left, rc.top, ETO_OPAQUE, &rc, text, static_cast<UINT>(length), nullptr);
        SIZE extent{0, 0};
        if (t.picture && GetTextExtentPoint32W(dc, text, length, &extent))
            DrawPicture(context, dc, rc, extent.cx, t.picture);
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}
