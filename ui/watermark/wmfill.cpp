// The edit dialog's controls filled from the edited entry, and the offsets
// an anchor starts from.
#include <iterator>

#include "ctlproto.h"
#include "messages.h"
#include "summary.h"
#include "utils.h"
#include "waterpage.h"
#include "wmbitmap.h"
#include "wmform.h"

namespace {

// A choice list: its combo box, first string and number of values.
struct CHOICELIST {
    int clCtrlId;
    // The string of value i has the number clFirstString + i, so the strings of one list must be
    // numbered without gaps: the four styles use 1260 to 1263.
    UINT clFirstString;
    int clCount;
};
constexpr CHOICELIST kAnchorList = {1047, 1250, WM_ANCHOR_COUNT};
constexpr CHOICELIST kStyleList = {1034, 1260, 4};
constexpr CHOICELIST kFrameList = {1036, 1280, 4};
constexpr CHOICELIST kColourList = {1038, 1270, static_cast<int>(std::size(kWatermarkColors))};

constexpr int kFontList = 1032;
constexpr int kDensity = 1040;
constexpr int kSize = 1042;
constexpr int kAngle = 1044;
constexpr int kAnchorTitle = 1043;
constexpr int kTile = 1048;
constexpr int kExtra = 1049;
constexpr int kFirstPage = 1050;
constexpr int kName = 1027;
constexpr int kText = 1029;
constexpr int kPreview = 1023;
constexpr int kSummary = 1025;

constexpr int kNameLimit = 32;
constexpr int kTextLimit = 32;
constexpr BYTE kFirstPageOnly = 3;
// The frame whose edge offsets are entries 2 and 3.
constexpr BYTE kWideFrame = 2;

void FillChoices(PUICONTEXT c, HWND hwnd, const CHOICELIST& list, int selected) {
    HWND combo = GetDlgItem(hwnd, list.clCtrlId);
    if (!combo) return;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < list.clCount; ++i) {
        LPCWSTR text = LoadLangText(c->ucLangModule, (list.clFirstString + i) | c->ucLangCode);
        LRESULT row = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The item data holds the value itself, which is what ChosenData later reads back for the
        // entry.
        if (row >= 0) SendMessageW(combo, CB_SETITEMDATA, row, i);
    }
    // A value outside the list shows the first row. CB_SETCURSEL sends no CBN_SELCHANGE, so
    // filling the box does not start the handlers of a user's choice.
    SendMessageW(combo, CB_SETCURSEL, selected < list.clCount ? selected : 0, 0);
}

struct FACELIST {
    HWND combo;
    const WCHAR* wanted;
    // Row of the wanted face, or -1 as long as it has not been found.
    LRESULT match;
};

int CALLBACK AddTrueTypeFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) {
    auto* faces = reinterpret_cast<FACELIST*>(data);
    // Returning 1 continues the enumeration, so a face that is skipped does not end it.
    if (!font || !(type & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == '@') return 1;
    LRESULT row =
        SendMessageW(faces->combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
    if (row >= 0 && faces->match < 0 && WStrCmp(font->lfFaceName, faces->wanted) == 0)
        faces->match = row;
    return 1;
}

// The TrueType screen faces without the vertical "@" faces, in enumeration
// order, the entry's face chosen (else the first, which the entry takes).
void CollectTrueTypeFaces(HWND hwnd, WATERMARKREC* e) {
    HWND combo = GetDlgItem(hwnd, kFontList);
    if (!combo) return;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    WCHAR wanted[WR_FONT_CHARS + 1] = {};
    WStrNCpy(wanted, e->wrFontName, WR_FONT_CHARS);
    FACELIST faces{combo, wanted, -1};
    if (HDC screen = GetDC(nullptr)) {
        // With no family name given, EnumFontsW reports one font of each family, so a face is not
        // listed once for every style.
        EnumFontsW(screen, nullptr, AddTrueTypeFace, reinterpret_cast<LPARAM>(&faces));
        ReleaseDC(nullptr, screen);
    }
    LRESULT chosen = faces.match >= 0 ? faces.match : 0;
    SendMessageW(combo, CB_SETCURSEL, chosen, 0);
    // Row 0 is chosen either because it matches or because the wanted face is missing. In both
    // cases the entry takes its name, so the dialog shows the face that the entry holds.
    if (chosen != 0) return;
    WCHAR first[LF_FACESIZE] = {};
    // The length test protects the buffer, as CB_GETLBTEXT has no limit of its own. With an empty
    // list both calls return an error and the entry keeps its face.
    if (SendMessageW(combo, CB_GETLBTEXTLEN, 0, 0) < LF_FACESIZE &&
        SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first)) > 0)
        WStrNCpy(e->wrFontName, first, WR_FONT_CHARS);
}

// x * 100 / 255, rounded half up.
LONG DensityPercent(BYTE density) { return (density * 200 + 255) / 510; }

void SetSlider(HWND hwnd, int id, LONG lowest, LONG highest, LONG value) {
    // The highest value goes first in this message and the lowest second. The range is set before
    // the value so that the value meets its new limits.
    SendDlgItemMessageW(hwnd, id, ZCM_SETRANGE, highest, lowest);
    SendDlgItemMessageW(hwnd, id, ZCM_SETVALUE, value, 0);
}

void FillTextChoices(PUICONTEXT c, HWND hwnd, WATERMARKREC* e) {
    CollectTrueTypeFaces(hwnd, e);
    FillChoices(c, hwnd, kStyleList, e->wrStyle);
    FillChoices(c, hwnd, kFrameList, e->wrFrame);
    FillChoices(c, hwnd, kColourList, e->wrColor);
    // A percentage set with the slider survives its way through the byte: 50 is stored as 128, and
    // (25600 + 255) / 510 gives 50 again.
    SetSlider(hwnd, kDensity, 0, 100, DensityPercent(e->wrDensity));
    SetSlider(hwnd, kAngle, 0, 359, e->wrAngle);
}

void FillTexts(HWND hwnd, const WATERMARKREC* e) {
    // Both texts are copied before the controls are set, because setting them sends EN_CHANGE and
    // the handlers then write into these same fields. The extra character ends a field that is
    // full.
    WCHAR name[WR_NAME_CHARS + 1] = {}, text[WR_TEXT_CHARS + 1] = {};
    WStrNCpy(name, e->wrName, WR_NAME_CHARS);
    WStrNCpy(text, e->wrText, WR_TEXT_CHARS);
    SendDlgItemMessageW(hwnd, kName, EM_LIMITTEXT, kNameLimit, 0);
    SetDlgItemTextW(hwnd, kName, name);
    bool bitmap = e->wrType == WR_TYPE_BITMAP;
    // A bitmap mark keeps a path here and may use the whole field, while the text of a text mark
    // is held to 32 characters. The limit applies to typing and not to the text set below.
    SendDlgItemMessageW(hwnd, kText, EM_LIMITTEXT, bitmap ? WR_TEXT_CHARS : kTextLimit, 0);
    SetDlgItemTextW(hwnd, kText, text);
}

}  // namespace

void EnableAnchorControls(PUICONTEXT c, HWND hwnd) {
    const WATERMARKREC* e = c->ucEditWatermark;
    if (SheetModel(c) == MODEL_K30) {
        EnableWindow(GetDlgItem(hwnd, kAnchorList.clCtrlId), !e->wrTile);
        return;
    }
    // Angle and anchor exclude each other: an angle of 30 locks the anchor list, and an anchor
    // other than 0 locks the angle slider. Tiling locks the list as well.
    EnableWindow(GetDlgItem(hwnd, kAnchorList.clCtrlId), e->wrAngle == 0 && !e->wrTile);
    EnableWindow(GetDlgItem(hwnd, kAnchorTitle), e->wrAnchor == 0);
    EnableWindow(GetDlgItem(hwnd, kAngle), e->wrAnchor == 0);
}

void RefreshEditPreview(PUICONTEXT c, HWND hwnd) {
    MeasureWatermarkPreview(c, c->ucEditWatermark, 1, GetDlgItem(hwnd, kPreview));
    ShowSettingsSummary(hwnd, c, kSummary, 1);
}

void RenewSizeBounds(PUICONTEXT c, HWND hwnd) {
    WATERMARKREC* e = c->ucEditWatermark;
    // The bounds are computed first because the slider takes its range from the wrSizeMin and
    // wrSizeMax of the entry.
    SetWatermarkSizeBounds(e, WM_SIZE_LARGEST, WM_SIZE_SMALLEST, c->ucDevMode->dm.dmPrintQuality);
    SetSlider(hwnd, kSize, e->wrSizeMin, e->wrSizeMax, e->wrSize);
}

void FillWatermarkDialog(PUICONTEXT c, HWND hwnd) {
    WATERMARKREC* e = c->ucEditWatermark;
    if (!e) return;
    FillChoices(c, hwnd, kAnchorList, e->wrAnchor);
    if (c->ucWatermarkMode & WMMODE_TEXT) FillTextChoices(c, hwnd, e);
    // The bounds come after the text choices, since CollectTrueTypeFaces may have given the entry
    // another face.
    RenewSizeBounds(c, hwnd);
    CheckDlgButton(hwnd, kTile, e->wrTile ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd, kExtra, e->wrExtra ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd, kFirstPage, e->wrPages == kFirstPageOnly ? BST_CHECKED : BST_UNCHECKED);
    FillTexts(hwnd, e);
    EnableAnchorControls(c, hwnd);
    if (AlternateTemplates(c)) FillUnitControls(c, hwnd);
    // The preview comes last so that it measures the entry with the face and the size bounds
    // already settled.
    RefreshEditPreview(c, hwnd);
}

void DefaultAnchorOffsets(PUICONTEXT c, const WATERMARKREC* e, LONG* x, LONG* y) {
    const DWORD* edge = c->ucGlobals->pModelRec->mrWmEdgeOffset;
    // The edge offsets lie in pairs of x and y: entries 0 and 1 for the other frames, 2 and 3 for
    // the wide one.
    int first = e->wrFrame == kWideFrame ? 2 : 0;
    LONG dx = static_cast<LONG>(edge[first]), dy = static_cast<LONG>(edge[first + 1]);
    if (c->ucDevMode->pd.pdUnitFlags & WM_UNIT_INCH) {
        // The division drops the fraction: 100 becomes 254, and 10 becomes 25.
        dx = dx * 254 / 100;
        dy = dy * 254 / 100;
    }
    // The signs lead from the anchor into the page, with x growing to the right and y downwards.
    // Offsets of 10 and 15 become -10 and -15 at the bottom right, and 0 and 15 at the top centre.
    switch (e->wrAnchor) {
    case WM_ANCHOR_TOP_LEFT: break;
    case WM_ANCHOR_TOP_CENTRE: dx = 0; break;
    case WM_ANCHOR_TOP_RIGHT: dx = -dx; break;
    case WM_ANCHOR_BOTTOM_LEFT: dy = -dy; break;
    case WM_ANCHOR_BOTTOM_CENTRE:
        dx = 0;
        dy = -dy;
        break;
    case WM_ANCHOR_BOTTOM_RIGHT:
        dx = -dx;
        dy = -dy;
        break;
    // Other anchors start without an offset. The results are collected in dx and dy and written at
    // the end, because OnAnchorChosen passes addresses inside the entry that is being read.
    default: dx = dy = 0; break;
    }
    *x = dx;
    *y = dy;
}
